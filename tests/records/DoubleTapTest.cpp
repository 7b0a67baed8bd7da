// Double taps on the record lists' deletes and the editors' saves: one request per intent, the
// reply held back by the loopback api while the second tap comes.
#include "RecordTestSupport.h"
#include "records/DiscomfortRecordAddViewController.h"
#include "records/DiscomfortRecordViewController.h"
#include "records/MedicalCheckViewController.h"
#include "records/MedicalHistoryListViewController.h"
#include "records/MedicalHistoryPressViewController.h"
#include "records/MedicationAddViewController.h"
#include "records/MedicationViewController.h"
#include "records/RecordHelpers.h"

#include "Tools/Categories.h"
#include "core/Globals.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Recorder.h"
#include "ui/SwipeToDelete.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

LoopbackApi::Reply listReply(const QVariantList& rows)
{
    return LoopbackApi::Reply::json({{"R", 200}, {"list", rows}, {"page_count", 1}});
}

QList<qint64> ids(const QVariantList& rows)
{
    QList<qint64> out;
    for (const QVariant& row : rows)
        out << ReadInteger(ObjectForKey(row, QStringLiteral("id")));
    return out;
}

class DoubleTap : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;

    void SetUp() override
    {
        loginFlag = true;
        userInfoDict = {{QStringLiteral("S"), QStringLiteral("s-1")}};
        nav = showScreen(std::make_shared<ui::ViewController>());
    }
    void TearDown() override
    {
        closeAllScreens();
        loginFlag = false;
        userInfoDict.clear();
    }
};

// Three records of the list's kind, ids 1 to 3, every text a list row shows filled in.
QVariantList threeRecords()
{
    QVariantList rows;
    for (int id = 1; id <= 3; ++id) {
        rows << QVariantMap{{"id", id}, {"name", QStringLiteral("记录%1").arg(id)}, {"type", 1}, {"sympton", QStringLiteral("头痛")},
                            {"time", QStringLiteral("2026-09-2%1").arg(id)}, {"check_time", QStringLiteral("2026-09-2%1").arg(id)},
                            {"start_time", "2026-09-01"}, {"stop_time", ""}, {"drug_name", QStringLiteral("药%1").arg(id)}};
    }
    return rows;
}

}  // namespace

// The medication cards: a double tap on the first card's "删除" deletes that card only, though
// the next card comes under the finger once the list is reloaded.
TEST_F(DoubleTap, OnAMedicationCardsDeleteRemovesThatCardOnly)
{
    api.script(QStringLiteral("HT003005"), listReply(threeRecords()));
    auto list = std::make_shared<MedicationViewController>();
    nav->pushViewController(list, false);
    ASSERT_TRUE(waitUntil([&] { return list->TableList && list->TableList->numberOfRowsInSection(0) == 3; }));
    settle();
    const QPointF deleteButton(records::screenWidth() - 50 + 22, 5 + 15);  // of the first card

    api.script(QStringLiteral("HT003016"), LoopbackApi::Reply::json({{"R", 200}}).delayed(400));
    click(list->TableList, deleteButton);
    click(list->TableList, deleteButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.count(QStringLiteral("HT003016")), 1);
    EXPECT_EQ(api.last(QStringLiteral("HT003016"))->envelope.value("id").toLongLong(), 1);
    EXPECT_EQ(ids(list->listArray), (QList<qint64>{2, 3}));

    // A failed delete keeps the card, and the next tap is heard again.
    api.script(QStringLiteral("HT003016"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("删除失败")}}));
    click(list->TableList, deleteButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.count(QStringLiteral("HT003016")), 2);
    EXPECT_EQ(ids(list->listArray), (QList<qint64>{2, 3}));

    api.script(QStringLiteral("HT003016"), LoopbackApi::Reply::json({{"R", 200}}));
    click(list->TableList, deleteButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.last(QStringLiteral("HT003016"))->envelope.value("id").toLongLong(), 2);
    EXPECT_EQ(ids(list->listArray), (QList<qint64>{3}));
}

// The lists that delete by a swipe: while one delete is under way another row's "删除" does
// nothing, and a "删除" shown before the list was reloaded goes away with the old rows.
TEST_F(DoubleTap, OnASwipeListOnlyOneDeleteGoesAtATime)
{
    struct Case {
        const char* name;
        std::function<std::pair<std::shared_ptr<ui::ViewController>, const QVariantList*>()> make;
        QString listCode, deleteCode;
    };
    auto withRows = [](auto screen) {
        return std::pair<std::shared_ptr<ui::ViewController>, const QVariantList*>(screen, &screen->listArray);
    };
    const Case cases[] = {
        {"check records", [&] { return withRows(std::make_shared<MedicalCheckViewController>()); }, "HT003013", "HT003018"},
        {"medical history", [&] { return withRows(std::make_shared<MedicalHistoryListViewController>()); }, "HT003004", "HT003015"},
        {"discomfort", [&] { return withRows(std::make_shared<DiscomfortRecordViewController>()); }, "HT003006", "HT003017"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.clearReceived();
        api.script(c.listCode, listReply(threeRecords()));
        const auto made = c.make();
        const std::shared_ptr<ui::ViewController> screen = made.first;
        const QVariantList* rows = made.second;
        nav->pushViewController(screen, false);
        ui::TableView* table = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            auto tables = findAll<ui::TableView>(screen->view());
            table = tables.empty() ? nullptr : tables.front();
            return table && table->numberOfRowsInSection(0) == 3;
        }));
        ASSERT_TRUE(settle());
        auto* swipe = table->findChild<ui::SwipeToDelete*>();
        ASSERT_NE(swipe, nullptr);
        auto swipeRow = [&](int row) {
            const ui::Rect r = table->rectForRowAtIndexPath({0, row});
            const double y = r.y() + r.height() / 2 - table->contentOffset().y();
            drag(table, QPointF(200, y), QPointF(100, y));  // left of any "删除" shown
            return swipe->confirmButton();
        };

        api.script(c.deleteCode, LoopbackApi::Reply::json({{"R", 200}}).delayed(400));
        ui::Button* first = swipeRow(0);
        ASSERT_NE(first, nullptr);
        click(first);
        ASSERT_TRUE(api.waitForRequest(c.deleteCode));
        ui::Button* second = swipeRow(1);
        ASSERT_NE(second, nullptr);
        click(second);  // while the first is under way: nothing
        // Shown over the second record before the reply moves the rows up: gone with the reload.
        ASSERT_NE(swipeRow(1), nullptr);
        ASSERT_TRUE(settle());
        EXPECT_EQ(swipe->confirmButton(), nullptr);
        EXPECT_EQ(api.count(c.deleteCode), 1);
        EXPECT_EQ(ids(*rows), (QList<qint64>{2, 3}));
        nav->popToRootViewControllerAnimated(false);
    }
}

// A double tap on an editor's save stores the entry once.
TEST_F(DoubleTap, OnAnEditorsSaveStoresTheEntryOnce)
{
    struct Case {
        const char* name;
        QString code;
        std::function<ui::Button*()> open;  // pushes the editor, fills it in, gives its save button
    };
    const Case cases[] = {
        {"medical history", "HT003001",
         [&] {
             auto editor = std::make_shared<MedicalHistoryPressViewController>();
             editor->type = 1;
             nav->pushViewController(editor, false);
             type(editor->nameField, QStringLiteral("高血压"));
             return editor->saveButton;
         }},
        {"medication", "HT003002",
         [&] {
             auto editor = std::make_shared<MedicationAddViewController>();
             nav->pushViewController(editor, false);
             type(editor->field(12), QStringLiteral("阿莫西林胶囊"));
             return editor->saveButton;
         }},
        {"discomfort", "HT003003",
         [&] {
             auto editor = std::make_shared<DiscomfortRecordAddViewController>();
             nav->pushViewController(editor, false);
             waitUntil([&] { return editor->detailTextview.data() != nullptr; });
             editor->detailTextview->typeText(QStringLiteral("胸闷"));
             return editor->saveButton;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Recorder::instance().reset();
        api.script(c.code, LoopbackApi::Reply::json({{"R", 200}, {"M", QStringLiteral("添加成功")}}).delayed(400));
        ui::Button* save = c.open();
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(settle());
        click(save);
        click(save);
        ASSERT_TRUE(settle());
        EXPECT_EQ(api.count(c.code), 1);
        EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("添加成功")});
        tapAlertButton(0);
        ASSERT_TRUE(settle());
        nav->popToRootViewControllerAnimated(false);
    }
}
