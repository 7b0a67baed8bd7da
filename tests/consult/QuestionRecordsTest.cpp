// The question records: tabs, red dots, rows of each status and where they lead.
#include "ConsultTestSupport.h"

#include "consult/QuestionOnlineHistory.h"
#include "consult/QuestionOnlineHistoryList.h"

#include "Tools/Categories.h"
#include "store/UserDefaults.h"
#include "ui/ImageView.h"

#include <QTest>

namespace consult_test {
namespace {

// One row of an HT002007 reply. The status and point are QVariants because the tests send the
// status both as text ("01") and as a number (2), and the screen must cope with either. The id is
// text here, yet the opened screen is expected to hold the number 7001.
QVariantMap record(const QVariant& status, const QVariant& point = 0, int isRead = 0)
{
    return {{QStringLiteral("id"), QStringLiteral("7001")},     {QStringLiteral("is_read"), isRead},
            {QStringLiteral("doctor_name"), QStringLiteral("王建国")}, {QStringLiteral("content"), QStringLiteral("头晕乏力")},
            {QStringLiteral("point"), point},                    {QStringLiteral("status"), status},
            {QStringLiteral("create_time"), QStringLiteral("2026-12-15 09:12")}};
}

// Reads one red-dot flag, with k counted from 1 while tabs and dots count from 0. A key that was
// removed gives an invalid QVariant, which is how the cases express "not stored".
QVariant stored(int k) { return store::UserDefaults::standard().objectForKey(QStringLiteral("question_isshow%1").arg(k)); }

class Records : public ConsultTest {
protected:
    // Held here as well as by the navigation, so that a test can look at its tabs and list while
    // another screen lies on top.
    std::shared_ptr<QuestionOnlineHistory> screen;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
        for (const char* n : {"QuestionMineInfoUpload", "ExpertOnlinComment"})
            standIn(n);
    }

    // The reply to HT002007 has to be scripted before this call, since opening the screen already
    // asks for the first tab.
    void openRecords()
    {
        screen = std::make_shared<QuestionOnlineHistory>();
        screen->setTitle(QStringLiteral("我的提问记录"));
        open(screen);
    }

    // Waits for the tab's reply and returns its list. The number is the total of HT002007 requests
    // since the test began, not of new ones, and 0 skips that wait. The waits are not asserted
    // here, so callers check the pointer or the rows. It is a plain pointer into the current tab:
    // fetch it again after each change of tab or return to the screen, because the list is then
    // replaced.
    QuestionOnlineHistoryList* shownList(int requests)
    {
        waitUntil([&] { return api.count(QStringLiteral("HT002007")) >= requests; });
        waitUntil([&] { return screen->list && screen->list->dic.contains(QStringLiteral("R")); });
        return screen->list.get();
    }

    // Collects, in tab order, whether each red dot is shown. A dot is found by its tag, 1000 for
    // the first tab up to 1002 for the third. A missing or doubled dot changes the size of the
    // result, so check the size before using an index.
    std::vector<bool> dots()
    {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i)
            for (auto* d : screen->tabs.buttons[i]->findChildren<ui::ImageView*>())
                if (d->tag() == 1000 + i)
                    out.push_back(!d->isHidden());
        return out;
    }
};

// The cases run in order on one screen and share the stored flags, so a later case starts from
// what the earlier ones left. Moving or dropping a case can change what the following ones see.
TEST_F(Records, RedDotsFollowTheFlagsOfEachTabsReply)
{
    const QVariant none;  // absent from the reply
    // A valid QVariant holding nullptr, so unlike "none" it passes the isValid() test below and is
    // sent as a key with a null value. Both are expected to end with the flag removed.
    const QVariant null = QVariant::fromValue(nullptr);
    const struct {
        int tab;
        QVariantList flags;  // all_read, all_read2, all_read3
        QVariantList expected;  // question_isshow1..3 afterwards (invalid: removed)
    } cases[] = {
        {0, {1, 0, 1}, {1, 0, 1}},
        {0, {0, none, "1"}, {0, QVariant(), "1"}},
        {0, {null, 1, 0}, {QVariant(), 1, 0}},
        {1, {1, 1, 0}, {QVariant(), 1, 0}},     // tab 1 stores "all_read" as flag 2, "all_read3" as 3
        {1, {0, 1, none}, {QVariant(), 0, QVariant()}},
        {2, {1, 0, 0}, {QVariant(), 0, 1}},     // flag 2 left as the last reply put it
    };
    // The type each tab asks for, by tab index: the first sends "-1", not "1".
    const char* types[] = {"-1", "2", "3"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        QVariantMap body{{QStringLiteral("list"), QVariantList{}}};
        const char* keys[] = {"all_read", "all_read2", "all_read3"};
        for (int i = 0; i < 3; ++i)
            if (c.flags[i].isValid())
                body.insert(QLatin1String(keys[i]), c.flags[i]);
        // Scripted before the tap or the opening, either of which sends the request that this
        // reply answers.
        api.script(QStringLiteral("HT002007"), ok(body));
        // Only the first case opens the screen. Flag 1 is cleared first, so that a value left from
        // earlier cannot pass for the one in the reply.
        if (!screen) {
            store::UserDefaults::standard().removeObjectForKey(QStringLiteral("question_isshow1"));
            openRecords();
        }
        // Opening sends a request by itself, and it may or may not have been counted by now. If it
        // has, before is 1, the tap asks again and the wait is for 2. If not, before is 0, the tap
        // is skipped on the first tab and the wait for 1 takes the opening request.
        const int before = api.count(QStringLiteral("HT002007"));
        if (screen->nowPos != c.tab || before > 0)
            tap(screen->tabs.buttons[c.tab]);
        ASSERT_TRUE(shownList(before + 1));
        EXPECT_EQ(sent(QStringLiteral("HT002007")).value("type"), QLatin1String(types[c.tab]));
        // shownList() is content with a reply of any result code; the flags are compared only once
        // the code is 200.
        ASSERT_TRUE(waitUntil([&] { return screen->list->dic.value(QStringLiteral("R")).toInt() == 200; }));
        for (int k = 0; k < 3; ++k) {
            // The first tab's reply settles all three flags. For tab 1 flags 2 and 3 are compared,
            // for tab 2 flag 3 alone. With {1, 0, 0} on tab 2, flag 3 becomes 1 because there it
            // is taken from "all_read".
            if (c.tab == 0 || k >= c.tab) {
                EXPECT_EQ(stored(k + 1), c.expected[k]) << "question_isshow" << k + 1;
            }
        }
        const auto shown = dots();
        ASSERT_EQ(shown.size(), 3u);
        // Compared with the stored flags rather than the table, so the dots of flags that this
        // tab's reply left alone are covered too. ReadInteger is used because a flag may be a
        // number, a text such as "1", or missing.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shown[k], ReadInteger(stored(k + 1)) == 1) << "dot " << k;
    }
}

TEST_F(Records, EachStatusShowsItsTextAndOpensItsScreen)
{
    // The seven rows mix text and numbers on purpose. "01" and "1" are different statuses: the
    // first waits for an answer, the second offers the comment button. "9" stands for a status the
    // screen does not know.
    api.script(QStringLiteral("HT002007"), ok({{QStringLiteral("list"),
                                                QVariantList{record("00", 0, 1), record("01", 30), record("1"), record(2),
                                                             record("3"), record(4), record("9")}},
                                               {QStringLiteral("page_count"), 1}}));
    openRecords();
    auto* list = shownList(1);
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return rows(list->TableList) == 7; }));
    const QVariantMap first = sent(QStringLiteral("HT002007"));
    EXPECT_EQ(first.value("type"), QStringLiteral("-1"));
    EXPECT_EQ(first.value("page_no"), 1);
    EXPECT_EQ(first.value("page_size"), 20);
    EXPECT_TRUE(events().contains(QStringLiteral("133")));
    // Zero points give the single text "义诊", while 30 points give "禾豆:" and "30". Row 1 therefore
    // has five texts, and its status sits at index 4 instead of 3.
    EXPECT_EQ(rowTexts(list->TableList, 0), (QStringList{"王建国 | 头晕乏力", "义诊", "2026-12-15 09:12", "已回复"}));
    EXPECT_EQ(rowTexts(list->TableList, 1), (QStringList{"王建国 | 头晕乏力", "禾豆:", "30", "2026-12-15 09:12", "待回复"}));
    grab(window(), QStringLiteral("consult_records"));

    // What a tap on each row must lead to. The flag, type and history are the values the opened
    // screen should have been given: the thread gets flag 1, the finished consultation gets type
    // "1" and history mode.
    const struct {
        int row;
        const char* status;
        const char* target;  // "" opens nothing
        const char* title;
        qint64 flag;
        const char* type;
        bool history;
    } cases[] = {
        {0, "已回复", "QuestionMineInfoUpload", "我的提问", 1, "", false},
        {1, "待回复", "QuestionMineInfoUpload", "我的提问", 1, "", false},
        {2, "", "", "", 0, "", false},
        {3, "已评论", "ExpertOnlinComment", "咨询历史", 0, "1", true},
        {4, "提问关闭", "ExpertOnlinComment", "咨询历史", 0, "1", true},
        {5, "禾豆退还", "", "", 0, "", false},
        {6, "无状态", "", "", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Row 2 has a button in place of a status text, so the first half covers its absent fourth
        // text. The other statuses are UTF-8, which QLatin1String cannot match; the second half
        // decodes them and accepts them at any index, as the points may shift it.
        EXPECT_EQ(rowTexts(list->TableList, c.row).value(3, QString()) == QLatin1String(c.status) ||
                      rowTexts(list->TableList, c.row).contains(QString::fromUtf8(c.status)),
                  true);
        tapRow(list->TableList, {0, c.row});
        settle();
        // Nothing was opened, so the records must still be on top. The pop below has to be
        // skipped, or it would take away the records screen itself.
        if (!*c.target) {
            EXPECT_EQ(nav->topViewController(), screen);
            continue;
        }
        auto top = nav->topViewController();
        EXPECT_EQ(openedAs(top.get()), QLatin1String(c.target));
        EXPECT_EQ(top->title(), QString::fromUtf8(c.title));
        // The values handed over can be read only from a RecordTarget; the name and title above
        // are checked for whichever screen opened.
        if (auto* t = dynamic_cast<RecordTarget*>(top.get())) {
            EXPECT_EQ(t->Id, 7001);
            EXPECT_EQ(t->flag, c.flag);
            EXPECT_EQ(t->type, QLatin1String(c.type));
            EXPECT_EQ(t->history, c.history);
        }
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(waitForTop<QuestionOnlineHistory>());
        list = shownList(0);  // back: the tab is built afresh
        // The rebuilt list starts without its rows, and the next case taps one of them, so they
        // must be back first.
        ASSERT_TRUE(waitUntil([&] { return rows(list->TableList) == 7; }));
    }

    // Status "1": the comment button opens the rating.
    auto* cell = list->TableList->cellForRowAtIndexPath({0, 2});
    // A tap on this row opened nothing in the table above; only the button does. It leads to the
    // same screen as rows 3 and 4, but with history off, which is the mode for giving a rating.
    ui::Button* commentButton = buttonTitled(cell, QStringLiteral("评论"));
    ASSERT_TRUE(commentButton);
    tap(commentButton);
    settle();
    auto top = nav->topViewController();
    EXPECT_EQ(openedAs(top.get()), QStringLiteral("ExpertOnlinComment"));
    EXPECT_EQ(top->title(), QStringLiteral("评论"));
    if (auto* t = dynamic_cast<RecordTarget*>(top.get())) {
        EXPECT_EQ(t->type, QStringLiteral("1"));
        EXPECT_FALSE(t->history);
    }
}

// The time and "评论" share the row's right half: the time ends at the divider and is drawn whole.
TEST_F(Records, TheTimeStaysClearOfTheCommentButton)
{
    // Two lengths of time are tried, 16 characters without seconds and 19 with them, since the
    // longer one is the likelier to run into the button.
    QVariantMap withSeconds = record("1");
    withSeconds.insert(QStringLiteral("create_time"), QStringLiteral("2026-12-15 09:12:45"));
    api.script(QStringLiteral("HT002007"), ok({{QStringLiteral("list"), QVariantList{record("1"), withSeconds}},
                                               {QStringLiteral("page_count"), 1}}));
    openRecords();
    auto* list = shownList(1);
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return rows(list->TableList) == 2; }));
    grab(window(), QStringLiteral("consult_records_time"));
    for (int row = 0; row < 2; ++row) {
        auto* cell = list->TableList->cellForRowAtIndexPath({0, row});
        const QString text = row == 0 ? QStringLiteral("2026-12-15 09:12") : QStringLiteral("2026-12-15 09:12:45");
        auto* time = labelWithText(cell, text);
        auto* comment = buttonTitled(cell, QStringLiteral("评论"));
        ASSERT_TRUE(time && comment) << row;
        // Measured with 1000 points of room, so the width is that of the whole text on one line
        // and not of a text already cut to its label.
        const double drawn = ui::Label::textSize(text, time->font(), 1000).width();
        EXPECT_LE(drawn, time->frame().width()) << row;
        EXPECT_LE(time->frame().right(), 240) << row;  // the divider, left of "评论"
        EXPECT_LE(time->frame().right(), comment->frame().left()) << row;
        // Keeps the text readable: without this, the width checks could be met by shrinking the
        // font.
        EXPECT_GE(time->font().pixelSize(), 10) << row;
    }
}

TEST_F(Records, TabsSwipesPagesAndTheEmptyList)
{
    // 25 records come as a page of 20 and a page of 5. Only the first one is marked as read.
    api.script(QStringLiteral("HT002007"), pages(25, [](int i) { return record("01", 0, i == 0); }));
    openRecords();
    auto* list = shownList(1);
    ASSERT_TRUE(waitUntil([&] { return rows(list->TableList) == 20; }));
    // Pulling up adds the second page below the first, so the count grows from 20 to 25 instead of
    // starting over.
    pullUp(list->TableList);
    ASSERT_TRUE(waitUntil([&] { return rows(list->TableList) == 25; }));
    EXPECT_EQ(sent(QStringLiteral("HT002007")).value("page_no"), 2);

    // A positive distance goes to the previous tab and a negative one to the next. At either end
    // nothing may be asked: the two requests so far are the first tab's two pages.
    swipe(screen->view(), 120);  // already on the first tab
    EXPECT_EQ(api.count(QStringLiteral("HT002007")), 2);
    // Replaces the paged reply before the tabs change, so that both of the following tabs come
    // back empty.
    api.script(QStringLiteral("HT002007"), ok({{QStringLiteral("list"), QVariantList{}}}));
    swipe(screen->view(), -120);
    swipe(screen->view(), -120);
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002007")) == 4; }));
    EXPECT_EQ(screen->nowPos, 2);
    QStringList types;
    for (const auto& r : api.received())
        if (r.tx == QLatin1String("HT002007"))
            types << r.envelope.value(QStringLiteral("type")).toString();
    // Both tabs on the way were asked for (their requests may arrive in either order).
    QStringList passed = types.mid(2);
    // The first two types belong to the first tab's pages and were cut off above; sorting makes
    // the check independent of the order of arrival.
    passed.sort();
    EXPECT_EQ(passed, (QStringList{"2", "3"}));
    swipe(screen->view(), -120);  // already on the last tab
    EXPECT_EQ(api.count(QStringLiteral("HT002007")), 4);
    list = shownList(4);
    ASSERT_TRUE(waitUntil([&] { return labelWithText(list->view(), QStringLiteral("暂无数据")); }));
    // An empty list hides the table behind its notice and has no footer, so there is nothing left
    // to pull for a further page.
    EXPECT_FALSE(isShown(list->TableList));
    EXPECT_FALSE(list->pager.footer);
    grab(window(), QStringLiteral("consult_records_empty"));

    // A real finger swipe over the list rebuilds the tabs under it, safely.
    tap(screen->tabs.buttons[0]);
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002007")) == 5; }));
    list = shownList(5);
    QWidget* under = list->view();
    // The finger goes 140 points left and only 5 down, which must count as a sideways swipe. The
    // release replaces the tab that holds this widget, so neither list nor under may be used after
    // it.
    QTest::mousePress(under, Qt::LeftButton, {}, QPoint(260, 60));
    QTest::mouseRelease(under, Qt::LeftButton, {}, QPoint(120, 65));
    ASSERT_TRUE(waitUntil([&] { return screen->nowPos == 1 && api.count(QStringLiteral("HT002007")) == 6; }));
    settle();

    // A tap on the selected tab loads it again from the first page.
    tap(screen->tabs.buttons[1]);
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002007")) == 7; }));
    EXPECT_EQ(sent(QStringLiteral("HT002007")).value("page_no"), 1);
}

}  // namespace
}  // namespace consult_test
