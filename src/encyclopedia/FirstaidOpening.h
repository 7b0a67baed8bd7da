#pragma once

#include <QVariantMap>

namespace ui {
class ViewController;
}

namespace encyclopedia {

// Opens a first-aid article of a list row, with animation.
void openFirstaidRow(ui::ViewController* from, const QVariantMap& row);

}  // namespace encyclopedia
