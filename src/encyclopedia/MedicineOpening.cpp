/*
 * Builds the detail screen of a medicine and pushes it. It does nothing when the given controller,
 * which must not be null, has no navigation controller.
 */
#include "MedicineOpening.h"

#include "CommonMedicineDetailController.h"

#include "ui/NavigationController.h"

namespace encyclopedia {

void openMedicine(ui::ViewController* from, qint64 id, const QString& name)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto next = std::make_shared<CommonMedicineDetailController>();
    next->medicineId = id;
    next->setTitle(name);
    nav->pushViewController(next, false);
}

}  // namespace encyclopedia
