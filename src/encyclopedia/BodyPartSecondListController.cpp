/*
 * Asks the server for the symptoms of the body part in Id, narrowed by the age and sex held in
 * TriageSession, and shows them as item rows set between spacer rows. A tap opens
 * SymptomListController when the symptom's have_question is 1; otherwise the symptom is recorded
 * in the session and DiseaseListController opens. flag and indexRow carry the tap from the row
 * handler to viewDidDisappear, which clears it.
 */
#include "BodyPartSecondListController.h"

#include "DiseaseListController.h"
#include "EncyclopediaKit.h"
#include "SymptomListController.h"
#include "TriageRows.h"
#include "TriageSession.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

void BodyPartSecondListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    flag = false;
    tableView = lists::table(this, ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    // This list has no pager: one page of up to 500 symptoms is all it asks for. An Id that isn't
    // a number would be sent as 0.
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z010002")}, {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 500}, {QStringLiteral("human_body_id"), Id.toLongLong()},
                    {QStringLiteral("age"), TriageSession::age().toLongLong()},
                    {QStringLiteral("sex"), TriageSession::sex()}},
                   &BodyPartSecondListController::arrayDataList, &BodyPartSecondListController::tableView);
}

void BodyPartSecondListController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // The push set flag; if it stayed set, the rows would ignore taps after the patient comes
    // back.
    flag = false;
    triage::setItemPressed(tableView, indexRow, false);
}

double BodyPartSecondListController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    return triage::isSpacer(indexPath.row) ? 9 : 47;
}

ui::TableViewCell* BodyPartSecondListController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (triage::isSpacer(indexPath.row))
        return triage::spacerCell(table);
    const QVariantMap symptom = ObjectAtIndex(arrayDataList, triage::itemOf(indexPath.row)).toMap();
    return triage::itemCell(table, QStringLiteral("SymptomCell"), StringForKey(symptom, QStringLiteral("symptom")), 47);
}

void BodyPartSecondListController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (triage::isSpacer(indexPath.row))
        return;
    table->deselectRowAtIndexPath(indexPath, false);
    indexRow = indexPath.row;
    auto* nav = navigationController();
    if (flag || !nav)
        return;
    flag = true;
    triage::setItemPressed(table, indexRow, true);
    const QVariantMap symptom = ObjectAtIndex(arrayDataList, triage::itemOf(indexPath.row)).toMap();
    const QString id = StringForKey(symptom, QStringLiteral("id"));
    const QString name = StringForKey(symptom, QStringLiteral("symptom"));
    // A symptom without questions needs no further screen before it counts as chosen.
    if (ReadInteger(ObjectForKey(symptom, QStringLiteral("have_question"))) == 1) {
        auto next = std::make_shared<SymptomListController>();
        next->Id = id;
        next->setTitle(name);
        nav->pushViewController(next, true);
        return;
    }
    auto next = std::make_shared<DiseaseListController>();
    next->currentId = id;
    // Recorded before the push, because DiseaseListController reads the chosen symptoms from the
    // session as its view loads.
    TriageSession::symptomChosen(id, name);
    nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(BodyPartSecondListController)
