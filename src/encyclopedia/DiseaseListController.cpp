/*
 * Shows the symptoms chosen so far, lets the patient remove some or go back to add more, and
 * starts the diagnosis. TriageSession owns the data: each change goes through it, and showRows
 * rebuilds dict, arrayDataList and the table from the map it returns. Each row's delete button
 * carries the row number, from which deleteButton works out the symptom.
 */
#include "DiseaseListController.h"

#include "CheckPossibleDiseaseController.h"
#include "EncyclopediaKit.h"
#include "TriageRows.h"
#include "TriageSession.h"

#include "Tools/ImageScale.h"
#include "Tools/ListShape.h"

#include "store/PropertyList.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

void DiseaseListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("已选择的症状"));
    flag = false;
    auto* add = new ui::Button(ui::Rect(0, 0, 25, 25));
    add->setImage(ui::Image::named(QStringLiteral("add_symptom_normal.png")));
    add->setImage(ui::Image::named(QStringLiteral("add_symptom_clicked.png")), ui::ControlState::Highlighted);
    add->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiseaseListController::btnAddAction));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(add));

    plistPath = TriageSession::symptomPath();
    const double width = encyclopedia::screenWidth();
    const double height = encyclopedia::contentHeight();
    // Leaves 56 at the bottom for the check button, which starts 51 above the end and is 41 high.
    tableView = lists::table(this, ui::Rect(0, 0, width, height - 56));
    // Rows can't be selected; taps matter only on their delete buttons.
    tableView->setAllowsSelection(false);
    showRows(TriageSession::chosenSymptomsLoaded(currentId));

    auto* check = view()->add<ui::Button>(ui::Rect((width - 301) / 2, height - 51, 301, 41));
    check->setTitle(QStringLiteral("查看可能疾病"));
    check->setTitleColor(Qt::white);
    check->setTitleFont(ui::systemFont(18));
    const auto picture = [](const QString& name) {
        // Drawn at 602 by 82, twice the button's 301 by 41.
        return imageScaledSize(ui::Image::named(name).stretchable(40, 14, 40, 14), ui::Size(602, 82));
    };
    check->setBackgroundImage(picture(QStringLiteral("person_center_sure.png")));
    check->setBackgroundImage(picture(QStringLiteral("person_center_sure_touch.png")), ui::ControlState::Highlighted);
    check->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiseaseListController::checkButton));
}

void DiseaseListController::showRows(const QVariantMap& symptoms)
{
    dict = symptoms;
    arrayDataList.clear();
    // A QVariantMap is walked in key order, so the rows are sorted by key as text, with "10"
    // before "9", and not by when they were chosen. Each entry holds the key, then the name.
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        arrayDataList.append({it.key(), it.value().toString()});
    // Five symptoms take 5 rows of 47 and 6 spacers of 9, 289 in all; from the sixth on, the table
    // scrolls.
    tableView->setScrollEnabled(arrayDataList.size() > 5);
    tableView->reloadData();
}

void DiseaseListController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Lets the check button work again after a return from the possible diseases.
    flag = false;
}

void DiseaseListController::backAction()
{
    // The session is told before the pop; btnAddAction leaves without this call.
    TriageSession::backFromChosenSymptoms();
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void DiseaseListController::btnAddAction() { triage::popToTriageScreen(navigationController()); }

void DiseaseListController::checkButton()
{
    // The button does nothing unless the file at plistPath holds a map. Only the type is looked
    // at, not the number of symptoms.
    if (store::PropertyList::readFile(plistPath).typeId() != QMetaType::QVariantMap)
        return;
    auto* nav = navigationController();
    if (flag || !nav)
        return;
    flag = true;
    nav->pushViewController(std::make_shared<CheckPossibleDiseaseController>(), true);
}

void DiseaseListController::deleteButton(int tag)
{
    // Turns the tag back into an item: row 3 carries 103, and (103 - 100) / 2 gives item 1. A
    // missing tag reads as 0, gives -50 and is turned away.
    const int k = (tag - 100) / 2;
    if (k < 0 || k >= arrayDataList.size())
        return;
    // The session returns the map after the deletion, and the reload gives the rows that move up
    // their new tags.
    showRows(TriageSession::deleteSymptom(arrayDataList.at(k).value(0)));
}

double DiseaseListController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    return triage::isSpacer(indexPath.row) ? 9 : 47;
}

ui::TableViewCell* DiseaseListController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (triage::isSpacer(indexPath.row))
        return triage::spacerCell(table);
    const int k = triage::itemOf(indexPath.row);
    auto* cell = triage::itemCell(table, QStringLiteral("ChosenSymptomCell"), arrayDataList.value(k).value(1), 47, false);
    auto* remove = qobject_cast<ui::Button*>(cell->contentView()->viewWithTag(-1));
    // The button is made once per cell and found again by its tag of -1; adding it on each pass
    // would stack buttons and their handlers.
    if (!remove) {
        remove = cell->contentView()->add<ui::Button>(ui::Rect(278, 11, 25, 25));
        remove->setImage(ui::Image::named(QStringLiteral("delete.png")));
        // The row it deletes is the one it shows now, read when tapped.
        remove->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, [](DiseaseListController& self, ui::Control* c) {
            self.deleteButton(c->property("deleteTag").toInt());
        }));
        remove->setTag(-1);
    }
    // Renewed each time, since a reused cell may now stand for another row.
    remove->setProperty("deleteTag", indexPath.row + 100);
    return cell;
}

UI_REGISTER_CLASS(DiseaseListController)
