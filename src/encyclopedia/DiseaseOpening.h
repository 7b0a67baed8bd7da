#pragma once

#include <QVariantMap>

namespace ui {
class ViewController;
}

namespace encyclopedia {

// Opens the disease page of a list row: id and name from the row, pushed without animation.
void openDiseaseRow(ui::ViewController* from, const QVariantMap& row);

}  // namespace encyclopedia
