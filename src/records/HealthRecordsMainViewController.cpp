/*
 * Builds a two-column menu of six picture buttons and opens a screen for the one tapped. The
 * button's tag carries its index to logoAct, which turns it into a class name, looks up a factory
 * in the class registry and pushes what the factory makes. Screens are thus tied to the menu by
 * name and not by type.
 */
#include "HealthRecordsMainViewController.h"

#include "ui/Bind.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(HealthRecordsMainViewController)

HealthRecordsMainViewController::HealthRecordsMainViewController()
    : pageArray{QStringLiteral("MedicalHistoryListViewController"), QStringLiteral("MedicalCheckViewController"),
                QStringLiteral("MedicationViewController"),         QStringLiteral("DiscomfortRecordViewController"),
                QStringLiteral("ClockRemindViewController"),        QString()}
{
    setTitle(QStringLiteral("健康档案"));
}

void HealthRecordsMainViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    for (int i = 0; i < 6; ++i) {
        // Button 3 falls in column 1, row 1, so its corner is at x 165, y 105.
        auto* button = view()->add<ui::Button>(ui::Rect(10 + (i % 2) * 155, 10 + (i / 2) * 95, 145, 85));
        button->setBackgroundImage(ui::Image::named(QStringLiteral("HealthRecords%1.png").arg(i)), ui::ControlState::Normal);
        button->setBackgroundImage(ui::Image::named(QStringLiteral("HealthRecords%1_touch.png").arg(i)),
                                   ui::ControlState::Highlighted);
        // The same index picks the pictures and the pageArray entry, so the order of all of them
        // must agree.
        button->setTag(i);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &HealthRecordsMainViewController::logoAct));
    }
}

void HealthRecordsMainViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void HealthRecordsMainViewController::logoAct(ui::Control* sender)
{
    const int tag = sender->tag();
    // The last entry is a screen of its own subsystem, opened by its class all the same.
    const QString name = tag == 5 ? QStringLiteral("MyDoctorAlreadyController") : pageArray.value(tag);
    // A misspelt or unregistered name still compiles; the tap then just does nothing.
    const auto factory = ui::classFromString(name);
    if (!factory)
        return;  // not part of this build yet
    if (auto* nav = navigationController())
        nav->pushViewController(factory(), false);
}
