/*
 * Loads the symptoms of one body part, lets the user tick them and leaves the ticked names in
 * discomfortSymptomSelection. listArray holds the rows and stateArray their marks, joined by
 * index. Confirming jumps back two screens, past the body part list, to the editor, whose
 * viewWillAppear picks up the result together with the body part chosen earlier.
 */
#include "DiscomfortRecordBodySymlistViewController.h"

#include "DiscomfortRecordBodylistViewController.h"
#include "RecordHelpers.h"

#include "Tools/Categories.h"
#include "Tools/ListShape.h"

#include "ui/AlertView.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

UI_REGISTER_CLASS(DiscomfortRecordBodySymlistViewController)

DiscomfortRecordBodySymlistViewController::DiscomfortRecordBodySymlistViewController() { setTitle(QStringLiteral("添加症状")); }

void DiscomfortRecordBodySymlistViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double w = records::screenWidth(), h = records::screenHeight();
    records::addBlueButton(view(), ui::Rect((w - 300) / 2, h - 114, 300, 42), QStringLiteral("确  定"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &DiscomfortRecordBodySymlistViewController::pressAct));

    // Sends Id as it stands when the view loads, so the caller must set it before showing the
    // screen.
    lists::request(this,
                   {{QStringLiteral("TX"), QStringLiteral("HT003008")},
                    {QStringLiteral("id"), Id},
                    {QStringLiteral("page_no"), 1},
                    {QStringLiteral("page_size"), 50000}},
                   &DiscomfortRecordBodySymlistViewController::listArray, nullptr,
                   [](DiscomfortRecordBodySymlistViewController& self, const lists::ListReply&) {
                       // The marks are rebuilt to the new list's length before the table is shown,
                       // so each row has one and all start unchosen.
                       self.stateArray = QStringList(self.listArray.size(), QStringLiteral("0"));
                       if (self.isViewLoaded())
                           records::showRows(self.view(), self.listArray.isEmpty(), self.noDataLabel, self.TableList,
                                             records::screenHeight() - 119, &self, &self);
                   });
}

void DiscomfortRecordBodySymlistViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

ui::TableViewCell* DiscomfortRecordBodySymlistViewController::cellForRowAtIndexPath(ui::TableView* tableView,
                                                                                   ui::IndexPath indexPath)
{
    auto* cell = discomfortPickerCell(tableView, QStringLiteral("symptomCell"), 270,
                                      ObjectForKey(ObjectAtIndex(listArray, indexPath.row), QStringLiteral("name")).toString());
    auto* mark = cell->viewWithTag<ui::ImageView>(kMarkTag);
    mark->setFrame(ui::Rect(285, 10, 25, 25));
    // value() returns an empty string for a row without a mark, so such a row is drawn as
    // unchosen.
    mark->setImage(ui::Image::named(stateArray.value(indexPath.row) == QStringLiteral("1") ? QStringLiteral("login4.png")
                                                                                            : QStringLiteral("login3.png")));
    return cell;
}

void DiscomfortRecordBodySymlistViewController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= stateArray.size())
        return;
    // Taken by reference, so the toggle changes the stored mark; the reload then redraws the
    // picture from it.
    QString& mark = stateArray[indexPath.row];
    mark = mark == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");
    tableView->reloadData();
}

void DiscomfortRecordBodySymlistViewController::pressAct()
{
    // Cleared first, so a confirmation refused below leaves no older choice behind.
    discomfortSymptomSelection.reset();
    QStringList chosen;  // in the list's order, not the order of the taps
    for (qsizetype i = 0; i < stateArray.size(); ++i) {
        if (stateArray.at(i).toInt() == 1)
            chosen << ObjectForKey(ObjectAtIndex(listArray, i), QStringLiteral("name")).toString();
    }
    // With rows A, B and C and marks 1, 0, 1 the text is "A,C", whichever was tapped first. No
    // marks give an empty text, which is refused.
    const QString text = chosen.join(QLatin1Char(','));
    if (text.isEmpty()) {
        ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("请选择症状"), QStringLiteral("确定"));
        return;
    }
    // Must be set before the pop, because the editor reads it when it reappears.
    discomfortSymptomSelection = text;
    ui::NavigationController* nav = navigationController();
    if (!nav)
        return;
    const auto& stack = nav->viewControllers();
    // With a stack of editor, body part list and this screen, size - 3 is index 0, the editor.
    // Popping only one level would bring back the body part list, whose viewWillAppear clears both
    // selections.
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3].get(), false);
}
