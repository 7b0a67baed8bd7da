#pragma once

#include <QVariantMap>

namespace ui {
class ViewController;
}

namespace encyclopedia {

// Opens a lab item of a list row, with animation.
void openLabItemRow(ui::ViewController* from, const QVariantMap& row);

}  // namespace encyclopedia
