// The finished consultation: older pages by pulling down, the stars and the comment.
#include "ConsultTestSupport.h"

#include "consult/ExpertOnlinComment.h"

#include "core/Globals.h"

#include "ui/AlertView.h"

#include <atomic>

namespace consult_test {
namespace {

// Message n of a thread. Odd numbers are questions and even ones answers, and the time grows with
// n, so message 45 has the time 1765760045 and order can be told from either text or time.
QVariantMap message(int n)
{
    return {{QStringLiteral("type"), QStringLiteral("00")},   {QStringLiteral("content"), QStringLiteral("消息%1").arg(n)},
            {QStringLiteral("is_ask"), n % 2},                 {QStringLiteral("time"), 1765760000 + n},
            {QStringLiteral("create_time"), QStringLiteral("2026-12-15 10:02")}};
}

class Rating : public ConsultTest {
protected:
    // Of the base type, so that a test may also put a subclass here that counts the calls made to
    // it.
    std::shared_ptr<ExpertOnlinComment> screen;

    // Everything is set before the screen opens, because opening it sends the first request and
    // lays out the page: history mode has no rating panel. The reply must already be scripted.
    void openRating(bool history)
    {
        screen = std::make_shared<ExpertOnlinComment>();
        screen->setId(7003);
        screen->setType(QStringLiteral("1"));
        screen->setHistory(history);
        screen->setTitle(history ? QStringLiteral("咨询历史") : QStringLiteral("评论"));
        open(screen);
    }

    // Pages of 20 of 45 messages, newest page first; the oldest page brings the question.
    std::atomic<int> failPage{0};

    // The page given as fail is refused once and then served as usual. Pages count from 1, so 0
    // refuses none.
    void scriptPages(int fail = 0)
    {
        failPage = fail;
        api.script(QStringLiteral("HT002005"), [this](const LoopbackApi::Request& r) {
            const int page = r.envelope.value(QStringLiteral("page_no")).toInt();
            // A copy, because compare_exchange_strong writes the current failPage into it when
            // they differ, and page is still needed below. On a match failPage goes to 0 in the
            // same step, so the retry succeeds.
            int expected = page;
            if (failPage.compare_exchange_strong(expected, 0)) {
                return refused(500, QStringLiteral("服务器忙"));
            }
            QVariantList items;
            // Page 1 holds messages 26 to 45, page 2 holds 6 to 25, and page 3 would start at -14
            // but is held at 1, giving 1 to 5. Within a page the oldest comes first.
            const int newest = 45 - (page - 1) * 20;
            for (int n = std::max(1, newest - 19); n <= newest; ++n)
                items << message(n);
            // Every page's reply carries the question, so it is the screen that must hold it back
            // until the last of the 3 pages is in.
            return ok({{QStringLiteral("data"), QVariantMap{{QStringLiteral("question"), QStringLiteral("胃镜报告怎么看？")}}},
                       {QStringLiteral("consult"), items},
                       {QStringLiteral("page_count"), 3}});
        });
    }

    // The helper needs its namespace here, since this member hides the name.
    void pullDown() { testsupport::pullDown(screen->TableList); }
};

TEST_F(Rating, OlderPagesComeOnTopAndTheQuestionWithTheOldest)
{
    signIn();
    scriptPages(2);
    openRating(true);
    ASSERT_TRUE(waitUntil([&] { return rows(screen->TableList) == 20; }));
    EXPECT_EQ(sent(QStringLiteral("HT002005")).value("page_size"), 20);
    // No message is held yet, so the time sent is 0.
    EXPECT_EQ(sent(QStringLiteral("HT002005")).value("time"), 0);
    EXPECT_EQ(rowTexts(screen->TableList, 0).value(0), QStringLiteral("消息26"));
    EXPECT_DOUBLE_EQ(screen->TableList->frame().height(), ui::Window::screenHeight() - 64);
    EXPECT_FALSE(screen->testview);  // history mode: no rating panel

    pullDown();  // page 2 fails: asked again on the next pull
    // The request is counted when it arrives, before its refusal has been dealt with. Waiting for
    // _reloading to end as well makes sure that the next pull meets a screen ready to load.
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002005")) == 2 && !screen->_reloading; }));
    EXPECT_EQ(sent(QStringLiteral("HT002005")).value("time"), 1765760045);  // the newest row held
    EXPECT_EQ(rows(screen->TableList), 20);
    pullDown();
    ASSERT_TRUE(waitUntil([&] { return rows(screen->TableList) == 40; }));
    // The refused page did not move the page number on, so page 2 is asked for again and not
    // skipped.
    EXPECT_EQ(sent(QStringLiteral("HT002005")).value("page_no"), 2);
    EXPECT_EQ(rowTexts(screen->TableList, 0).value(0), QStringLiteral("消息6"));
    pullDown();
    // 45 messages and the question above them.
    ASSERT_TRUE(waitUntil([&] { return rows(screen->TableList) == 46; }));
    EXPECT_EQ(rowTexts(screen->TableList, 0).value(0), QStringLiteral("胃镜报告怎么看？"));
    EXPECT_EQ(rowTexts(screen->TableList, 1).value(0), QStringLiteral("消息1"));
    pullDown();
    // Leaves time for a request that should not come. The four counted are page 1, page 2 twice
    // and page 3.
    settle();
    EXPECT_EQ(api.count(QStringLiteral("HT002005")), 4);
}

// A thread of thousands of messages, the newest a megabyte: its rows are measured off the main
// thread (the table asks none of them), the bubble shows the text cut, the row keeps it whole.
TEST_F(Rating, AHugeThreadIsMeasuredAwayFromTheScreenAndItsMegabyteShownCut)
{
    signIn();
    QVariantList items;
    for (int n = 1; n <= 5000; ++n)
        items << message(n);
    // The five characters take 15 bytes in UTF-8, so 69905 repeats make 1048575 bytes, one short
    // of a megabyte.
    const QString megabyte = QStringLiteral("胃部不适，").repeated(1024 * 1024 / 15);
    items << item("00", megabyte, 0);
    api.script(QStringLiteral("HT002005"),
               ok({{QStringLiteral("data"), QVariantMap{{QStringLiteral("question"), QStringLiteral("胃镜报告怎么看？")}}},
                   {QStringLiteral("consult"), items},
                   {QStringLiteral("page_count"), 1}}));
    // The same object under two types: counting gives access to the number of heights asked for,
    // screen serves the fixture.
    auto counting = std::make_shared<CountingHeights<ExpertOnlinComment>>();
    screen = counting;
    screen->setId(7003);
    screen->setType(QStringLiteral("1"));
    screen->setHistory(true);
    open(screen);
    ui::TableView* table = screen->TableList;
    // The question, 5000 short messages and the long one, so the last row is 5001. The longer
    // limit leaves room for measuring them all.
    ASSERT_TRUE(waitUntil([&] { return rows(table) == 5002; }, 30000));
    settle();
    ASSERT_TRUE(waitUntil([&] { return table->cellForRowAtIndexPath({0, 5001}) != nullptr; }));
    EXPECT_LE(counting->asked, 40);  // the rows given cells, not the thread
    EXPECT_TRUE(rowTexts(table, 5001).contains(megabyte.left(lists::kLongestShownText) + QStringLiteral("…")));
    EXPECT_EQ(screen->list_data_array.last().toMap().value(QStringLiteral("content")).toString(), megabyte);
    EXPECT_EQ(rowTexts(table, 0).value(0), QStringLiteral("胃镜报告怎么看？"));
}

TEST_F(Rating, StarsAndTheCommentSent)
{
    signIn();
    api.script(QStringLiteral("HT002005"), ok({{QStringLiteral("consult"), QVariantList{message(1)}}}));
    // The delay keeps the first comment under way while the second tap is made below.
    api.script(QStringLiteral("HT002010"), ok().delayed(200));
    openRating(false);
    ASSERT_TRUE(waitUntil([&] { return rows(screen->TableList) == 1; }));
    EXPECT_DOUBLE_EQ(screen->TableList->frame().height(), ui::Window::screenHeight() - 294);
    EXPECT_EQ(screen->score, 5);
    EXPECT_EQ(rowTexts(screen->TableList, 0).value(0), QStringLiteral("消息1"));  // no question in the reply: an item
    grab(window(), QStringLiteral("consult_rating"));

    // With nothing typed the tap must end in the alert and send no request.
    tap(screen->commentButton);
    expectCheckAlert(QStringLiteral("评论内容不能为空"));
    EXPECT_EQ(api.count(QStringLiteral("HT002010")), 0);

    tap(screen->stars[2]);
    EXPECT_EQ(screen->score, 3);
    // Any text, even blanks, hides the hint label. The line break typed next is not taken into the
    // text.
    screen->testview->typeText(QStringLiteral("  "));
    EXPECT_DOUBLE_EQ(screen->label->alpha(), 0);
    screen->testview->typeText(QStringLiteral("\n"));
    EXPECT_EQ(screen->testview->text(), QStringLiteral("  "));
    // Clears the alert about the empty comment, which would otherwise end the wait for the thanks
    // at once.
    ui::Recorder::instance().reset();
    tap(screen->commentButton);
    EXPECT_FALSE(screen->commentButton->isEnabled());
    // The button is disabled while the comment is being sent, so this tap must not add a second
    // request.
    tap(screen->commentButton);
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }));
    EXPECT_EQ(api.count(QStringLiteral("HT002010")), 1);
    EXPECT_EQ(callerKeys(QStringLiteral("HT002010")), (QStringList{"TX", "content", "score", "target_id", "type"}));
    const QVariantMap sentDict = sent(QStringLiteral("HT002010"));
    EXPECT_EQ(sentDict.value("target_id"), 7003);
    EXPECT_EQ(sentDict.value("score"), 3);
    EXPECT_EQ(sentDict.value("content"), QStringLiteral("  "));  // blanks count as a comment
    EXPECT_EQ(sentDict.value("type"), QStringLiteral("1"));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("谢谢你的评论")});
    // Closing the thanks also leaves the rating page.
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
}

}  // namespace
}  // namespace consult_test
