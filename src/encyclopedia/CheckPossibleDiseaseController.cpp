/*
 * Sends the symptoms and answers gathered in TriageSession, with age and sex, and lists the
 * diseases that come back, each opening its detail screen. The request is made once, as the view
 * loads, and its reply fills arrayDataList, from which the cells are built. Going back tries the
 * triage screen first instead of the screen before. flag blocks a second push until this screen
 * disappears.
 */
#include "CheckPossibleDiseaseController.h"

#include "EncyclopediaKit.h"
#include "SymptomDiseaseDetailController.h"
#include "TriageRows.h"
#include "TriageSession.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <algorithm>

namespace {
// Finds the urgent picture again in a cell that is being reused.
constexpr int kUrgentTag = 5;
}

void CheckPossibleDiseaseController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("可能疾病列表"));
    flag = false;
    // One snapshot serves both the query and the failure callback, which holds its own copy:
    // diagnosisFailed gets exactly what was sent, even if the session has changed in the meantime.
    const TriageSession::Diagnosis sent = TriageSession::startDiagnosis();
    arrayId = sent.symptoms.keys();
    arrayQues = sent.answers.keys();

    const double width = encyclopedia::screenWidth();
    view()->add<ui::ImageView>(ui::Rect(0, 0, width, 45))->setImage(ui::Image::named(QStringLiteral("disease_action.png")));
    // Starts below the picture, which is 45 high, and is shorter by the same 45, so its lower edge
    // stays at the end of the content.
    tableView = lists::table(this, ui::Rect(0, 45, width, encyclopedia::contentHeight() - 45));
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("Z010006")}, {QStringLiteral("symptom_id_list"), sent.symptomIds},
                    {QStringLiteral("question_option_id_list"), sent.optionIds},
                    {QStringLiteral("age"), TriageSession::age().toLongLong()}, {QStringLiteral("sex"), TriageSession::sex()}},
                   &CheckPossibleDiseaseController::arrayDataList, &CheckPossibleDiseaseController::tableView, {},
                   lists::Fill::Replace, okv::Screen,
                   [sent](CheckPossibleDiseaseController&, int) { TriageSession::diagnosisFailed(sent); });
}

void CheckPossibleDiseaseController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    // Without this, the rows would stay dead after a return from a disease's details.
    flag = false;
    triage::setItemPressed(tableView, indexRow, false);
}

void CheckPossibleDiseaseController::backAction()
{
    auto* nav = navigationController();
    // The plain pop is only the fallback for when popToTriageScreen returns false; doing both
    // would pop twice.
    if (nav && !triage::popToTriageScreen(nav))
        nav->popViewControllerAnimated(true);
}

double CheckPossibleDiseaseController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath)
{
    return triage::isSpacer(indexPath.row) ? 9 : 47;
}

ui::TableViewCell* CheckPossibleDiseaseController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    if (triage::isSpacer(indexPath.row))
        return triage::spacerCell(table);
    const QVariantMap disease = ObjectAtIndex(arrayDataList, triage::itemOf(indexPath.row)).toMap();
    const QString name = StringForKey(disease, QStringLiteral("name"));
    auto* cell = triage::itemCell(table, QStringLiteral("PossibleDiseaseCell"), name, 47);
    if (auto* label = cell->contentView()->findChild<ui::Label*>())
        label->setFrame(ui::Rect(30, 0, 240, 47));
    auto* urgent = qobject_cast<ui::ImageView*>(cell->contentView()->viewWithTag(kUrgentTag));
    // A reused cell already has its picture, and adding one each time would pile up copies.
    if (!urgent) {
        urgent = cell->contentView()->add<ui::ImageView>(ui::Rect(0, 17, 14, 14));
        urgent->setImage(ui::Image::named(QStringLiteral("symptom_aid.png")));
        urgent->setTag(kUrgentTag);
    }
    // Only the text "0" marks an urgent disease.
    const QVariant hurry = ObjectForKey(disease, QStringLiteral("is_hurry"));
    // Set on every pass, because a reused cell still has the state of the disease it showed
    // before. A number 0 hides the picture, as the type is checked too.
    urgent->setHidden(!(hurry.typeId() == QMetaType::QString && hurry.toString() == QStringLiteral("0")));
    // Puts the picture 5 past a name that starts at 30: a name 100 wide ends at 130 and the
    // picture stands at 135. For names wider than 215 it stays at 250.
    const double x = std::min(250.0, ui::Label::textSize(name, ui::systemFont(15), 1000).width() + 35);
    urgent->setFrame(ui::Rect(x, 17, 14, 14));
    return cell;
}

void CheckPossibleDiseaseController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath)
{
    auto* nav = navigationController();
    // Spacers, a push already under way and a missing navigation controller are turned away before
    // any tap state changes.
    if (triage::isSpacer(indexPath.row) || flag || !nav)
        return;
    flag = true;
    indexRow = indexPath.row;
    triage::setItemPressed(table, indexRow, true);
    const QVariantMap disease = ObjectAtIndex(arrayDataList, triage::itemOf(indexPath.row)).toMap();
    auto next = std::make_shared<SymptomDiseaseDetailController>();
    next->Id = StringForKey(disease, QStringLiteral("id"));
    next->setTitle(StringForKey(disease, QStringLiteral("name")));
    nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(CheckPossibleDiseaseController)
