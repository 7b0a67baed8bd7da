// The chat with a paired doctor or team: its history and message kinds, the history copy,
// sending text and pictures, the input bar's moves and replies with holes in them.
#include "consult/ConsultTestSupport.h"

#include "SampleServer.h"

#include "mydoctor/MyDoctorPatientOnlineConsultationViewController.h"

#include "core/Settings.h"

#include "media/AudioPlayer.h"
#include "media/ImagePicker.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"

#include <QBuffer>
#include <QFile>
#include <atomic>
#include <thread>

namespace mydoctor_test {
namespace {

using namespace consult_test;
using Screen = MyDoctorPatientOnlineConsultationViewController;

// Encodes an 80 × 80 square of one colour in memory. PNG is lossless, so a pixel of the shown
// photo can later be compared exactly with the colour passed here.
QByteArray png(const QColor& color)
{
    QImage img(80, 80, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Builds one message as the server's history lists it. msg_type is "1" for text, "2" for a picture
// and "3" for voice; for the last two the content is the file's address. The flag "mine" also
// chooses the sender's name, and the date is the same on each row so that the expected row texts
// can spell it out.
QVariantMap chatItem(const char* type, const QString& content, bool mine, const QString& photo = QString(),
                     const QString& seconds = QString())
{
    return {{QStringLiteral("msg_type"), QLatin1String(type)},
            {QStringLiteral("is_me"), mine},
            {QStringLiteral("sender_name"), mine ? QStringLiteral("张晓明") : QStringLiteral("李慧敏")},
            {QStringLiteral("sender_photo"), photo},
            {QStringLiteral("content"), content},
            {QStringLiteral("voice_time"), seconds},
            {QStringLiteral("date"), QStringLiteral("2026-12-15 10:02")}};
}

// Wraps messages into a successful reply. The page count decides whether the chat offers its
// history button: 2 shows it, the default 1 leaves it hidden.
LoopbackApi::Reply history(const QVariantList& items, int pageCount = 1)
{
    return ok({{QStringLiteral("list"), items}, {QStringLiteral("page_count"), pageCount}});
}

// Holds the chat under test and the steps the tests share. A test scripts the history reply first
// and then calls openChat, because opening the screen already sends the request. The megabyte test
// puts a subclass of the screen into the same pointer and opens it by itself.
class Chat : public ConsultTest {
protected:
    std::shared_ptr<Screen> screen;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
        // A static switch that outlives the test, so TearDown turns it back.
        media::AudioPlayer::setSilentOnly(true);
        // The files the replies point to: a doctor's photo, pictures, a voice message, a
        // picture address that gives no bytes.
        api.script(QString(), [](const LoopbackApi::Request& r) {
            if (r.path == QLatin1String("/photo/1102.png"))
                return LoopbackApi::Reply::raw(png(Qt::red), 200, "image/png");
            if (r.path == QLatin1String("/pic/sheet.png"))
                return LoopbackApi::Reply::raw(png(Qt::darkCyan), 200, "image/png");
            if (r.path == QLatin1String("/voice/mydoctor_1.amr")) {
                // The voice address is made up for these tests; its bytes come from a recording in
                // the sample server's data directory. If that file can't be opened, the reply is
                // an empty body.
                QFile f(lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/voice/reply_7004_1.amr"));
                return LoopbackApi::Reply::raw(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), 200, "audio/amr");
            }
            // Other paths succeed with an empty body. That is what makes /pic/none.png a picture
            // without bytes rather than a failed request.
            return LoopbackApi::Reply::raw(QByteArray(), 200, "image/png");
        });
    }

    void TearDown() override
    {
        // The planted pick is static as well; one left unused would otherwise reach the next test.
        media::ImagePicker::clearNextPick();
        media::AudioPlayer::setSilentOnly(false);
    }

    // Makes an absolute address on the loopback server, so the pictures and voice in a reply are
    // fetched from the script set in SetUp.
    QString file(const char* path) const { return QStringLiteral("http://%1%2").arg(api.hostPort(), QLatin1String(path)); }

    void openChat(qint64 id, qint64 type, const QString& title, const char* tx)
    {
        // Counts start from zero here, so after openChat the history has been asked for once and a
        // later count of 2 means one reload.
        api.clearReceived();
        screen = std::make_shared<Screen>();
        screen->setTitle(title);
        // Id and type have to be set before the screen opens, as the first request is built from
        // them: type 1 asks for a doctor's history with HT001005, type 2 for a team's with
        // HT001008.
        screen->setId(id);
        screen->setType(type);
        open(screen);
        ASSERT_TRUE(api.waitForRequest(QLatin1String(tx)));
        settle();
    }

    void pick(const QColor& color)
    {
        QImage img(60, 60, QImage::Format_RGB32);
        img.fill(color);
        // The image is planted first, since addPictureAct is what takes it. Calling the action
        // directly skips the add panel's buttons.
        chat::setNextPick(ui::Image(img));
        screen->addPictureAct();
    }

    // Lets the main queue run what is queued on it now.
    static bool turn()
    {
        // The flag is shared with the queued block rather than kept on the stack, so the block can
        // still write to it if the wait gives up first.
        auto ran = std::make_shared<bool>(false);
        ui::dispatchMain([ran] { *ran = true; });
        return waitUntil([ran] { return *ran; });
    }

    // The 40 × 40 head picture of a row.
    static ui::ImageView* head(ui::TableViewCell* cell)
    {
        // Size and visibility are the marks used to tell the head from the row's other image
        // views; null means that no visible 40 × 40 picture was found.
        for (auto* v : findAll<ui::ImageView>(cell))
            if (v->isVisibleTo(cell) && v->frame().width() == 40 && v->frame().height() == 40)
                return v;
        return nullptr;
    }
};

// Walks one conversation through the whole screen: the request, row heights and texts, heads,
// voice, the picture viewer and last the read-only copy. The order matters, as the voice started
// midway must still be playing when the history button is tapped.
TEST_F(Chat, AHistoryWithEveryKindOfMessageAndItsReadOnlyCopy)
{
    const QString question = QStringLiteral("李医生您好，我最近空腹血糖在7.2左右，需要调整用药吗？");
    const QString answer = QStringLiteral("您好，建议先坚持饮食控制和运动，两周后复查空腹及餐后两小时血糖，再决定是否加药。");
    api.script(QStringLiteral("HT001005"),
               history({chatItem("1", question, true), chatItem("1", answer, false, file("/photo/1102.png")),
                        chatItem("2", file("/pic/sheet.png"), true),
                        chatItem("3", file("/voice/mydoctor_1.amr"), false, file("/photo/1102.png"), QStringLiteral("12"))},
                       2));
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    EXPECT_EQ(callerKeys(QStringLiteral("HT001005")), (QStringList{"TX", "id", "page_no", "page_size", "type"}));
    const QVariantMap asked = sent(QStringLiteral("HT001005"));
    // The screen's own type is 1, yet the doctor's history request carries 2.
    EXPECT_EQ(asked.value("type"), 2);
    EXPECT_EQ(asked.value("id"), 1102);
    EXPECT_EQ(asked.value("page_no"), 1);
    EXPECT_EQ(asked.value("page_size"), 20);

    ui::TableView* table = screen->TableList;
    ASSERT_EQ(rows(table), 4);
    // A text row is its measured text plus 95 points for what surrounds it; picture and voice rows
    // have fixed heights of 150 and 120.
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, {0, 1}), chat::measuredText(answer).height() + 95);
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, {0, 2}), 150);
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, {0, 3}), 120);
    EXPECT_EQ(rowTexts(table, 0), (QStringList{QStringLiteral("张晓明"), question, QStringLiteral("2026-12-15 10:02")}));
    EXPECT_EQ(rowTexts(table, 1), (QStringList{QStringLiteral("李慧敏"), answer, QStringLiteral("2026-12-15 10:02")}));
    // The voice row shows its seconds followed by a double quote, so a voice_time of 12 reads 12".
    EXPECT_TRUE(rowTexts(table, 3).contains(QStringLiteral("12\"")));
    EXPECT_FALSE(screen->history_question_button->isHidden());
    // Scrolled to the top, the oldest message starts below the history button lying over the table.
    table->setContentOffset(table->minOffset(), false);
    // Turns the row's top from content into view coordinates: the table's top plus the row's top
    // minus the scroll offset. The result may touch the button's bottom edge but not lie above it.
    EXPECT_GE(table->frame().top() + table->rectForRowAtIndexPath({0, 0}).top() - table->contentOffset().y(),
              screen->history_question_button->frame().bottom());
    settle();
    grab(window(), QStringLiteral("mydoctor_chat"));
    // The patient's own rows keep the default head at the right; the doctor's photo comes in at the left.
    table->scrollToRowAtIndexPath({0, 0}, false);
    ui::ImageView* mine = head(table->cellForRowAtIndexPath({0, 0}));
    ui::ImageView* theirs = head(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(mine && theirs);
    // With a width of 40, the patient's head spans 270 to 310 and the doctor's 10 to 50.
    EXPECT_DOUBLE_EQ(mine->frame().right(), 310);
    EXPECT_DOUBLE_EQ(theirs->frame().left(), 10);
    // The photo arrives some time after the row is drawn, so the pixel is polled until it turns
    // red.
    ASSERT_TRUE(waitUntil([&] { return theirs->image().qimage().pixelColor(20, 20) == QColor(Qt::red); }));

    // The voice message plays from its "content".
    table->scrollToRowAtIndexPath({0, 3}, false);
    ui::Button* voiceButton = nullptr;
    // The voice button is recognised by the seconds on its label.
    for (auto* b : findAll<ui::Button>(table->cellForRowAtIndexPath({0, 3})))
        if (labelWithText(b, QStringLiteral("12\"")))
            voiceButton = b;
    ASSERT_TRUE(voiceButton);
    tap(voiceButton);
    ASSERT_TRUE(waitUntil([&] { return screen->voice->isPlaying(); }));
    // The playing index is the row of the message, here the fourth.
    EXPECT_EQ(screen->voice->playingIndex(), 3);

    // The picture opens full screen; a tap closes it.
    auto pictures = findAll<ui::Button>(table->cellForRowAtIndexPath({0, 2}));
    ASSERT_EQ(pictures.size(), 1u);
    tap(pictures.front());
    ASSERT_TRUE(screen->viewer.isOpen());
    EXPECT_EQ(screen->viewer.image->imageURL(), QUrl(file("/pic/sheet.png")));
    click(screen->viewer.scrollView);
    EXPECT_FALSE(screen->viewer.isOpen());
    settle(Awaiting::ScreensOnly);  // gone from the window

    // The whole conversation: this screen again, read-only; leaving stops the voice.
    tap(screen->history_question_button);
    auto* copy = waitForTop<Screen>();
    // The copy is the same class as the chat below it, so finding a Screen on top is not enough;
    // it must also be a different object.
    ASSERT_TRUE(copy && copy != screen.get());
    EXPECT_FALSE(screen->voice->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT001005")) == 2; }));
    // The chat asks for 20 messages, the copy for up to 10000 in one page.
    EXPECT_EQ(sent(QStringLiteral("HT001005")).value("page_size"), 10000);
    EXPECT_EQ(sent(QStringLiteral("HT001005")).value("id"), 1102);
    EXPECT_TRUE(copy->isHistory());
    EXPECT_EQ(copy->title(), QStringLiteral("李慧敏"));
    // Without an input bar and a history button the copy can neither send nor open a further copy.
    EXPECT_FALSE(copy->input.bar);
    EXPECT_FALSE(copy->history_question_button);
    ASSERT_TRUE(waitUntil([&] { return rows(copy->TableList) == 4; }));
    ui::TableView* all = copy->TableList;
    // The copy's table also takes the 50 points that the input bar fills in the ordinary chat.
    EXPECT_DOUBLE_EQ(all->frame().height(), ui::Window::screenHeight() - 64);
    // Scrolled to the end: the newest message last.
    ASSERT_GT(all->contentSize().height(), all->frame().height());
    ASSERT_TRUE(waitUntil([&] { return all->contentOffset().y() == all->contentSize().height() - all->frame().height(); }));
    settle();
    grab(window(), QStringLiteral("mydoctor_chat_history"));
}

TEST_F(Chat, ALongHistoryIsMeasuredAwayFromTheScreenAndEndsOnItsLastMessage)
{
    QVariantList items;
    // The text length cycles with i % 37, so neighbouring rows differ in height. The rows checked
    // below, 0, 1, 36 and 19999, repeat the phrase 0, 1, 36 and 19 times; 36 is the longest of the
    // cycle.
    for (int i = 0; i < 20000; ++i)
        items << chatItem("1", QStringLiteral("第%1条").arg(i) + QStringLiteral("，血糖偏高").repeated(i % 37), i % 3 == 0);
    api.script(QStringLiteral("HT001005"), history(items));
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    ui::TableView* table = screen->TableList;
    // The rows appear once their heights have been measured, which for 20,000 messages gets a
    // longer limit than usual.
    ASSERT_TRUE(waitUntil([&] { return rows(table) == 20000; }, 30000));
    settle();
    // Every row as tall as its text; cells only for the rows on screen; the last message shown whole.
    for (int r : {0, 1, 36, 19999}) {
        const QString text = items.at(r).toMap().value(QStringLiteral("content")).toString();
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, r}).height(), chat::measuredText(text).height() + 95);
    }
    EXPECT_LE(table->visibleCells().size(), 8u);
    // A cell exists just for rows near the visible part, so a cell for row 19999 shows that the
    // list has scrolled to its end.
    ASSERT_TRUE(waitUntil([&] { return table->cellForRowAtIndexPath({0, 19999}) != nullptr; }));
    // The texts of a row come as sender, content, date; index 1 is the message.
    EXPECT_EQ(rowTexts(table, 19999).value(1), items.last().toMap().value(QStringLiteral("content")).toString());
}

// Thousands of messages, the newest a megabyte: the table takes the heights measured off the
// main thread and asks none of its rows; the bubble shows the text cut, the row keeps it whole.
TEST_F(Chat, AMegabyteMessageIsShownCutAndNoRowIsMeasuredOnTheScreen)
{
    QVariantList items;
    for (int i = 0; i < 5000; ++i)
        items << chatItem("1", QStringLiteral("第%1条，血糖偏高").arg(i), i % 3 == 0);
    // The phrase is five characters of three UTF-8 bytes each, 15 bytes in all. 1048576 / 15 gives
    // 69905 repeats, which is 1048575 bytes or 349525 characters.
    const QString megabyte = QStringLiteral("血糖偏高，").repeated(1024 * 1024 / 15);
    items << chatItem("1", megabyte, false);
    api.script(QStringLiteral("HT001005"), history(items));
    // openChat would create a plain Screen, so this test opens its own subclass, which counts how
    // often row heights are asked for. Both pointers share one object: the fixture's drives it,
    // this one reads the count.
    auto counting = std::make_shared<CountingHeights<Screen>>();
    screen = counting;
    screen->setId(1102);
    screen->setType(1);
    open(screen);
    ui::TableView* table = screen->TableList;
    ASSERT_TRUE(waitUntil([&] { return rows(table) == 5001; }, 30000));
    settle();
    ASSERT_TRUE(waitUntil([&] { return table->cellForRowAtIndexPath({0, 5000}) != nullptr; }));
    EXPECT_LE(counting->asked, 40);  // the rows given cells, not the list
    const QString cut = megabyte.left(lists::kLongestShownText) + QStringLiteral("…");
    EXPECT_EQ(rowTexts(table, 5000).value(1), cut);
    // The height must follow the cut text as well; measured from the whole message, the row would
    // be far taller than its bubble.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 5000}).height(), chat::measuredText(cut).height() + 95);
    EXPECT_EQ(screen->list_data_array.last().toMap().value(QStringLiteral("content")).toString(), megabyte);
}

// Closing a chat of 20,000 messages frees them away from the screen, and so does a newer
// history taking their place after a message is sent.
TEST_F(Chat, AHugeHistoryIsLetGoAwayFromTheScreen)
{
    QVariantList items;
    for (int i = 0; i < 20000; ++i)
        items << chatItem("1", QStringLiteral("第%1条").arg(i), i % 3 == 0);
    api.script(QStringLiteral("HT001005"), history(items));
    api.script(QStringLiteral("HT001004"), ok());
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    ASSERT_TRUE(waitUntil([&] { return rows(screen->TableList) == 20000; }, 30000));
    settle();

    EndWatch watch;
    // The witness is put into the screen's own list and so ends together with it. The thread on
    // which it ends is then the thread that freed the messages.
    const auto witness = [&] { screen->list_data_array.append(watch.witness()); };
    witness();
    screen->input.content->setText(QStringLiteral("好的"));
    // A successful send reloads the history, and the reply replaces the list that holds the
    // witness.
    tap(screen->input.send);
    ASSERT_TRUE(waitUntil([&] { return watch.ended.load(); }, 20000));
    EXPECT_FALSE(watch.onMain.load()) << "the replaced history was freed on the main thread";
    settle();
    // 20000 and not 20001: the witness left with the old list.
    EXPECT_EQ(rows(screen->TableList), 20000);  // the newer history shown whole

    witness();
    tap(screen->navigationItem().leftBarButtonItem());
    settle(Awaiting::ScreensOnly);
    // The test holds the screen too, so leaving it is not enough; the messages can be freed only
    // after this pointer is given up.
    screen.reset();
    ASSERT_TRUE(waitUntil([&] { return watch.ended.load(); }, 20000));
    EXPECT_FALSE(watch.onMain.load()) << "the closed chat was freed on the main thread";
}

// For a team the two requests name the same number differently: reading sends it as team_id,
// writing as id.
TEST_F(Chat, ATeamIsAskedByTeamIdButWrittenToById)
{
    api.script(QStringLiteral("HT001008"), history({chatItem("1", QStringLiteral("大家好"), false)}));
    openChat(9001, 2, QStringLiteral("糖尿病管理团队"), "HT001008");
    EXPECT_EQ(callerKeys(QStringLiteral("HT001008")), (QStringList{"TX", "page_no", "page_size", "team_id", "type"}));
    EXPECT_EQ(sent(QStringLiteral("HT001008")).value("team_id"), 9001);
    EXPECT_EQ(api.count(QStringLiteral("HT001005")), 0);
    EXPECT_TRUE(screen->history_question_button->isHidden());  // a single page
    // With the history button hidden no room is kept for it, and the first row starts at the very
    // top.
    EXPECT_EQ(screen->TableList->rectForRowAtIndexPath({0, 0}).top(), 0);

    screen->input.content->setText(QStringLiteral("请问下次复诊是什么时候？"));
    tap(screen->input.send);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT001004")));
    EXPECT_EQ(callerKeys(QStringLiteral("HT001004")), (QStringList{"TX", "content", "file_count", "id", "msg_type", "type"}));
    const QVariantMap message = sent(QStringLiteral("HT001004"));
    // When sending, type and msg_type travel as strings, while id and file_count are numbers.
    EXPECT_EQ(message.value("type"), QStringLiteral("2"));
    EXPECT_EQ(message.value("id"), 9001);
    EXPECT_EQ(message.value("msg_type"), QStringLiteral("1"));
    EXPECT_EQ(message.value("file_count"), 0);
    EXPECT_EQ(message.value("content"), QStringLiteral("请问下次复诊是什么时候？"));
    // One load from opening the chat and one reload after the message was accepted.
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT001008")) == 2; }));
    EXPECT_TRUE(screen->input.content->text().isEmpty());
}

// Three groups of sends: texts stopped on the screen, texts accepted despite a double tap, and a
// refused text that is tried again. The counts of HT001004 run on through all of them.
TEST_F(Chat, SendChecksAndASendInFlight)
{
    api.script(QStringLiteral("HT001005"), history({}));
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    // An empty input is ignored without a word, spaces alone raise an alert and are cleared, and
    // 501 characters raise an alert but stay, so the patient can shorten them.
    const struct {
        QString text;
        QString alert;  // "" when none
        QString left;   // what the input holds afterwards
    } cases[] = {
        {QString(), QString(), QString()},
        {QStringLiteral("   "), QStringLiteral("不能发送空内容"), QString()},
        {QString(501, QChar(0x597d)), QStringLiteral("发送内容不能超过500字"), QString(501, QChar(0x597d))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(8).toStdString());
        // Forgets the alerts of the case before, so each case is judged by its own.
        ui::Recorder::instance().reset();
        screen->input.content->setText(c.text);
        tap(screen->input.send);
        if (c.alert.isEmpty())
            EXPECT_TRUE(seen().alerts.empty());
        else
            expectCheckAlert(c.alert);
        EXPECT_EQ(screen->input.content->text(), c.left);
    }
    // Gives a wrongly started request time to reach the server before the count is taken.
    settle();
    EXPECT_EQ(api.count(QStringLiteral("HT001004")), 0);

    // Exactly 500 characters go, and so do spaces around a letter, as typed; taps while one
    // is on its way are ignored.
    api.script(QStringLiteral("HT001004"), ok().delayed(300));
    for (const QString& text : {QString(500, QChar(0x597d)), QStringLiteral("  a ")}) {
        const int before = api.count(QStringLiteral("HT001004"));
        const int loads = api.count(QStringLiteral("HT001005"));
        screen->input.content->setText(text);
        tap(screen->input.send);
        // The reply is held back for 300 ms, so this second tap falls while the first message is
        // still on its way.
        tap(screen->input.send);
        // The reload follows the accepted send, so once it is counted a single new HT001004 means
        // that the second tap sent nothing.
        ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT001005")) == loads + 1; }));
        EXPECT_EQ(api.count(QStringLiteral("HT001004")), before + 1);
        EXPECT_EQ(sent(QStringLiteral("HT001004")).value("content"), text);
        EXPECT_TRUE(screen->input.content->text().isEmpty());
    }

    // A failed send keeps the text and lets the next tap through.
    api.script(QStringLiteral("HT001004"), refused(500, QStringLiteral("发送失败")));
    screen->input.content->setText(QStringLiteral("谢谢医生"));
    tap(screen->input.send);
    ASSERT_TRUE(waitUntil([&] { return !screen->sending; }));
    EXPECT_EQ(screen->input.content->text(), QStringLiteral("谢谢医生"));
    tap(screen->input.send);
    // The flag is set within the tap itself, which is what lets an immediate second tap be turned
    // away.
    EXPECT_TRUE(screen->sending);
    ASSERT_TRUE(waitUntil([&] { return !screen->sending; }));
    // Two accepted messages and two refused tries.
    EXPECT_EQ(api.count(QStringLiteral("HT001004")), 4);
}

TEST_F(Chat, APictureGoesUpOffTheMainThreadWithItsExactTextAndAFailureSaysWhy)
{
    api.script(QStringLiteral("HT001008"), history({}));
    openChat(9001, 2, QStringLiteral("糖尿病管理团队"), "HT001008");
    // Both are atomic because the server's handler uses them while the test goes on polling on its
    // own thread.
    std::atomic<bool> release = false;
    std::atomic<int> uploads = 0;
    api.script(QStringLiteral("HT001004"), [&](const LoopbackApi::Request&) {
        ++uploads;
        // Holds the reply until the test releases it, but for no more than 2000 × 5 ms, about 10
        // seconds, so a failed check can't block the server for good.
        for (int i = 0; i < 2000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ok();
    });
    tap(screen->input.add);
    settle();
    grab(window(), QStringLiteral("mydoctor_chat_add_panel"));
    pick(Qt::darkCyan);
    // The upload is held at the server while the screen goes on.
    ASSERT_TRUE(waitUntil([&] { return uploads == 1; }));
    EXPECT_TRUE(screen->uploading);
    ASSERT_FALSE(seen().notices.empty());
    EXPECT_EQ(seen().notices.back().title, QStringLiteral("数据加载中..."));
    pick(Qt::darkRed);  // a second picture while the first goes up
    ASSERT_TRUE(turn());
    // The first turn runs what the pick queued, the second what that work may have queued in its
    // turn. Only then is the first upload released, so a second one would have had its chance to
    // start.
    ASSERT_TRUE(turn());
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !screen->uploading; }));
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT001008")) == 2; }));
    EXPECT_EQ(uploads, 1);

    const auto upload = api.last(QStringLiteral("HT001004"));
    ASSERT_TRUE(upload && upload->part("requestData") && upload->part("attachment_1"));
    // The bytes are compared as text, not as parsed JSON, so the order of the keys and the kind of
    // each value count too: id is a number, type and msg_type are strings. The version is the one
    // part filled in at run time.
    EXPECT_EQ(QString::fromUtf8(upload->part("requestData")->bytes),
              QStringLiteral(R"({"TX":"HT001004","T":"3","V":"%1","S":"session-1","id":9001,"type":"2",)"
                             R"("msg_type":"2","content":"","file_count":1})")
                  .arg(Settings::bundleVersion()));
    EXPECT_TRUE(seen().alerts.empty());
    settle();
    EXPECT_DOUBLE_EQ(screen->input.bar->frame().bottom(), ui::Window::screenHeight() - 64);  // back at rest

    api.script(QStringLiteral("HT001004"), refused(500, QStringLiteral("图片上传失败，请重试")));
    pick(Qt::darkCyan);
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("图片上传失败，请重试")});
    settle();
    // Still the load from opening and the reload after the first picture; a refused upload adds
    // none.
    EXPECT_EQ(api.count(QStringLiteral("HT001008")), 2);  // not reloaded

    // No reply at all: after the upload's own alerts, the chat's "提示" with nothing to quote.
    while (topAlert())
        tapAlertButton(0);
    // The refused upload's alert is forgotten here, so the three awaited below belong to the
    // upload without a usable reply.
    ui::Recorder::instance().reset();
    api.script(QStringLiteral("HT001004"), LoopbackApi::Reply::raw("busy", 503));
    pick(Qt::darkCyan);
    ASSERT_TRUE(waitUntil([] { return alertMessages().size() == 3; }));
    EXPECT_EQ(alertMessages(), (QStringList{QStringLiteral("请求超时"), QStringLiteral("请求错误"), QString()}));
    EXPECT_EQ(seen().alerts.back().title, QStringLiteral("提示"));
    settle();
    EXPECT_EQ(api.count(QStringLiteral("HT001008")), 2);
}

// Follows the bar through its positions: at rest, above the add panel, above the keyboard and back
// at rest. The table's height is checked along with it, since the list has to end where the bar
// begins.
TEST_F(Chat, TheInputBarRidesTheKeyboardAndTheAddPanelOffersWhatThereIs)
{
    api.script(QStringLiteral("HT001005"), history({}));
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    // The lower edge of the screen's content; the positions below are counted up from it.
    const double bottom = ui::Window::screenHeight() - 64;
    EXPECT_DOUBLE_EQ(screen->input.bar->frame().top(), bottom - 50);
    EXPECT_DOUBLE_EQ(screen->TableList->frame().height(), bottom - 50);

    tap(screen->input.add);
    settle();
    EXPECT_DOUBLE_EQ(screen->input.panel->frame().top(), bottom - 90);
    // The panel is 90 high and the bar 50, so the bar's top lies 140 above the edge.
    EXPECT_DOUBLE_EQ(screen->input.bar->frame().top(), bottom - 140);
    // No camera and no photo library here: each says so.
    const auto choices = findAll<ui::Button>(screen->input.panel);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_TRUE(labelWithText(screen->input.panel, QStringLiteral("照片")));
    EXPECT_TRUE(labelWithText(screen->input.panel, QStringLiteral("图片")));
    tap(choices[0]);
    tapAlertButton(0);  // the alert covers the panel until answered
    tap(choices[1]);
    tapAlertButton(0);
    EXPECT_EQ(alertMessages(), (QStringList{QStringLiteral("设备无摄像头或者摄像头不可用"), QStringLiteral("访问图片库错误")}));

    // Reports a keyboard 216 high directly to the screen. The panel must leave for below the edge,
    // and the bar stands on the keyboard instead, at 216 + 50.
    screen->keyboardWillShow(216);
    settle();
    EXPECT_DOUBLE_EQ(screen->input.panel->frame().top(), bottom);
    EXPECT_DOUBLE_EQ(screen->input.bar->frame().top(), bottom - 216 - 50);
    EXPECT_DOUBLE_EQ(screen->TableList->frame().height(), bottom - 216 - 50);
    screen->input.content->becomeFirstResponder();
    // The newline acts as the return key: it ends the editing, and the text keeps just the two
    // characters before it.
    screen->input.content->typeText(QStringLiteral("好的\n"));
    settle();
    EXPECT_FALSE(screen->input.content->isFirstResponder());
    EXPECT_EQ(screen->input.content->text(), QStringLiteral("好的"));
    EXPECT_DOUBLE_EQ(screen->input.bar->frame().top(), bottom - 50);
}

// The list is scrolled once the bar has arrived, so the last message stands right above it.
TEST_F(Chat, TheAddPanelOpensOnTheLastMessage)
{
    QVariantList items;
    for (int i = 0; i < 12; ++i)
        items << chatItem("1", QStringLiteral("第%1条消息").arg(i + 1), i % 2 == 0);
    api.script(QStringLiteral("HT001005"), history(items));
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    // Worked out afresh on each call, because the panel makes the table 90 shorter and so moves
    // the end offset 90 further down.
    const auto atEnd = [&] {
        return screen->TableList->contentSize().height() - screen->TableList->frame().height();
    };
    // The list must be longer than the table; otherwise the offset would be 0 before and after,
    // and the checks would prove nothing.
    ASSERT_GT(atEnd(), 0);
    EXPECT_DOUBLE_EQ(screen->TableList->contentOffset().y(), atEnd());
    tap(screen->input.add);
    settle();
    EXPECT_DOUBLE_EQ(screen->TableList->frame().bottom(), ui::Window::screenHeight() - 64 - 140);
    EXPECT_DOUBLE_EQ(screen->TableList->contentOffset().y(), atEnd());
}

TEST_F(Chat, HolesInARepliesPictureWithoutBytesAndAnEmptyList)
{
    // Each key stays in the message but holds null, which is a different case from a missing key.
    QVariantMap holes = chatItem("1", QStringLiteral("x"), false);
    for (const char* key : {"msg_type", "is_me", "sender_name", "sender_photo", "content", "voice_time", "date"})
        holes.insert(QLatin1String(key), QVariant::fromValue(nullptr));
    // Here msg_type stays "3", so the row is still drawn as voice, with neither an address nor a
    // length.
    QVariantMap nullVoice = chatItem("3", QString(), false);
    nullVoice.insert(QStringLiteral("content"), QVariant::fromValue(nullptr));
    nullVoice.insert(QStringLiteral("voice_time"), QVariant::fromValue(nullptr));
    int loads = 0;
    api.script(QStringLiteral("HT001005"), [&](const LoopbackApi::Request&) {
        // The first load gets the list with holes, later ones an empty list, which the end of the
        // test uses.
        if (++loads > 1)
            return history({});
        // The second entry is null itself instead of a message; it still takes a row, which makes
        // four. The page count is null too and must not bring up the history button.
        return ok({{QStringLiteral("list"), QVariantList{holes, QVariant::fromValue(nullptr), nullVoice,
                                                         chatItem("2", file("/pic/none.png"), false)}},
                   {QStringLiteral("page_count"), QVariant::fromValue(nullptr)}});
    });
    openChat(1102, 1, QStringLiteral("李慧敏"), "HT001005");
    ASSERT_EQ(rows(screen->TableList), 4);
    EXPECT_TRUE(screen->history_question_button->isHidden());
    for (int i = 0; i < 4; ++i)
        rowTexts(screen->TableList, i);  // every row draws
    // With no seconds to show, the voice label is the bare quote mark.
    EXPECT_TRUE(rowTexts(screen->TableList, 2).contains(QStringLiteral("\"")));

    // A picture whose address gives no bytes: the viewer keeps the default picture.
    screen->TableList->scrollToRowAtIndexPath({0, 3}, false);
    auto pictures = findAll<ui::Button>(screen->TableList->cellForRowAtIndexPath({0, 3}));
    ASSERT_EQ(pictures.size(), 1u);
    tap(pictures.front());
    ASSERT_TRUE(screen->viewer.isOpen());
    // Joins the viewer's fetch (or follows it): once it is done, so is the viewer's.
    auto fetched = std::make_shared<bool>(false);
    ui::ImageCache::load(QUrl(file("/pic/none.png")), [fetched](const ui::Image&) { *fetched = true; });
    ASSERT_TRUE(waitUntil([fetched] { return *fetched; }));
    EXPECT_EQ(screen->viewer.image->image().qimage(), ui::Image::named(QStringLiteral("expert_online_default_pic.png")).qimage());
    grab(window(), QStringLiteral("mydoctor_chat_picture"));
    click(screen->viewer.scrollView);
    EXPECT_FALSE(screen->viewer.isOpen());

    // Loads the history again. The reply is now empty, and the four old rows must go rather than
    // stay on screen.
    screen->detailPost();
    ASSERT_TRUE(waitUntil([&] { return rows(screen->TableList) == 0; }));
}

}  // namespace
}  // namespace mydoctor_test
