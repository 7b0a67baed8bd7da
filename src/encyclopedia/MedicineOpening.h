#pragma once

#include <QString>

namespace ui {
class ViewController;
}

namespace encyclopedia {

// Opens a medicine's record, pushed without animation.
void openMedicine(ui::ViewController* from, qint64 id, const QString& name);

}  // namespace encyclopedia
