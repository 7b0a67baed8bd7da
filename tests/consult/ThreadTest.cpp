// The live thread: rows, sending text and pictures, stale replies, closing into the rating.
#include "ConsultTestSupport.h"

#include "consult/QuestionMineInfoUpload.h"

#include "Tools/QevActionSheet.h"
#include "core/Globals.h"

#include "store/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/ProgressOverlay.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QThread>

#include <atomic>

namespace consult_test {
namespace {

// Drives the live consult thread on a real window against a scripted loopback server. thread()
// builds the server's answer from a question, its items and a page count; a test scripts that
// answer, opens the screen with openThread(), then taps, types and compares what was sent, shown
// and laid out. The script has to be in place before the screen opens, because opening already
// loads the thread. Tests that count loads let their responder lambda share a counter with the
// waiting code. The user defaults and the next picture to pick outlive a single screen, so the
// tests clear them again.
QVariantMap thread(const QVariantList& items, int pageCount, const QString& question = QStringLiteral("头晕乏力怎么办？"))
{
    // The question travels under "data", apart from the messages under "consult", so the table has
    // one row more than there are items. Two picture names are filled and the third is empty,
    // which is why the question row is expected to show two picture buttons.
    return {{QStringLiteral("R"), 200},
            {QStringLiteral("data"), QVariantMap{{QStringLiteral("question"), question},
                                                 {QStringLiteral("pic1"), QStringLiteral("a.png")},
                                                 {QStringLiteral("pic2"), QStringLiteral("b.png")},
                                                 {QStringLiteral("pic3"), QString()}}},
            {QStringLiteral("consult"), items},
            {QStringLiteral("page_count"), pageCount}};
}

// A thread taller than its table.
QVariantList longThread(int messages)
{
    // The third argument alternates 0 and 1, so messages from both sides are mixed. longThread(20)
    // gives 20 items and with the question 21 rows.
    QVariantList items;
    for (int i = 0; i < messages; ++i)
        items << item("00", QStringLiteral("第%1条消息").arg(i + 1), i % 2);
    return items;
}

// Where the table's content ends at its bottom edge.
double endOffset(ui::TableView* table) { return table->contentSize().height() - table->frame().height(); }

// Signs in, opens the thread of question 7001 and offers the steps that several tests share:
// opening, checking the bar's geometry and sending a picture.
class Thread : public ConsultTest {
protected:
    // The test owns a share of the screen beside the navigation, so its fields stay readable after
    // it is left; whoever wants to see it destroyed must reset this pointer too.
    std::shared_ptr<QuestionMineInfoUpload> screen;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
        // The rating and history screens are both opened under this class name; a recording screen
        // answers to it, so tests can read the title and fields it was given.
        standIn("ExpertOnlinComment");
        // A value left here can take the input bar away, as the closed question's test shows, and
        // openThread() would then wait in vain for the input.
        store::UserDefaults::standard().removeObjectForKey(QStringLiteral("post_flag"));
    }

    // Needs the answer to HT002005 scripted beforehand, and a question that is still open: it
    // waits for the input field, which a closed question does not get.
    void openThread()
    {
        screen = std::make_shared<QuestionMineInfoUpload>();
        // The id, flag and title are set before the screen is opened, since the first request
        // already carries the id.
        screen->setId(7001);
        screen->setFlag(1);
        screen->setTitle(QStringLiteral("我的提问"));
        open(screen);
        ASSERT_TRUE(waitUntil([&] { return screen->content; }));
        settle();
    }

    // The bar at the foot of the area with its height, the input 10 points lower, the table ending
    // at the bar and showing its last message.
    void expectBarAtRest(double height)
    {
        // Frames are compared in the area below the top 64 points. With height 50 the bar spans
        // bottom - 50 to bottom, the input is 40 high, the add panel starts exactly at bottom and
        // the table stops at bottom - 50.
        const double bottom = ui::Window::screenHeight() - 64;
        EXPECT_DOUBLE_EQ(screen->subview->frame().height(), height);
        EXPECT_DOUBLE_EQ(screen->subview->frame().bottom(), bottom);
        EXPECT_DOUBLE_EQ(screen->content->frame().height(), height - 10);
        EXPECT_DOUBLE_EQ(screen->expert_online_tail_add_tail->frame().top(), bottom);  // out of sight
        EXPECT_DOUBLE_EQ(screen->TableList->frame().bottom(), bottom - height);
        // Comparing with the end offset proves more than the frame does: a table of the right size
        // could still be scrolled to the wrong place and hide its last message.
        EXPECT_DOUBLE_EQ(screen->TableList->contentOffset().y(), endOffset(screen->TableList));
    }

    // "照片" on the open add panel, then "来自照片" with a picture ready.
    void sendPicture()
    {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        // The picture must be ready before the sheet's button is tapped, since that tap takes it.
        // The setting is not bound to this screen, so the callers set it back to nullopt when
        // done.
        chat::setNextPick(ui::Image(img));
        tap(findAll<ui::Button>(screen->expert_online_tail_add_tail).front());
        QevActionSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // A sheet from an earlier picture may still be sliding away; taking one that is being
            // dismissed would tap a button that no longer does anything for this pick.
            for (auto* s : findAll<QevActionSheet>(window()))
                if (!s->isDismissing())
                    sheet = s;
            return sheet != nullptr;
        }));
        settle(Awaiting::ScreensOnly);  // slid up
        tap(buttonTitled(sheet, QStringLiteral("来自照片")));
    }
};

// Opens a thread with one item of each kind. Row 0 is the history row, row 1 the question, rows 2
// to 5 the four items in the order they were sent.
TEST_F(Thread, RowsWithTheHistoryRowAndEachKind)
{
    // The page count of 2 is what brings the history row; the same answer with 1 page would start
    // at the question and shift the row numbers below by one.
    api.script(QStringLiteral("HT002005"),
               LoopbackApi::Reply::json(thread({item("00", QStringLiteral("您好"), 1), item("01", QString(), 0, QStringLiteral("p.png")),
                                                item("05", QStringLiteral("7"), 1), item("09", QStringLiteral("x"), 0)},
                                               2)));
    openThread();
    const QVariantMap sentDict = sent(QStringLiteral("HT002005"));
    // Compares the whole set of keys, so a parameter that is dropped or added shows up here even
    // when the values checked below are right.
    EXPECT_EQ(callerKeys(QStringLiteral("HT002005")), (QStringList{"TX", "id", "page_no", "page_size", "time", "user_id"}));
    EXPECT_EQ(sentDict.value("id"), 7001);
    EXPECT_EQ(sentDict.value("user_id"), 100001);
    EXPECT_EQ(sentDict.value("page_size"), 100);
    // The open question's id is kept as text under this key. It is checked again at the end, after
    // coming back from the history screen.
    EXPECT_EQ(store::UserDefaults::standard().objectForKey(QStringLiteral("IsThere")), QStringLiteral("7001"));
    ASSERT_EQ(rows(screen->TableList), 6);  // the history row, the question and four items
    EXPECT_TRUE(buttonTitled(screen->TableList->cellForRowAtIndexPath({0, 0}), QStringLiteral("查看聊天历史")));
    EXPECT_EQ(rowTexts(screen->TableList, 1).value(0), QStringLiteral("头晕乏力怎么办？"));
    // Two pictures of the question: two buttons.
    int pictureButtons = 0;
    // Picture buttons carry tags from 5000 up; the comparison adds 1 for such a button and 0 for
    // another one in the cell.
    for (auto* b : findAll<ui::Button>(screen->TableList->cellForRowAtIndexPath({0, 1})))
        pictureButtons += b->tag() >= 5000;
    EXPECT_EQ(pictureButtons, 2);
    // The item's content "7" is a length in seconds and is shown with the seconds mark after it.
    EXPECT_TRUE(labelWithText(screen->TableList->cellForRowAtIndexPath({0, 4}), QStringLiteral("7\"")));
    EXPECT_EQ(rowTexts(screen->TableList, 5), QStringList{QStringLiteral("2026-12-15 10:02")});  // unknown kind: only its time
    // Heights depend on the kind: row 3 is the picture item, row 4 the one with a length in
    // seconds.
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(screen->TableList, {0, 3}), 110);
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(screen->TableList, {0, 4}), 80);
    grab(window(), QStringLiteral("consult_thread"));

    // The thread opens at its end: the history row is at the top, scrolled back to.
    ui::Button* history = buttonTitled(screen->TableList->cellForRowAtIndexPath({0, 0}), QStringLiteral("查看聊天历史"));
    // A tap needs the button on screen, and the thread stands at its other end after opening.
    scrollIntoView(history);
    tap(history);
    settle();
    auto top = nav->topViewController();
    EXPECT_EQ(openedAs(top.get()), QStringLiteral("ExpertOnlinComment"));
    // Closing a question opens the same class, so the title is what tells the history from the
    // rating.
    EXPECT_EQ(top->title(), QStringLiteral("历史提问"));
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(store::UserDefaults::standard().objectForKey(QStringLiteral("IsThere")), QStringLiteral("7001"));
}

// Checks the refused texts first, then a double tap, then two reloads that answer in the wrong
// order. The reloads are told apart by their text, which carries the number of the load.
TEST_F(Thread, SendingTextChecksAndTheLatestReplyWins)
{
    // Counted in the responder and polled by the waits below. Load 1 is the opening, load 2
    // follows the first message, load 3 the second message.
    int loads = 0;
    api.script(QStringLiteral("HT002005"), [&](const LoopbackApi::Request&) {
        ++loads;
        // The first reload answers late with what was there before; the second at once.
        if (loads == 2)
            return LoopbackApi::Reply::json(thread({item("00", QStringLiteral("旧"), 1)}, 1)).delayed(600);
        return LoopbackApi::Reply::json(thread({item("00", QStringLiteral("第%1次").arg(loads), 1)}, 1));
    });
    // The delay keeps the first message under way long enough for the second tap to fall into it.
    api.script(QStringLiteral("HT002008"), ok().delayed(200));
    openThread();
    ASSERT_EQ(rows(screen->TableList), 2);  // no history row with one page

    // Blanks alone are refused with an alert and the input is emptied. Compare the two cases that
    // follow: a text that is too long stays in the input, and an empty input is passed over
    // without any alert.
    screen->content->setText(QStringLiteral("   "));
    tap(screen->sendButton);
    expectCheckAlert(QStringLiteral("不能发送空内容"));
    EXPECT_TRUE(screen->content->text().isEmpty());
    // Forgets the alert just checked, so the next check sees only its own.
    ui::Recorder::instance().reset();
    // One character over the limit; the 500 sent further down is the longest text that passes.
    // Together they pin the boundary from both sides.
    screen->content->setText(QString(501, QLatin1Char('a')));
    tap(screen->sendButton);
    expectCheckAlert(QStringLiteral("发送内容不能超过500字"));
    EXPECT_EQ(screen->content->text().size(), 501);
    ui::Recorder::instance().reset();
    screen->content->setText(QString());
    tap(screen->sendButton);
    EXPECT_TRUE(seen().alerts.empty());
    // Covers all three refused texts at once: none of them reached the server.
    EXPECT_EQ(api.count(QStringLiteral("HT002008")), 0);

    screen->content->setText(QString(500, QChar(0x597d)));
    tap(screen->sendButton);
    tap(screen->sendButton);  // while the first is on its way
    // A second load shows that the message was accepted and the thread asked for again; its answer
    // is held back for 600 ms, so it is still out when the next message goes.
    ASSERT_TRUE(waitUntil([&] { return loads == 2; }));
    // Two taps, one request: the second tap was ignored while the first message was on its way.
    EXPECT_EQ(api.count(QStringLiteral("HT002008")), 1);
    const QVariantMap message = sent(QStringLiteral("HT002008"));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002008")), (QStringList{"TX", "content", "id", "type"}));
    EXPECT_EQ(message.value("type"), QStringLiteral("00"));
    EXPECT_EQ(message.value("content").toString().size(), 500);
    EXPECT_TRUE(screen->content->text().isEmpty());

    // A second message while the first reload is still out: its reload comes back first.
    screen->content->setText(QStringLiteral("谢谢医生"));
    tap(screen->sendButton);
    ASSERT_TRUE(waitUntil([&] { return loads == 3; }));
    // The answer to load 3 overtakes that of load 2 and is shown at once.
    ASSERT_TRUE(waitUntil([&] { return rowTexts(screen->TableList, 1).value(0) == QStringLiteral("第3次"); }));
    settle();  // the late reply of the earlier reload has come and gone
    // The same text as awaited above, checked again on purpose. Only now has the answer of load 2
    // arrived, and had it been taken over, row 1 would show its old text.
    EXPECT_EQ(rowTexts(screen->TableList, 1).value(0), QStringLiteral("第3次"));
}

// Sends one picture that uploads and one that the server refuses. The message request must follow
// the first upload with the returned path, and must not follow the second.
TEST_F(Thread, APictureIsUploadedThenSentAndAFailedUploadSendsNothing)
{
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread({}, 1)));
    // The path in this answer has to come back unchanged as the file_address of the message.
    api.script(QStringLiteral("HT002011"), ok({{QStringLiteral("path"), QStringLiteral("http://127.0.0.1/uploads/t1.png")}}));
    openThread();
    // The add button raises the panel (it goes down again once a picture is sent).
    const auto pick = [&] {
        // The panel is down again after a sent picture, so each pick has to raise it first and
        // wait until it stands still before sendPicture() taps on it.
        tap(screen->input.add);
        settle(Awaiting::ScreensOnly);
        sendPicture();
    };
    pick();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002008")));
    const QVariantMap message = sent(QStringLiteral("HT002008"));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002008")), (QStringList{"TX", "file_address", "file_count", "id", "type"}));
    EXPECT_EQ(message.value("type"), QStringLiteral("01"));
    // The count is sent as text, not as a number.
    EXPECT_EQ(message.value("file_count"), QStringLiteral("1"));
    EXPECT_EQ(message.value("file_address"), QStringLiteral("http://127.0.0.1/uploads/t1.png"));

    // Lets the first picture's reload and animations finish, so that nothing of them falls into
    // the second round.
    settle();
    ui::Recorder::instance().reset();
    // Replaces the earlier answer for uploads. The text of the refusal is what the alert must
    // show.
    api.script(QStringLiteral("HT002011"), refused(500, QStringLiteral("图片过大")));
    pick();
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("图片过大")});
    // Still the one message of the first picture; a second would mean that the failed upload had
    // been sent on.
    EXPECT_EQ(api.count(QStringLiteral("HT002008")), 1);
    chat::setNextPick(std::nullopt);
}

// Asks twice, cancelling once and confirming once, to show that the closing request depends on the
// answer.
TEST_F(Thread, ClosingAsksFirstThenOpensTheRating)
{
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread({}, 1)));
    openThread();
    screen->close_question_action();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("结束本次提问，去评价"));
    // Button 1 cancels and button 0 confirms. The settle after it gives a request sent by mistake
    // the time to show up before the count is read.
    tapAlertButton(1);  // 取消
    settle();
    EXPECT_EQ(api.count(QStringLiteral("HT002009")), 0);
    screen->close_question_action();
    tapAlertButton(0);  // 确定
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002009")));
    EXPECT_EQ(callerKeys(QStringLiteral("HT002009")), (QStringList{"TX", "id"}));
    // The rating opens after the server has answered, so its screen is awaited and not read right
    // after the request.
    ASSERT_TRUE(waitUntil([&] { return openedAs(nav->topViewController().get()) == QStringLiteral("ExpertOnlinComment"); }));
    auto top = nav->topViewController();
    EXPECT_EQ(top->title(), QStringLiteral("评论"));
    // These fields belong to the recording screen set up for the rating's class name, hence the
    // cast.
    if (auto* t = dynamic_cast<RecordTarget*>(top.get())) {
        EXPECT_EQ(t->Id, 7001);
        EXPECT_EQ(t->flag, 33);
        EXPECT_EQ(t->type, QStringLiteral("1"));
        EXPECT_TRUE(t->isComment);
    }
}

// With the closing mark in the user defaults the screen builds no bar, and the table takes its
// place down to the bottom edge.
TEST_F(Thread, AClosedQuestionHasNoInputBar)
{
    // Set after SetUp(), which clears the key, and before the screen is opened, which reads it.
    store::UserDefaults::standard().setObject(QStringLiteral("037"), QStringLiteral("post_flag"));
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread({}, 1)));
    // openThread() is no use here because it waits for the input; the table is awaited instead.
    screen = std::make_shared<QuestionMineInfoUpload>();
    screen->setId(7001);
    open(screen);
    ASSERT_TRUE(waitUntil([&] { return isShown(screen->TableList); }));
    settle();
    EXPECT_FALSE(screen->subview);
    EXPECT_DOUBLE_EQ(screen->TableList->frame().height(), ui::Window::screenHeight() - 64);
    store::UserDefaults::standard().removeObjectForKey(QStringLiteral("post_flag"));
}

// Raises the add panel and lowers it again by clicking into the input. Bar and table have to move
// together, with the last message staying in view.
TEST_F(Thread, TheAddPanelOpensOnTheLastMessageAndAClickIntoTheInputClosesIt)
{
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread(longThread(20), 1)));
    openThread();
    const double bottom = ui::Window::screenHeight() - 64;
    // Makes sure that the thread really is taller than its table. For a short thread the end
    // offset would be negative and the scroll checks would say nothing.
    ASSERT_GT(endOffset(screen->TableList), 0);
    expectBarAtRest(50);

    tap(screen->input.add);
    settle();
    // The panel takes 90 points and the bar of 50 stands on it, so the bar's top and the table's
    // end are both at bottom - 140.
    EXPECT_DOUBLE_EQ(screen->expert_online_tail_add_tail->frame().top(), bottom - 90);
    EXPECT_DOUBLE_EQ(screen->subview->frame().top(), bottom - 140);
    EXPECT_DOUBLE_EQ(screen->TableList->frame().bottom(), bottom - 140);
    // The last message stands right above the bar, not behind it.
    EXPECT_DOUBLE_EQ(screen->TableList->contentOffset().y(), endOffset(screen->TableList));

    click(screen->content);
    settle();
    EXPECT_TRUE(screen->content->isFirstResponder());
    expectBarAtRest(50);
}

// Reloads the thread while the bar is still moving down, then checks that the table was laid out
// for the bar's final place.
TEST_F(Thread, AfterAPictureIsSentTheThreadEndsAtTheBar)
{
    int loads = 0;
    api.script(QStringLiteral("HT002005"), [&](const LoopbackApi::Request&) {
        QVariantList items = longThread(20);
        // The first load is the opening with 20 messages; later ones carry the picture as an extra
        // item at the end.
        if (++loads == 1)
            return LoopbackApi::Reply::json(thread(items, 1));
        items << item("01", QString(), 0);
        // The thread comes back while the bar is still on its way down.
        return LoopbackApi::Reply::json(thread(items, 1)).delayed(100);
    });
    api.script(QStringLiteral("HT002011"), ok({{QStringLiteral("path"), QStringLiteral("http://127.0.0.1/uploads/t1.png")}}));
    openThread();
    tap(screen->input.add);
    settle();
    sendPicture();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002008")));
    ASSERT_TRUE(waitUntil([&] { return loads == 2; }));
    settle();
    // The question, 20 messages and the new picture: 1 + 20 + 1.
    EXPECT_EQ(rows(screen->TableList), 22);
    expectBarAtRest(50);  // no blank band under the picture
    chat::setNextPick(std::nullopt);
}

// Follows the bar through one line, many lines, the end of editing and the sending, checking its
// height and the table's end at each stop.
TEST_F(Thread, TheInputGrowsWithItsTextAndShrinksOnceSent)
{
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(thread(longThread(20), 1)));
    openThread();
    click(screen->content);
    pressKeys(QStringLiteral("dizzy"));
    settle();
    // Measured with the font and width that the input is expected to wrap at. The bar adds 30 to
    // the text, 20 of it inside the input: a line of 20 would give an input of 40 and a bar of 50.
    const double line = ui::Label::textSize(QStringLiteral("dizzy"), ui::systemFont(16), 165).height();
    ASSERT_GT(line, 0);
    // One line has to stay below the 40 point limit, or this step could not be told from the
    // capped one that follows.
    ASSERT_LT(line, 40);
    expectBarAtRest(line + 30);

    // Many lines: the bar stops at 40 points of text.
    const QString more = QStringLiteral(" and tired for three days, worse in the morning");
    pressKeys(more);
    settle();
    // 40 points of text plus the same 30, however many lines were typed.
    expectBarAtRest(70);
    grab(window(), QStringLiteral("consult_thread_input_grown"));

    // Return ends editing and adds no line; the bar keeps its height.
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_FALSE(screen->content->isFirstResponder());
    // The text is unchanged, so the Return key was not taken as a character.
    EXPECT_EQ(screen->content->text(), QStringLiteral("dizzy") + more);
    expectBarAtRest(70);

    tap(screen->sendButton);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002008")));
    settle();
    EXPECT_TRUE(screen->content->text().isEmpty());
    // An emptied input brings the bar back to the 50 points it had at the opening.
    expectBarAtRest(50);
}

// Measures the distance between the words and the bubble's drawn body on both sides, for the
// question and for one message from either side.
TEST_F(Thread, BubbleTextKeepsClearOfTheBubblesEdges)
{
    api.script(QStringLiteral("HT002005"),
               LoopbackApi::Reply::json(thread({item("00", QStringLiteral("请问这几天饮食要注意什么？"), 0),
                                                item("00", QStringLiteral("清淡饮食，多喝水。"), 1)},
                                               1)));
    openThread();
    // With one page there is no history row, so the question is row 0. "right" marks the bubble
    // whose tail is on the right.
    const struct {
        int row;
        QString text;
        bool right;
    } cases[] = {{0, QStringLiteral("头晕乏力怎么办？"), false},
                 {1, QStringLiteral("请问这几天饮食要注意什么？"), false},
                 {2, QStringLiteral("清淡饮食，多喝水。"), true}};
    for (const auto& c : cases) {
        auto* cell = screen->TableList->cellForRowAtIndexPath({0, c.row});
        ASSERT_NE(cell, nullptr);
        ui::ImageView* bubble = nullptr;
        // Among the cell's images the bubble is recognised by its stretchable picture.
        for (auto* iv : findAll<ui::ImageView>(cell))
            if (iv->image().isStretchable())
                bubble = iv;
        auto* label = labelWithText(cell, c.text);
        ASSERT_TRUE(bubble && label) << c.row;
        // The bubble's body: its picture gives 7 points to the tail and 2 to the outline.
        const double bodyLeft = bubble->frame().left() + (c.right ? 2 : 7);
        const double bodyRight = bubble->frame().right() - (c.right ? 7 : 2);
        const double textLeft = label->frame().left();
        // Takes the width of the words themselves, wrapped at 220, since the label's frame need
        // not end where its text ends.
        const double textRight = textLeft + ui::Label::textSize(c.text, ui::systemFont(16), 220).width();
        // A bubble starting at 10 with its tail on the left has its body from 17, so the text may
        // start at 19 or later.
        EXPECT_GE(textLeft - bodyLeft, 2) << c.row;
        EXPECT_GE(bodyRight - textRight, 2) << c.row;
    }
}

// Opens the question's first picture from a slow server and checks the loading note before and
// after it arrives, then the picture itself.
TEST_F(Thread, ThePictureViewerSaysItIsLoadingUntilThePictureIsIn)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Requests without a script of their own, here the picture's, get this answer. The 300 ms
    // leave time to see the loading note.
    api.setDefaultReply(LoopbackApi::Reply::raw(png, 200, "image/png").delayed(300));
    QVariantMap reply = thread({}, 1);
    // toMap() hands out a copy, so the changed map has to be put back into the reply.
    QVariantMap head = reply.value(QStringLiteral("data")).toMap();
    head.insert(QStringLiteral("pic1"), QStringLiteral("http://%1/pics/q1.png").arg(api.hostPort()));
    reply.insert(QStringLiteral("data"), head);
    api.script(QStringLiteral("HT002005"), LoopbackApi::Reply::json(reply));
    openThread();

    auto loading = [] {
        for (auto* overlay : ui::ProgressOverlay::onScreen())
            if (overlay->title() == QStringLiteral("数据加载中..."))
                return true;
        return false;
    };
    ui::Button* first = nullptr;
    // Tag 5000 is the first of the question's pictures, the one whose address was replaced above.
    for (auto* b : findAll<ui::Button>(screen->TableList->cellForRowAtIndexPath({0, 0})))
        if (b->tag() == 5000)
            first = b;
    ASSERT_NE(first, nullptr);
    tap(first);
    ASSERT_TRUE(screen->viewer.isOpen());
    EXPECT_TRUE(loading());
    settle();
    EXPECT_FALSE(loading());
    // The downloaded picture, decoded at the size it is shown.
    const ui::Image shown = screen->viewer.image->image();
    ASSERT_FALSE(shown.isNull());
    // The picture may be scaled, so its proportions are compared and not its size: 60 by 40 gives
    // 1.5. The single colour survives scaling and can be compared exactly.
    EXPECT_NEAR(shown.size().width() / shown.size().height(), 1.5, 0.02);
    EXPECT_EQ(shown.qimage().pixelColor(shown.qimage().rect().center()), QColor(Qt::darkMagenta));
}

// Freeing a thread of many thousand messages would freeze the screen: a reply replaced by a
// newer one and the last one at the close are both let go on a pool thread.
TEST_F(Thread, AHugeThreadIsLetGoAwayFromTheScreen)
{
    // 20000 messages and the question give the 20001 rows expected below.
    api.script(QStringLiteral("HT002005"), ok(thread(longThread(20000), 1)));
    api.script(QStringLiteral("HT002008"), ok());
    openThread();
    ASSERT_EQ(rows(screen->TableList), 20001);

    EndWatch watch;
    // Puts an object into the reply the screen holds, which ends when that reply is freed and
    // notes whether this happened on the main thread. Called once for the reply to be replaced and
    // once for the last one.
    const auto witness = [&] { screen->dic.insert(QStringLiteral("witness"), watch.witness()); };
    witness();
    screen->content->setText(QStringLiteral("好的"));
    // Sending makes the screen load the thread again, and the new reply pushes out the one with
    // the witness.
    tap(screen->sendButton);
    ASSERT_TRUE(waitUntil([&] { return watch.ended.load(); }, 20000));
    EXPECT_FALSE(watch.onMain.load()) << "the replaced reply was freed on the main thread";
    settle();
    EXPECT_EQ(rows(screen->TableList), 20001);  // the newer reply shown whole

    // The reply now held is the newer one, so it needs a witness of its own.
    witness();
    tap(screen->navigationItem().leftBarButtonItem());
    settle(Awaiting::ScreensOnly);
    // Gives up the test's own share; as long as it is held, leaving the screen would not destroy
    // it and the reply would live on.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return watch.ended.load(); }, 20000));
    EXPECT_FALSE(watch.onMain.load()) << "the closed thread was freed on the main thread";
}

}  // namespace
}  // namespace consult_test
