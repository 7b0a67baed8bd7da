#pragma once

#include <functional>

class QWidget;

namespace ui {

// A long press over a view and its subviews: a finger held down at least `minimumPressDuration`
// seconds without moving more than `allowableMovement` points. The handler hears it once, when
// it begins; the touch is then taken from the views under the finger, so a control there is not
// also tapped. The recogniser lives as long as the view.
void addLongPress(QWidget* view, std::function<void()> began, double minimumPressDuration = 0.5,
                  double allowableMovement = 10);

// What a long press over `view` would report (tests and keyboard-less drivers).
void sendLongPress(QWidget* view);

}  // namespace ui
