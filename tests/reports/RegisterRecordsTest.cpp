// The registration records and their receipt, fed with replies as their api would give them.
#include "ReportTestSupport.h"

#include "visit/MyRegisterController.h"
#include "visit/MyRegisterDetailController.h"

#include "ui/ClassRegistry.h"

using namespace testsupport;
using namespace reportstest;

namespace {

// Builds entries with ids from up to from + count - 1, so two calls can make pages that don't
// overlap: records(0, 10) and records(10, 5) give ids 0 to 14. The day, 1 + i % 9, stays between 1
// and 9, so the single leading zero makes a valid date: i = 8 gives 09 and i = 9 goes back to 01.
QVariantList records(int from, int count)
{
    QVariantList out;
    for (int i = from; i < from + count; ++i)
        out << QVariantMap{{"id", QString::number(i)},
                           {"name", QStringLiteral("张晓明")},
                           {"clinic_date", "2025-01-0" + QString::number(1 + i % 9)},
                           {"is_relation", "0"}};
    return out;
}

class RegisterRecordsTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Held as a member so that the settings last as long as the test. It stands after api, so it
    // is built from a ready api and destroyed before it.
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<MyRegisterController> list;
    Opened s;

    // Creates the controller by its class name, so every test that opens the list also checks that
    // the name is registered and yields the right type.
    void openList()
    {
        auto factory = ui::classFromString(QStringLiteral("MyRegisterController"));
        ASSERT_TRUE(factory);
        list = std::dynamic_pointer_cast<MyRegisterController>(factory());
        ASSERT_TRUE(list);
        s = open(list);
    }

    // A person drags the list up past the footer and lets go.
    void pullUp() { testsupport::pullUp(list->TableList, 90); }
};

// The table is made only once a reply arrives, so TableList is still null after settling and must
// not be touched before that.
TEST_F(RegisterRecordsTest, OpensEmptyAndAsksNothing)
{
    openList();
    EXPECT_EQ(list->title(), QStringLiteral("挂号记录"));
    settle();
    EXPECT_EQ(list->TableList, nullptr);
    EXPECT_EQ(api.count(), 0);
    EXPECT_EQ(list->pager.pageCount, 1);
}

TEST_F(RegisterRecordsTest, FooterOnlyWhenThereAreMorePages)
{
    openList();
    list->requestFinished(1, {{"page_count", 1}, {"list", records(0, 3)}});
    ASSERT_NE(list->TableList, nullptr);
    EXPECT_TRUE(isShown(list->TableList));
    EXPECT_EQ(list->TableList->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(list->pager.footer);

    // A second controller on the same stack starts with its own pager, so the single-page reply
    // above cannot influence the footer checked here.
    auto other = std::make_shared<MyRegisterController>();
    s.nav->pushViewController(other, false);
    // page_count comes as text here and as a number above; both forms have to be understood.
    other->requestFinished(1, {{"page_count", "3"}, {"list", records(0, 4)}});
    ASSERT_TRUE(other->pager.footer);
    // Directly below the last row.
    EXPECT_EQ(other->pager.footer->frame().y(), other->TableList->rectForRowAtIndexPath({0, 3}).bottom());
    EXPECT_EQ(other->pager.footer->frame().height(), 70);
    EXPECT_EQ(other->pager.pageTotal, 3);
}

// Replies are handed straight to requestFinished, which leaves the test in control of when a load
// ends and lets it look at the state in between.
TEST_F(RegisterRecordsTest, PullingUpPagesUntilEverythingIsLoaded)
{
    openList();
    list->requestFinished(1, {{"page_count", 2}, {"list", records(0, 10)}});
    ASSERT_TRUE(list->pager.footer);

    pullUp();
    EXPECT_TRUE(list->pager.loading);
    EXPECT_EQ(list->pager.footer->state(), OruRefreshView::Loading);
    pullUp();  // a load runs: nothing more
    EXPECT_EQ(list->pager.pageCount, 1);  // moves on when the page has come

    // The second page is added to the first: 10 + 5 rows make 15, so the last row has index 14 and
    // the footer moves below it.
    list->requestFinished(2, {{"page_count", 2}, {"list", records(10, 5)}});
    ASSERT_TRUE(waitUntil([&] { return !list->pager.loading; }));
    EXPECT_EQ(list->TableList->numberOfRowsInSection(0), 15);
    EXPECT_EQ(list->pager.footer->frame().y(), list->TableList->rectForRowAtIndexPath({0, 14}).bottom());
    EXPECT_EQ(list->pager.footer->statusLabel()->text(), QStringLiteral("加载完毕"));
    EXPECT_EQ(list->pager.footer->lastUpdatedLabel()->text(), QStringLiteral("已经加载全部数据"));

    // Past the last page the count stays put.
    pullUp();
    EXPECT_EQ(list->pager.pageCount, 2);
}

TEST_F(RegisterRecordsTest, TappingARecordOpensItsReceipt)
{
    openList();
    // records(7, 1) gives one entry with id "7", a value that cannot be mistaken for the row index
    // 0.
    list->requestFinished(1, {{"page_count", 1}, {"list", records(7, 1)}});
    tapRow(list->TableList, {0, 0});
    ASSERT_TRUE(s.waitForDepth(3));
    auto* receipt = s.topAs<MyRegisterDetailController>();
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->title(), QStringLiteral("挂号详情"));
    EXPECT_EQ(receipt->ReturnId(), QStringLiteral("7"));
    EXPECT_EQ(receipt->IsRelation(), QStringLiteral("0"));
}

TEST_F(RegisterRecordsTest, ReceiptRowsAndTheWayHome)
{
    openList();
    auto receipt = std::make_shared<MyRegisterDetailController>();
    // The receipt lies on top of the list, so the way home at the end has to drop two screens, not
    // one.
    s.nav->pushViewController(receipt, false);
    receipt->requestFinished(0, {{"order", QVariantMap{{"dept_name", QStringLiteral("内科")},
                                                       {"doctor_name", QStringLiteral("王建国")},
                                                       {"start_time", "08:00"},
                                                       {"end_time", "08:30"},
                                                       {"clinic_label", QStringLiteral("门诊楼三楼东区内科第二诊室（近自动扶梯）")},
                                                       {"phone", QVariant::fromValue(nullptr)}}}});
    QWidget* root = receipt->view();
    EXPECT_TRUE(labelWithText(root, QStringLiteral("挂号凭证")));
    EXPECT_TRUE(labelWithText(root, QStringLiteral("08:00~08:30")));
    // The reply holds no amount, yet the unit label is still there.
    EXPECT_TRUE(labelWithText(root, QStringLiteral("元")));
    ui::Label* place = labelWithText(root, QStringLiteral("门诊楼三楼东区内科第二诊室（近自动扶梯）"));
    ASSERT_NE(place, nullptr);
    // The long place text gets a label 50 high, while the short department name keeps 30.
    EXPECT_EQ(place->frame().height(), 50);
    EXPECT_EQ(labelWithText(root, QStringLiteral("内科"))->frame().height(), 30);
    ui::Label* phoneTitle = labelWithText(root, QStringLiteral("手机号码:"));
    ASSERT_NE(phoneTitle, nullptr);
    // This comes to 311, eight steps of 32 below the first row at 55. The null phone value must
    // neither remove its title nor shift it.
    EXPECT_EQ(phoneTitle->frame().y(), 55 + 32 * 8);
    grab(s.nav->view(), QStringLiteral("register-receipt"));

    tap(buttonTitled(root, QStringLiteral("返回首页")));
    ASSERT_TRUE(s.waitForDepth(1));
}

}  // namespace
