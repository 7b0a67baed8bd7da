/*
 * Registers the three record pages by class name and shows the navigation bar, without animation,
 * each time one of them appears.
 */
#include "MyDoctorRecordPages.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(MyDoctorAppiontmentDetailController)
UI_REGISTER_CLASS(MyDoctorRecordDetailController)
UI_REGISTER_CLASS(MyDoctorBedDetailController)

namespace mydoctor {

void RecordPage::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

}  // namespace mydoctor
