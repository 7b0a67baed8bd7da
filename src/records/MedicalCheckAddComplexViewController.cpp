/*
 * Lays out the report editor as a table of three fixed rows with the save button below it. The
 * form parts come from MedicalCheckReportEditor; this class places them in cells and scrolls the
 * table when scrollTo is called.
 */
#include "MedicalCheckAddComplexViewController.h"

#include "ui/Animation.h"
#include "ui/Bind.h"

void MedicalCheckAddComplexViewController::viewDidLoad()
{
    MedicalCheckReportEditor::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    // The table ends at h - 119, five points above the save button at h - 114.
    TableList = records::addTable(view(), ui::Rect(0, 0, w, h - 119), this, this);
    addSaveButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42));
    saveButton->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &MedicalCheckAddComplexViewController::pressAct));
    addDatePanel();
    TableList->reloadData();
}

double MedicalCheckAddComplexViewController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    static const double heights[] = {70, 60, 310};
    // The clamp keeps the lookup inside the array: a row above 2 gets 310.
    return heights[std::clamp(indexPath.row, 0, 2)];
}

ui::TableViewCell* MedicalCheckAddComplexViewController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    // Each row is built once and kept, so what was typed stays while the editor lives.
    const QString identifier = QStringLiteral("reportRow%1").arg(indexPath.row);
    if (auto* cell = tableView->dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto* cell = new ui::TableViewCell(ui::CellStyle::Default, identifier);
    cell->setSelectionStyle(ui::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    switch (indexPath.row) {
    case 0: addDateRow(cell, 0); break;
    case 1: addPictureButton(cell, 0); break;
    // These frames count from the top of the cell, not of the screen, so they don't depend on the
    // rows above.
    default: addDiagnosis(cell, ui::Rect(10, 5, 300, 100), ui::Rect(15, 10, 290, 90), ui::Rect(20, 12, 120, 30)); break;
    }
    return cell;
}

void MedicalCheckAddComplexViewController::scrollTo(double offset)
{
    ui::animate(0.3, [this, offset] { TableList->setContentOffset(ui::Point(0, offset)); });
}
