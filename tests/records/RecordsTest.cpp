// The health-records menu, the medical history and the medication records, driven as a person
// would against a scripted loopback api.
#include "records/HealthRecordsMainViewController.h"
#include "records/MedicalHistoryDetailViewController.h"
#include "records/MedicalHistoryListViewController.h"
#include "records/MedicalHistoryPressViewController.h"
#include "records/MedicationAddViewController.h"
#include "records/MedicationViewController.h"

#include "Tools/Categories.h"
#include "Tools/QevActionSheet.h"
#include "core/Globals.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Recorder.h"
#include "ui/SwipeToDelete.h"
#include "ui/TableView.h"

#include <QCoreApplication>
#include <QDate>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each test scripts replies on a loopback api under a request code, pushes a screen onto the
// fixture's navigation stack, works its widgets and then compares both the request that went out
// and the state of the screen. A reply has to be scripted before the step that sends its request,
// because some screens ask as soon as they appear. Answers arrive later, so checks first wait on a
// condition, or settle when nothing is expected to change. The login globals are shared by the
// screens, so the fixture sets them before each test and clears them afterwards.
LoopbackApi::Reply listReply(const QVariantList& rows)
{
    return LoopbackApi::Reply::json({{"R", 200}, {"list", rows}, {"page_count", 1}});
}

// Every label text of a table row, in creation order.
QStringList rowTexts(ui::TableView* table, int row)
{
    // Without a cell at that row the list stays empty, so a comparison against expected texts
    // fails instead of a null cell being read.
    QStringList out;
    if (auto* cell = table->cellForRowAtIndexPath(ui::IndexPath{0, row})) {
        for (auto* label : findAll<ui::Label>(cell))
            out << label->text();
    }
    return out;
}

// The value is 4294967296 + 1101 = 4294968397, and its low 32 bits alone are 1101. Checks on it
// therefore read the id with toLongLong, since toInt could not hold it.
const qint64 kBigId = (qint64(1) << 32) + 1101;  // must not wrap to 1101

// Holds the fake server, the login state and a fresh stack for one test. The helpers below wait
// for a screen or a request, so the tests need no fixed delays.
class RecordsTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Has to stay below api: members are built in declaration order, and this one calls api.use().
    // Destruction runs in reverse, so the environment settings go before the server does.
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    void SetUp() override
    {
        loginFlag = true;
        userInfoDict = {{QStringLiteral("S"), QStringLiteral("session-1")}, {QStringLiteral("user_id"), QStringLiteral("100001")}};
        // A plain root screen lies under the one being tested, so that one sits at depth 2 and can
        // be popped.
        nav = showScreen(std::make_shared<ui::ViewController>());
    }
    void TearDown() override
    {
        // Screens close first, while the session is still set, so that whatever they run on
        // closing does not meet an emptied login.
        closeAllScreens();
        loginFlag = false;
        userInfoDict.clear();
    }

    template <typename T>
    T* waitForTop()
    {
        // Stays null when no T reaches the top in time, so callers assert on the result before
        // using it. The pointer owns nothing and is good only while the screen lives.
        T* top = nullptr;
        waitUntil([&] { return (top = dynamic_cast<T*>(nav->topViewController().get())) != nullptr; });
        return top;
    }

    template <typename T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen)
    {
        // Pushed without animation. The returned shared pointer keeps the screen alive for the
        // test even after it has left the stack.
        nav->pushViewController(screen, false);
        return screen;
    }

    QVariantMap sent(const QString& tex)
    {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. If no
        // request came, the empty map makes the caller's value checks fail rather than
        // dereferencing an empty result.
        EXPECT_TRUE(api.waitForRequest(tex));
        const auto request = api.last(tex);
        return request ? request->envelope : QVariantMap();
    }

    // Answers the success alert of an editor.
    void confirmSaved(const QString& message)
    {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        EXPECT_EQ(topAlert()->message(), message);
        tapAlertButton(0);
    }
};

TEST_F(RecordsTest, MenuOpensEachRecordKindByNameAndShowsTheBar)
{
    auto menu = push(std::make_shared<HealthRecordsMainViewController>());
    // The bar is hidden by hand and viewWillAppear called directly, which shows that the menu
    // brings the bar back each time it appears, not just when it is first loaded.
    nav->setNavigationBarHidden(true, false);
    menu->viewWillAppear(false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(menu->title(), QStringLiteral("健康档案"));
    auto buttons = findAll<ui::Button>(menu->view());
    ASSERT_EQ(buttons.size(), 6u);
    EXPECT_EQ(buttons[3]->frame(), ui::Rect(165, 105, 145, 85));

    // The tag indexes both the buttons and pageArray, so the two must keep the same order. Depth 3
    // is root, menu and opened screen; the pop returns to the menu before the next tap.
    for (int tag : {0, 2}) {
        tap(buttons[size_t(tag)]);
        ASSERT_EQ(nav->viewControllers().size(), 3u);
        EXPECT_EQ(nav->stackClassNames().last(), menu->pageArray.at(tag));
        nav->popViewControllerAnimated(false);
    }
    grab(window(), QStringLiteral("records_menu"));
}

TEST_F(RecordsTest, HistoryListShowsKindsDeletesByIdAndFallsBackToNoData)
{
    // The kind comes once as a number, once as text and once as a value outside the named kinds,
    // so the list has to cope with all three.
    api.script(QStringLiteral("HT003004"),
               listReply({QVariantMap{{"id", 7}, {"type", 1}, {"time", "2019-03-12"}, {"name", QStringLiteral("高血压")}},
                          QVariantMap{{"id", kBigId}, {"type", "2"}, {"time", "2015-07-02"}, {"name", QStringLiteral("青霉素")}},
                          QVariantMap{{"id", 9}, {"type", 5}, {"time", "2012-10-20"}, {"name", QStringLiteral("阑尾切除术")}}}));
    auto list = push(std::make_shared<MedicalHistoryListViewController>());
    ASSERT_TRUE(waitUntil([&] { return list->TableList; }));
    ASSERT_TRUE(settle());
    // Counted after settling, so a second load started while the screen appears would show up here
    // as 2.
    EXPECT_EQ(api.count(QStringLiteral("HT003004")), 1);  // asked once as the list appears
    const QVariantMap asked = api.last(QStringLiteral("HT003004"))->envelope;
    EXPECT_NE(asked.value("page_no").typeId(), QMetaType::QString);  // JSON numbers
    EXPECT_EQ(asked.value("page_size").toInt(), 50000);
    ASSERT_TRUE(waitUntil([&] { return list->TableList->numberOfRowsInSection(0) == 3; }));
    EXPECT_EQ(rowTexts(list->TableList, 0), (QStringList{QStringLiteral("疾病史"), "2019-03-12", QStringLiteral("高血压")}));
    EXPECT_EQ(rowTexts(list->TableList, 2).first(), QStringLiteral("手术史"));  // any other kind reads as surgery
    grab(window(), QStringLiteral("records_history_list"));

    // A swipe, or the context click, on a row shows its "删除".
    auto* swipe = list->TableList->findChild<ui::SwipeToDelete*>();
    ASSERT_NE(swipe, nullptr);
    // The point at y = 60 falls on the second row, which is why row 1 is expected to show the
    // button.
    contextClick(list->TableList, QPointF(100, 60));
    ASSERT_TRUE(swipe->confirmButton());
    EXPECT_EQ(swipe->shownRow(), (ui::IndexPath{0, 1}));
    EXPECT_EQ(swipe->confirmButton()->currentTitle(), QStringLiteral("删除"));
    grab(window(), QStringLiteral("records_history_swipe"));
    swipe->hide();

    // A delete answered after the list has been reloaded in a new order still removes its own entry.
    api.script(QStringLiteral("HT003015"), LoopbackApi::Reply::json({{"R", 200}}).delayed(300));
    tap(swipeRow(list->TableList, {0, 1}));
    // Swaps the first two entries while the delete is still unanswered: ids 7, big, 9 become big,
    // 7, 9. Removing by the tapped row 1 would now drop 7, while removing by id drops the big one
    // and leaves 7 in front, as checked below.
    list->listArray = {list->listArray.at(1), list->listArray.at(0), list->listArray.at(2)};
    EXPECT_EQ(sent(QStringLiteral("HT003015")).value("id").toLongLong(), kBigId);
    ASSERT_TRUE(waitUntil([&] { return list->listArray.size() == 2; }));
    EXPECT_EQ(ObjectForKey(list->listArray.at(0), QStringLiteral("id")).toLongLong(), 7);

    api.script(QStringLiteral("HT003015"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("删除失败")}}));
    tap(swipeRow(list->TableList, {0, 0}));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003015")));
    // A refused delete gives no change to wait for, so the test lets everything come to rest
    // before it counts the rows.
    settle();
    EXPECT_EQ(list->listArray.size(), 2);  // a failed delete keeps the row

    api.script(QStringLiteral("HT003015"), LoopbackApi::Reply::json({{"R", 200}}));
    // Two entries are left and the top one is deleted each time, so the size goes to 1 and then 0.
    // Received requests are cleared per round, or the wait could be met by the previous delete.
    for (int i = 0; i < 2; ++i) {
        api.clearReceived();
        tap(swipeRow(list->TableList, {0, 0}));
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003015")));
        ASSERT_TRUE(waitUntil([&] { return list->listArray.size() == 1 - i; }));
    }
    // The label pointer can still be null at this point, hence the test of the pointer before its
    // visibility.
    EXPECT_TRUE(waitUntil([&] { return list->noDataLabel && isShown(list->noDataLabel); }));
    EXPECT_EQ(list->TableList->numberOfRowsInSection(0), 0);
}

TEST_F(RecordsTest, HistoryAddChecksTheNameThenSendsTheKindAsText)
{
    // An empty list makes the no-data label appear, which serves below as the sign that loading
    // has finished.
    api.script(QStringLiteral("HT003004"), listReply({}));
    auto list = push(std::make_shared<MedicalHistoryListViewController>());
    ASSERT_TRUE(waitUntil([&] { return list->noDataLabel && isShown(list->noDataLabel); }));

    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto sheets = findAll<QevActionSheet>(window());
    ASSERT_FALSE(sheets.empty());
    settle(Awaiting::ScreensOnly);  // the sheet has slid up
    tap(buttonTitled(sheets.back(), QStringLiteral("过敏史")));
    auto* editor = waitForTop<MedicalHistoryPressViewController>();
    ASSERT_NE(editor, nullptr);
    settle(Awaiting::ScreensOnly);  // slid in
    EXPECT_EQ(editor->title(), QStringLiteral("添加过敏史"));
    EXPECT_EQ(editor->timeLabel->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    tap(buttonTitled(editor->view(), QStringLiteral("添  加")));
    expectCheckAlert(QStringLiteral("请填写过敏物"));

    // The date panel: "完  成" writes the picked day, a tap outside keeps the old one.
    editor->timeAct();
    // A leap day late in the evening: the label should later show just the day, 2020-02-29,
    // without the time and without slipping to the next date.
    editor->datePicker->setDate(QDateTime(QDate(2020, 2, 29), QTime(23, 30)));
    tap(editor->timeView);
    EXPECT_TRUE(editor->timeView->isHidden());
    EXPECT_EQ(editor->timeLabel->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Reopened without setting the date again. The picker still holds the day chosen before the
    // tap outside, so closing with the button writes that one.
    editor->timeAct();
    tap(buttonTitled(editor->timeView, QStringLiteral("完  成")));
    EXPECT_EQ(editor->timeLabel->text(), QStringLiteral("2020-02-29"));

    type(editor->nameField, QStringLiteral("  "));  // only spaces passes: the form refuses an empty name only
    // The trailing newline must not end up in the text, and the hint label has to give way once
    // something is typed.
    editor->detailTextview->typeText(QStringLiteral("皮疹\n"));
    EXPECT_EQ(editor->detailTextview->text(), QStringLiteral("皮疹"));
    EXPECT_TRUE(editor->showLabel->isHidden());
    grab(window(), QStringLiteral("records_history_editor"));

    api.script(QStringLiteral("HT003001"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("保存失败")}}));
    tap(buttonTitled(editor->view(), QStringLiteral("添  加")));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT003001")));
    settle();
    EXPECT_EQ(nav->topViewController().get(), editor);  // a failed save keeps the input
    EXPECT_EQ(editor->nameField->text(), QStringLiteral("  "));

    api.script(QStringLiteral("HT003001"), LoopbackApi::Reply::json({{"R", 200}}));
    // Forgets the refused save, so that sent() below waits for the second attempt instead of
    // reading the first.
    api.clearReceived();
    tap(buttonTitled(editor->view(), QStringLiteral("添  加")));
    const QVariantMap body = sent(QStringLiteral("HT003001"));
    EXPECT_EQ(body.value("type"), QStringLiteral("2"));
    EXPECT_EQ(body.value("time"), QStringLiteral("2020-02-29"));
    EXPECT_EQ(body.value("name"), QStringLiteral("  "));
    EXPECT_EQ(body.value("detail"), QStringLiteral("皮疹"));
    confirmSaved(QStringLiteral("添加成功"));
    EXPECT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));
}

TEST_F(RecordsTest, HistoryDetailThenModifyKeepsTheKindAndReturnsToTheList)
{
    // The row has no detail. The detail page fills the gap with a text of its own, while the
    // editor must start empty with its hint showing and send an empty string, not that filler.
    const QVariantMap row{{"id", kBigId}, {"type", 3}, {"time", "2012-10-20"}, {"name", QStringLiteral("阑尾切除术")}};
    api.script(QStringLiteral("HT003004"), listReply({row}));
    auto list = push(std::make_shared<MedicalHistoryListViewController>());
    ASSERT_TRUE(waitUntil([&] { return list->TableList && list->TableList->numberOfRowsInSection(0) == 1; }));
    tapRow(list->TableList, {0, 0});
    auto* detail = waitForTop<MedicalHistoryDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("手术史"));
    EXPECT_TRUE(waitUntil([&] { return findAll<ui::TextView>(detail->view()).size() == 1; }));
    EXPECT_EQ(findAll<ui::TextView>(detail->view()).front()->text(), QStringLiteral("未填写"));
    grab(window(), QStringLiteral("records_history_detail"));

    tap(detail->navigationItem().rightBarButtonItem());
    auto* editor = waitForTop<MedicalHistoryPressViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("修改手术史"));
    EXPECT_EQ(editor->nameField->text(), QStringLiteral("阑尾切除术"));
    EXPECT_FALSE(editor->showLabel->isHidden());
    // Also drops the first list request, so the last check of this test can be met only by a
    // reload after the save.
    api.clearReceived();
    tap(buttonTitled(editor->view(), QStringLiteral("修  改")));
    const QVariantMap body = sent(QStringLiteral("HT003019"));
    EXPECT_EQ(body.value("id").toLongLong(), kBigId);
    // The kind cannot be changed when modifying, so it is left out of the request altogether.
    EXPECT_FALSE(body.contains("type"));
    EXPECT_EQ(body.value("detail"), QString());
    confirmSaved(QStringLiteral("修改成功"));
    // Saving goes back past the detail page, which would still show the old values, straight to
    // the list.
    EXPECT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));
    EXPECT_TRUE(api.waitForRequest(QStringLiteral("HT003004")));  // the list reloads
}

TEST_F(RecordsTest, MedicationListCardsAndOneTapDelete)
{
    api.script(QStringLiteral("HT003005"),
               listReply({QVariantMap{{"id", kBigId}, {"start_time", "2019-03-15"}, {"stop_time", ""},
                                      {"drug_name", QStringLiteral("苯磺酸氨氯地平片")}, {"frequency", QStringLiteral("1天1次")},
                                      {"drug_dose", QVariant()}, {"unit", "(null)"}, {"drug_way", QStringLiteral("口服")}}}));
    auto list = push(std::make_shared<MedicationViewController>());
    ASSERT_TRUE(waitUntil([&] { return list->TableList && list->TableList->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(api.count(QStringLiteral("HT003005")), 1);
    // An empty stop time leaves the dashes with nothing after them, and neither the null dose nor
    // the text "(null)" may reach the card.
    EXPECT_EQ(rowTexts(list->TableList, 0),
              (QStringList{QStringLiteral("2019-03-15 --- "), QStringLiteral("苯磺酸氨氯地平片"), QStringLiteral("频次:1天1次"),
                           QStringLiteral("服药数量:"), QStringLiteral("药物规格:"), QStringLiteral("给药方式:口服")}));
    grab(window(), QStringLiteral("records_medication_list"));

    api.script(QStringLiteral("HT003016"), LoopbackApi::Reply::json({{"R", 200}}));
    auto* cell = list->TableList->cellForRowAtIndexPath({0, 0});
    // Relies on the delete button being the last button found in the card; a button added after it
    // would be tapped instead.
    ui::Button* remove = findAll<ui::Button>(cell).back();
    tap(remove);
    EXPECT_EQ(sent(QStringLiteral("HT003016")).value("id").toLongLong(), kBigId);
    EXPECT_TRUE(waitUntil([&] { return list->noDataLabel && isShown(list->noDataLabel); }));
}

TEST_F(RecordsTest, MedicationEditorUntilNowAndDateOrder)
{
    auto editor = push(std::make_shared<MedicationAddViewController>());
    ASSERT_TRUE(waitUntil([&] { return editor->isViewLoaded(); }));
    EXPECT_EQ(editor->field(11)->text(), QStringLiteral("至今"));
    tap(buttonTitled(editor->view(), QStringLiteral("添  加")));
    expectCheckAlert(QStringLiteral("请输入药物名称"));

    type(editor->field(12), QStringLiteral("阿莫西林胶囊"));
    // Opens the list of ways by calling the handler directly. Picking row 3 has to close the list
    // and fill field 16, whose text is then sent as drug_way.
    editor->listAct(nullptr);
    EXPECT_FALSE(editor->subTableView->isHidden());
    EXPECT_EQ(editor->subTableView->numberOfRowsInSection(0), 8);
    tapRow(editor->subTableView, {0, 3});
    EXPECT_TRUE(editor->subTableView->isHidden());
    EXPECT_EQ(editor->field(16)->text(), QStringLiteral("吸入"));

    // Still "至今": sent at once, as "".
    api.script(QStringLiteral("HT003002"), LoopbackApi::Reply::json({{"R", 200}}));
    tap(buttonTitled(editor->view(), QStringLiteral("添  加")));
    QVariantMap body = sent(QStringLiteral("HT003002"));
    EXPECT_EQ(body.value("stop_time"), QString());
    EXPECT_EQ(body.value("drug_way"), QStringLiteral("吸入"));
    // A field left untouched goes out as an empty string.
    EXPECT_EQ(body.value("frequency"), QString());
    confirmSaved(QStringLiteral("添加成功"));

    struct Case {
        QString start, stop;
        bool refused;
    };
    // Covers both sides of the limit: a stop one day before the start is refused, while the same
    // day passes.
    const Case cases[] = {
        {"2024-05-02", "2024-05-01", true},
        {"2024-05-02", "2024-05-02", false},
        {"2024-05-02", "", false},  // an empty stop (a modified open record) is not compared
    };
    for (const Case& c : cases) {
        auto modify = std::make_shared<MedicationAddViewController>();
        // The mode and the record are set before the push, so they are in place when the view
        // loads and fills its fields.
        modify->isData = true;
        modify->detailDic = {{"id", 42}, {"start_time", c.start}, {"stop_time", c.stop}, {"drug_name", "x"}};
        push(modify);
        ASSERT_TRUE(waitUntil([&] { return modify->isViewLoaded(); }));
        api.clearReceived();
        api.script(QStringLiteral("HT003020"), LoopbackApi::Reply::json({{"R", 200}}));
        // Requests and recorded alerts of the previous case are cleared, so that neither can
        // satisfy or spoil the checks of this one.
        ui::Recorder::instance().alerts.clear();
        tap(buttonTitled(modify->view(), QStringLiteral("修  改")));
        if (c.refused) {
            expectCheckAlert(QStringLiteral("停止时间不能小于开始时间"));
            EXPECT_EQ(api.count(QStringLiteral("HT003020")), 0);
            // A refused form stays open and is popped by hand. An accepted one leaves by itself
            // once its alert is answered, and the loop waits for that before pushing the next.
            nav->popViewControllerAnimated(false);
            continue;
        }
        body = sent(QStringLiteral("HT003020"));
        EXPECT_NE(body.value("id").typeId(), QMetaType::QString);
        EXPECT_EQ(body.value("stop_time"), c.stop);
        confirmSaved(QStringLiteral("修改成功"));
        ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != modify; }));
    }
}

}  // namespace
