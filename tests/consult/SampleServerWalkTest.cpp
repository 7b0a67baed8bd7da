// A person on the sample api server (in-process) asks 王建国 of 内科 a question with a picture
// and finds it under "进行中" in the question records.
#include "ConsultTestSupport.h"

#include "support/SampleApi.h"

#include "account/PersonLoginController.h"
#include "consult/AskQuestion.h"
#include "consult/ExpertOnlineDoctorDetail.h"
#include "consult/ExpertOnlineDoctorList.h"
#include "consult/ExpertOnlineFacultyList.h"
#include "consult/ExpertsOnlineViewController.h"
#include "consult/OnlineAsk.h"
#include "consult/QuestionOnlineHistory.h"
#include "consult/QuestionOnlineHistoryList.h"
#include "consult/ExpertOnlinComment.h"
#include "consult/QuestionMineInfoUpload.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "media/AudioPlayer.h"
#include "core/Globals.h"

#include "ui/ClassRegistry.h"
#include "ui/Spinner.h"

#include <QWheelEvent>

namespace consult_test {
namespace {

// The mouse wheel rolled up by that many points, as a touchpad sends it.
void wheelUpBy(QWidget* w, double points)
{
    // Already at the top: there is nothing to roll back, and the fixed angle below would still
    // describe a turn of the wheel.
    if (points <= 0)
        return;
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // The pixel delta carries the exact distance, positive for up, while the angle is that of a
    // single wheel notch. The event is sent directly, so it has been handled when the function
    // returns.
    QWheelEvent roll(at, w->mapToGlobal(at), QPoint(0, qRound(points)), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &roll);
}

// Built on the plain test class and not on ConsultTest: replies come from the sample server and
// depend on what earlier steps sent to it, instead of being scripted one by one.
class SampleWalk : public ::testing::Test {
protected:
    SampleApi sample;
    std::shared_ptr<ui::NavigationController> nav;

    // The bars as the app colours them at launch.
    static void SetUpTestSuite()
    {
        // The background belongs to all navigation bars in the process, so it is set once for the
        // suite and taken back afterwards to leave other suites unaffected.
        ui::NavigationBar::setAppearanceBackgroundImage(GeneralClass::CreateImageWithColor(QColor(0, 63, 152)));
    }
    static void TearDownTestSuite() { ui::NavigationBar::setAppearanceBackgroundImage(ui::Image()); }

    void SetUp() override
    {
        // start() returns an error text, empty when the server is up. A failure here keeps the
        // test body from running.
        ASSERT_EQ(sample.start(), QString());
    }

    void TearDown() override
    {
        // An unused picture must not reach the next test. The screens are closed while the server
        // still runs, and the server is stopped last.
        chat::setNextPick(std::nullopt);
        closeAllScreens();
        sample.stop();
    }

    void signInAsSamplePatient();

    // Waits until a screen of type T is on top, has slid fully into place and no spinner is left,
    // then returns it. If another screen is on top after the wait the result is null, so callers
    // check it. The navigation owns the screen; the pointer is good only while the screen stays on
    // the stack.
    template <typename T>
    T* top()
    {
        waitUntil([this] {
            auto* t = dynamic_cast<T*>(nav->topViewController().get());
            return t && t->view()->frame().left() == 0 && ui::Spinner::onScreenCount() == 0;
        });
        settle();
        return dynamic_cast<T*>(nav->topViewController().get());
    }
};

void SampleWalk::signInAsSamplePatient()
{
    auto login = std::make_shared<PersonLoginController>();
    nav = showScreen(std::make_shared<HomeStandIn>());
    nav->pushViewController(login, false);
    settle();
    type(login->Phone, QStringLiteral("13800138000"));
    type(login->Password, QStringLiteral("lanyi123"));
    tap(login->LoginButton);
    // The reply sets the global loginFlag. The login page then leaves by itself, which brings the
    // stack back to one screen.
    ASSERT_TRUE(waitUntil([] { return loginFlag; }, 8000));
    waitUntil([this] { return nav->viewControllers().size() == 1; });
}

TEST_F(SampleWalk, AskAQuestionWithAPictureAndFindItInProgress)
{
    signInAsSamplePatient();
    if (HasFatalFailure())
        return;

    // The home module opens the departments by name.
    const ui::ClassFactory make = ui::classFromString(QStringLiteral("ExpertOnlineFacultyList"));
    // Empty when no class is registered under that name, and calling it would then fail.
    ASSERT_TRUE(make);
    nav->pushViewController(make(), false);
    auto* depts = top<ExpertOnlineFacultyList>();
    ASSERT_TRUE(depts);
    ASSERT_TRUE(waitUntil([&] { return rows(depts->TableList) > 0; }));
    EXPECT_EQ(firstTexts(depts->TableList).value(0), QStringLiteral("内科"));
    tapRow(depts->TableList, {0, 0});

    auto* doctors = top<ExpertOnlineDoctorList>();
    ASSERT_TRUE(doctors);
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableList) > 0; }));
    EXPECT_EQ(rowTexts(doctors->TableList, 0).value(0), QStringLiteral("王建国"));
    grab(window(), QStringLiteral("consult_walk_doctors"));
    tapRow(doctors->TableList, {0, 0});

    auto* page = top<ExpertsOnlineViewController>();
    ASSERT_TRUE(page);
    // The profile is filled in after the page appears, so both the tab's controller and its rows
    // are waited for.
    ASSERT_TRUE(waitUntil([&] { return page->expertOnline && rows(page->expertOnline->TableList) > 4; }));
    grab(window(), QStringLiteral("consult_walk_profile"));
    tap(page->tabs.buttons[1]);
    // The second tab is made when it is chosen, and its button may come later still; both must
    // exist before the tap below.
    ASSERT_TRUE(waitUntil([&] { return page->onlineAsk && page->onlineAsk->askButton; }));
    settle();
    grab(window(), QStringLiteral("consult_walk_questions"));
    tap(page->onlineAsk->askButton);

    auto* ask = top<AskQuestion>();
    ASSERT_TRUE(ask);
    // The terms are agreed to before anything is submitted.
    tap(ask->agreeButton);
    ask->testview->typeText(QStringLiteral("最近两周晚上咳嗽，有少量白痰，需要做什么检查？"));
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(QColor(220, 200, 180));
    // Laid ready before choose(), which takes this picture in place of one picked by hand.
    chat::setNextPick(ui::Image(img));
    ask->choose(chat::PictureSource::PhotoLibrary);
    // Choosing uploads the picture, and its address joins pic_array when the server has answered.
    // Submitting earlier would send the question without it.
    ASSERT_TRUE(waitUntil([&] { return ask->pic_array.size() == 1; }, 8000));
    EXPECT_TRUE(ask->pic_array[0].contains(QStringLiteral("/uploads/")));
    grab(window(), QStringLiteral("consult_walk_ask"));
    tap(ask->submitButton);
    ASSERT_TRUE(waitUntil([] { return !seen().alerts.empty(); }, 8000));
    EXPECT_EQ(seen().alerts.back().message,
              QStringLiteral("您的提问已提交，请耐心等待医生回复。您可以在“个人中心－我的提问记录”中找到本次提问记录"));
    tapAlertButton(0);
    // The question page is taken off without animation, which uncovers the doctor's page that was
    // left on its second tab.
    nav->popViewControllerAnimated(false);

    page = top<ExpertsOnlineViewController>();
    ASSERT_TRUE(page);
    tap(page->my_button_);
    auto* records = top<QuestionOnlineHistory>();
    ASSERT_TRUE(records);
    ASSERT_TRUE(waitUntil([&] { return records->list && rows(records->list->TableList) > 0; }));
    // The newest record comes first. As the question cost no points the row has four texts: name
    // with content, "义诊", the time and the status.
    const QStringList row = rowTexts(records->list->TableList, 0);
    EXPECT_EQ(row.value(0), QStringLiteral("王建国 | 最近两周晚上咳嗽，有少量白痰，需要做什么检查？"));
    EXPECT_EQ(row.value(1), QStringLiteral("义诊"));
    EXPECT_EQ(row.value(3), QStringLiteral("待回复"));
    settle();
    grab(window(), QStringLiteral("consult_walk_records"));
}

TEST_F(SampleWalk, AThreadWithVoiceASentTextThenClosedAndRated)
{
    signInAsSamplePatient();
    if (HasFatalFailure())
        return;
    // A static setting, shared by every player in the process, so the end of the test puts it
    // back.
    media::AudioPlayer::setSilentOnly(true);
    auto thread = std::make_shared<QuestionMineInfoUpload>();
    thread->setId(7001);
    thread->setFlag(1);
    thread->setTitle(QStringLiteral("我的提问"));
    nav->pushViewController(thread, false);
    ASSERT_TRUE(waitUntil([&] { return thread->content && rows(thread->TableList) == 8; }, 8000));

    // The first voice reply (row 3 of the thread) plays.
    ui::Button* voiceButton = nullptr;
    // The buttons in the thread carry their row number as tag, which tells the voice button of row
    // 3 from any others in the cell.
    for (auto* b : findAll<ui::Button>(thread->TableList->cellForRowAtIndexPath({0, 3})))
        if (b->tag() == 3)
            voiceButton = b;
    ASSERT_TRUE(voiceButton);
    settle();  // the thread has scrolled to its end
    scrollIntoView(voiceButton);
    tap(voiceButton);
    ASSERT_TRUE(waitUntil([&] { return thread->voice->isPlaying(); }, 8000));
    grab(window(), QStringLiteral("consult_walk_thread_voice"));
    thread->voice->stop();

    thread->content->setText(QStringLiteral("好的，我先记录一周血压。"));
    tap(thread->sendButton);
    // The sent text becomes the ninth row, at index 8, below the eight that were loaded.
    ASSERT_TRUE(waitUntil([&] { return rows(thread->TableList) == 9; }, 8000));
    EXPECT_EQ(rowTexts(thread->TableList, 8).value(0), QStringLiteral("好的，我先记录一周血压。"));

    thread->close_question_action();
    // Closing asks first; the alert's first button confirms it, and the rating page then opens for
    // the same thread.
    tapAlertButton(0);
    auto* rating = top<ExpertOnlinComment>();
    ASSERT_TRUE(rating);
    // The rating page loads the thread anew from the server, including the text sent a moment ago.
    ASSERT_TRUE(waitUntil([&] { return rows(rating->TableList) == 9; }, 8000));
    // The stars count from 0, so this one gives a score of 4.
    tap(rating->stars[3]);
    rating->testview->typeText(QStringLiteral("王医生讲得很清楚，谢谢！"));
    tap(rating->commentButton);
    ASSERT_TRUE(waitUntil([] { return alertMessages().contains(QStringLiteral("谢谢你的评论")); }, 8000));
    grab(window(), QStringLiteral("consult_walk_rated"));
    media::AudioPlayer::setSilentOnly(false);
}

// 7001 grows to 107 messages: the live thread shows its newest 100 below the history row, and
// once closed, the rating page shows the newest 20 and a pull-down puts each older page above.
TEST_F(SampleWalk, ALongThreadShowsItsNewestMessagesAndPagesOlderOnesAboveThem)
{
    signInAsSamplePatient();
    if (HasFatalFailure())
        return;
    // Padded to three digits, as in 消息001, so that all the numbers have the same width.
    auto numbered = [](int n) { return QStringLiteral("消息%1").arg(n, 3, 10, QLatin1Char('0')); };
    for (int n = 1; n <= 100; ++n) {
        bool sent = false;
        // Sent straight to the server without a screen. Each message is waited for before the
        // next, which fixes their order in the thread and keeps the captured local variable alive
        // until its callback has run.
        OKVNetRequest::request()->setOKVPostDict({{QStringLiteral("TX"), QStringLiteral("HT002008")},
                                                  {QStringLiteral("id"), 7001},
                                                  {QStringLiteral("type"), QStringLiteral("00")},
                                                  {QStringLiteral("content"), numbered(n)}},
                                                 okv::Quiet, [&](const QVariantMap&) { sent = true; });
        ASSERT_TRUE(waitUntil([&] { return sent; })) << n;
    }

    auto thread = std::make_shared<QuestionMineInfoUpload>();
    thread->setId(7001);
    thread->setFlag(1);
    thread->setTitle(QStringLiteral("我的提问"));
    nav->pushViewController(thread, false);
    // The history row, the question, then the newest 100 messages, the last one sent at the end.
    ASSERT_TRUE(waitUntil([&] { return rows(thread->TableList) == 102; }, 8000));
    // Rows 0 and 1 are the history row and the question, so message n stands in row n + 1. The
    // seven older messages of the thread are not among the 100 shown.
    EXPECT_EQ(rowTexts(thread->TableList, 2).value(0), numbered(1));
    EXPECT_EQ(rowTexts(thread->TableList, 101).value(0), numbered(100));

    click(thread->navigationItem().rightBarButtonItem()->customView());
    tapAlertButton(0);
    auto* rating = top<ExpertOnlinComment>();
    ASSERT_TRUE(rating);
    // One page of 20, messages 81 to 100. The question is not there yet, since older pages remain.
    ASSERT_TRUE(waitUntil([&] { return rows(rating->TableList) == 20; }, 8000));
    EXPECT_EQ(rowTexts(rating->TableList, 0).value(0), numbered(81));
    EXPECT_EQ(rowTexts(rating->TableList, 19).value(0), numbered(100));
    grab(window(), QStringLiteral("consult_walk_rating_newest"));

    // Five pulls bring the five older pages, the question with the oldest.
    for (int pulled = 1; pulled <= 5; ++pulled) {
        const int before = rows(rating->TableList);
        // Older messages put in above can leave the table scrolled away from its top, and only a
        // pull that starts at the top loads the next page.
        wheelUpBy(rating->TableList, rating->TableList->contentOffset().y());  // back to the top
        drag(rating->TableList, QPointF(160, 20), QPointF(160, 200));
        // Waits for growth and not for a fixed number, because the last page is a short one: 107
        // messages are five pages of 20 and one of 7.
        ASSERT_TRUE(waitUntil([&] { return rows(rating->TableList) > before; }, 8000)) << pulled;
        settle();
    }
    // The 107 messages and the question.
    ASSERT_EQ(rows(rating->TableList), 108);
    ASSERT_TRUE(rating->headIsIn());
    QStringList mine;
    // Row 0 is the question and rows 1 to 7 are the messages the thread had before, so the
    // numbered ones fill rows 8 to 107. Comparing the whole list shows that no page was lost,
    // doubled or put in the wrong place.
    for (int row = 8; row < 108; ++row)
        mine << rowTexts(rating->TableList, row).value(0);
    QStringList expected;
    for (int n = 1; n <= 100; ++n)
        expected << numbered(n);
    EXPECT_EQ(mine, expected);
    qint64 time = 0;
    // The first entry is the question and is left out. Equal times are allowed, as several
    // messages may be sent within one second.
    for (const QVariant& v : rating->list_data_array.mid(1)) {
        const qint64 t = v.toMap().value(QStringLiteral("time")).toLongLong();
        EXPECT_GE(t, time);
        time = t;
    }
}

}  // namespace
}  // namespace consult_test
