/*
 * Lays out the report editor on a single scroll view, save button included, from the parts
 * MedicalCheckReportEditor supplies.
 */
#include "MedicalCheckAddOtherViewController.h"

#include "ui/Animation.h"
#include "ui/Bind.h"

void MedicalCheckAddOtherViewController::viewDidLoad()
{
    MedicalCheckReportEditor::viewDidLoad();
    const double w = records::screenWidth();
    scrollView = view()->add<ui::ScrollView>(ui::Rect(0, 0, w, visibleHeight()));
    // The form ends at 402, the button's 360 plus its height of 42; the rest of the 700 is room to
    // scroll.
    scrollView->setContentSize(ui::Size(w, 700));
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setBackgroundColor(Qt::transparent);

    addDateRow(scrollView, 0);
    addPictureButton(scrollView, 70);
    // The diagnosis starts at 130, below the picture button placed at 70.
    addDiagnosis(scrollView, ui::Rect(10, 130, 300, 100), ui::Rect(15, 135, 290, 90), ui::Rect(20, 137, 120, 30));
    addSaveButton(scrollView, ui::Rect((w - 300) / 2, 360, 300, 42));
    saveButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckAddOtherViewController::pressAct));
    addDatePanel();
}

void MedicalCheckAddOtherViewController::scrollTo(double offset)
{
    ui::animate(0.3, [this, offset] { scrollView->setContentOffset(ui::Point(0, offset)); });
}
