#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace ui {

enum class SwipeDirection { Left, Right };

// A horizontal swipe over a view and its subviews: a press, a move of at least 50 points
// mostly sideways, and the release. The handler lives as long as the view.
void addSwipe(QWidget* view, std::function<void(SwipeDirection)> handler);

}  // namespace ui
