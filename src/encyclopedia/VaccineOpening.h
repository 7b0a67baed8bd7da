#pragma once

#include <QVariantMap>

namespace ui {
class ViewController;
}

namespace encyclopedia {

// Opens the vaccine of a list row, with animation.
void openVaccineRow(ui::ViewController* from, const QVariantMap& row);

}  // namespace encyclopedia
