// A person on the sample api server (in-process) pairs with 王建国 by scanning his QR picture,
// writes to him, reads 李秀英's chat with its picture and voice, and opens a treatment record.
#include "consult/ConsultTestSupport.h"

#include "support/SampleApi.h"

#include "account/PersonLoginController.h"
#include "mydoctor/MyDoctorAlreadyController.h"
#include "mydoctor/MyDoctorInviteViewController.h"
#include "mydoctor/MyDoctorOperationDetailController.h"
#include "mydoctor/MyDoctorPatientOnlineConsultationViewController.h"
#include "mydoctor/MyDoctorSubmitController.h"

#include "media/AudioPlayer.h"
#include "media/BarcodeReaderController.h"
#include "media/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/Spinner.h"

#include <QTemporaryDir>

#include <algorithm>

namespace mydoctor_test {
namespace {

using namespace consult_test;
using lanyi::server::ReviewNever;
using Chat = MyDoctorPatientOnlineConsultationViewController;

// Drives the doctor screens against a running server, so what one step does is what the next one
// sees: an application adds a tile, a restart gets it accepted, and opening a chat or a record
// clears its dot. Each test starts from a fresh state folder and a real sign-in, then moves
// through openGrid, openChat and backToGrid, which wait for requests to finish before returning.
// The steps inside a test therefore depend on their order and cannot be shuffled.
class MyDoctorWalk : public ConsultTest {
protected:
    // Declared before the server, so it is destroyed after it and the folder outlives whatever the
    // server still holds.
    QTemporaryDir state;
    SampleApi sample;
    std::shared_ptr<MyDoctorAlreadyController> grid;

    void SetUp() override
    {
        ConsultTest::SetUp();
        media::AudioPlayer::setSilentOnly(true);
        // With reviews never happening, the application stays pending until a test restarts the
        // server with another setting.
        startServer(ReviewNever);
        // An ASSERT that fails inside startServer only leaves that function, so the failure has to
        // be checked here before signing in to a server that may not be up.
        if (!HasFatalFailure())
            signInAsSamplePatient();
    }

    void TearDown() override
    {
        // The next pick and the silent switch are static and would carry over into later tests.
        media::ImagePicker::clearNextPick();
        media::AudioPlayer::setSilentOnly(false);
        // Screens go before the server, so none of them is left talking to one that has stopped.
        closeAllScreens();
        sample.stop();
    }

    // The server on its state folder; a restart keeps the port, the sessions and the pairings.
    void startServer(qint64 reviewSeconds)
    {
        lanyi::server::ServerOptions options;
        // The same folder on every call is what lets a second start pick up the pairings and
        // sessions of the first.
        options.stateDir = state.path();
        options.reviewSeconds = reviewSeconds;
        ASSERT_EQ(sample.start(options), QString());
    }

    void signInAsSamplePatient()
    {
        auto login = std::make_shared<PersonLoginController>();
        open(login);
        type(login->Phone, QStringLiteral("13800138000"));
        type(login->Password, QStringLiteral("lanyi123"));
        tap(login->LoginButton);
        ASSERT_TRUE(waitUntil([] { return loginFlag; }, 8000));
        // The login screen has to leave the stack before a test pushes its own; one controller,
        // the root, remains.
        waitUntil([this] { return nav->viewControllers().size() == 1; });
    }

    // The screen on top once it has slid in and its request has come back.
    template <typename T>
    T* top()
    {
        // Null when no such screen comes to the top, which is why callers assert the result before
        // using it.
        T* screen = waitForTop<T>();
        waitUntil([] { return ui::Spinner::onScreenCount() == 0; });
        settle();
        return screen;
    }

    // "我的医生" as the health-records menu opens it, its tiles shown.
    void openGrid(int tiles)
    {
        // Built from its class name, so the walk also fails if the name is not registered. The
        // factory is checked before it is called.
        const ui::ClassFactory make = ui::classFromString(QStringLiteral("MyDoctorAlreadyController"));
        ASSERT_TRUE(make);
        grid = std::dynamic_pointer_cast<MyDoctorAlreadyController>(make());
        ASSERT_TRUE(grid);
        nav->pushViewController(grid, false);
        ASSERT_TRUE(top<MyDoctorAlreadyController>());
        // The count covers doctors and teams but not the add tile, which is drawn after them.
        ASSERT_TRUE(waitUntil([&] { return grid->myDoctorArray.size() == tiles; }));
        settle();
    }

    void backToGrid(int tiles)
    {
        // Pops a single screen, so the caller must be directly above the grid; from the history
        // page one more pop is needed first.
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(top<MyDoctorAlreadyController>());
        ASSERT_TRUE(waitUntil([&] { return grid->myDoctorArray.size() == tiles; }));
        settle();
    }

    // Tiles carry the tag 100 plus their position, and the add tile takes the next one. With three
    // doctors tile(3), tag 103, is the add tile; once a fourth is listed, the same index is that
    // doctor. Null when no such tile is shown.
    ui::Button* tile(int index) const
    {
        for (auto* b : findAll<ui::Button>(grid->scrollView))
            if (b->tag() == 100 + index && isShown(b))
                return b;
        return nullptr;
    }

    // The texts lying on a tile, and whether its red dot shows.
    QStringList textsOn(int index) const
    {
        // Labels are matched to a tile by lying wholly inside its frame, not by parentage, so both
        // frames must be in the same coordinates.
        QStringList out;
        if (ui::Button* t = tile(index))
            for (auto* l : findAll<ui::Label>(grid->scrollView))
                if (isShown(l) && t->frame().contains(l->frame()) && !l->text().isEmpty())
                    out << l->text();
        return out;
    }
    bool dotOn(int index) const
    {
        // Uses the same frame test as textsOn: a visible image view that lies within the tile
        // counts as the dot.
        ui::Button* t = tile(index);
        for (auto* d : findAll<ui::ImageView>(grid->scrollView))
            if (t && isShown(d) && t->frame().contains(d->frame()))
                return true;
        return false;
    }

    Chat* openChat(int index, int rowCount)
    {
        tap(tile(index));
        auto* chat = top<Chat>();
        // A wait that runs out does not fail here; a caller that depends on the row count asserts
        // it itself.
        if (chat)
            waitUntil([&] { return rows(chat->TableList) == rowCount; }, 8000);
        return chat;
    }
};

// Runs in four stages: apply by QR code, see the application pending, have it accepted through a
// restart, then chat with the new doctor and with an existing one. The grid's indexes shift once
// the application adds a tile.
TEST_F(MyDoctorWalk, PairByScanningTheSampleQrThenChat)
{
    openGrid(3);
    EXPECT_EQ(textsOn(0), QStringList{"李秀英"});
    EXPECT_TRUE(dotOn(0));
    EXPECT_EQ(textsOn(1), QStringList{"糖尿病管理团队"});
    EXPECT_FALSE(dotOn(1));
    EXPECT_EQ(textsOn(2), (QStringList{"陈志强", "(拒绝结对)"}));
    ASSERT_TRUE(tile(3));
    grab(window(), QStringLiteral("mydoctor_walk_1_grid"));

    // The add tile: the doctors who invite patients, then the code reader over the sample picture.
    tap(tile(3));
    auto* hub = top<MyDoctorInviteViewController>();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(waitUntil([&] { return rows(hub->TableView) == 6; }));
    EXPECT_EQ(rowTexts(hub->TableView, 0), (QStringList{"王建国", "内科"}));
    settle();
    grab(window(), QStringLiteral("mydoctor_walk_2_hub"));
    tap(hub->scanButton);
    media::BarcodeReaderController* reader = nullptr;
    // The reader is presented over the stack, not pushed onto it, so top() would not find it. Each
    // poll looks it up again and also waits until it is visible.
    ASSERT_TRUE(waitUntil([&] {
        reader = dynamic_cast<media::BarcodeReaderController*>(nav->presentedViewController().get());
        return reader && reader->isVisible();
    }));
    settle(Awaiting::ScreensOnly);
    grab(window(), QStringLiteral("mydoctor_walk_2_reader"));
    const QImage qr(lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/consult/invite_qr_1101.png"));
    // QImage reports a failed load only by being null; checking now keeps a missing picture from
    // looking like a code that could not be read.
    ASSERT_FALSE(qr.isNull());
    // Set before the tap, because this picture stands in for the choice a person would make in the
    // picker.
    media::ImagePicker::setNextPick(ui::Image(qr));
    tap(reader->chooseButton());

    auto* submit = top<MyDoctorSubmitController>();
    ASSERT_TRUE(submit);
    // The code was never typed: it has to come out of the picture and reach the form.
    EXPECT_EQ(submit->InCode(), QStringLiteral("LYDOC-1101-8F3K"));
    submit->TextView->typeText(QStringLiteral("高血压三年，想请王医生长期随访用药。"));
    settle();
    grab(window(), QStringLiteral("mydoctor_walk_2_apply"));
    tap(submit->submitButton);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }, 8000));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("申请已提交，请等待医生审核。"));
    grab(window(), QStringLiteral("mydoctor_walk_2_applied"));
    tapAlertButton(0);
    // Comparing pointers shows that closing the alert returned to the same hub and did not open a
    // second one.
    ASSERT_EQ(top<MyDoctorInviteViewController>(), hub);

    // Back on the grid: under review, the tile cannot be tapped.
    backToGrid(4);
    EXPECT_EQ(textsOn(3), (QStringList{"王建国", "(正在审核)"}));
    EXPECT_FALSE(tile(3)->isEnabled());
    grab(window(), QStringLiteral("mydoctor_walk_2_pending"));

    // The doctor accepts (the server again, now reviewing at once); the person comes back later.
    startServer(0);
    ASSERT_FALSE(HasFatalFailure());
    // The old grid is popped so that openGrid can push a new one, which loads the list from the
    // restarted server.
    nav->popViewControllerAnimated(false);
    settle(Awaiting::ScreensOnly);
    openGrid(4);
    EXPECT_EQ(textsOn(3), QStringList{"王建国"});
    EXPECT_TRUE(tile(3)->isEnabled());
    grab(window(), QStringLiteral("mydoctor_walk_2_paired"));

    // A first message to 王建国.
    Chat* chat = openChat(3, 0);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), QStringLiteral("王建国"));
    const QString hello = QStringLiteral("王医生您好，我是张晓明，最近早上血压在145/95左右，需要调整药量吗？");
    chat->input.content->setText(hello);
    tap(chat->input.send);
    ASSERT_TRUE(waitUntil([&] { return rows(chat->TableList) == 1; }, 8000));
    // The message is the second text in its row; value(1) yields an empty string if there are
    // fewer, so the check fails without going out of range.
    EXPECT_EQ(rowTexts(chat->TableList, 0).value(1), hello);
    settle();
    grab(window(), QStringLiteral("mydoctor_walk_3_sent"));
    backToGrid(4);

    // 李秀英's chat: both sides, pictures and the voice message; reading it clears the dot.
    chat = openChat(0, 20);
    ASSERT_TRUE(chat);
    ASSERT_EQ(rows(chat->TableList), 20);
    EXPECT_FALSE(chat->history_question_button->isHidden());
    QStringList senders;
    int pictureRow = -1, voiceRow = -1;
    for (int i = 0; i < 20; ++i) {
        const QVariantMap item = chat->list_data_array.value(i).toMap();
        senders << item.value(QStringLiteral("sender_name")).toString();
        const QString kind = item.value(QStringLiteral("msg_type")).toString();
        // Keeps the last picture before the first voice message. Kinds 2, 1, 2, 3, 2 would give
        // pictureRow 2 and voiceRow 3: the final picture is passed over because a voice row is
        // already known.
        if (kind == QLatin1String("3"))
            voiceRow = i;
        else if (kind == QLatin1String("2") && voiceRow < 0)
            pictureRow = i;
    }
    EXPECT_TRUE(senders.contains(QStringLiteral("张晓明")) && senders.contains(QStringLiteral("李秀英")));
    ASSERT_GE(pictureRow, 0);
    // Since pictureRow is at least 0, this also proves that a voice message was found, as voiceRow
    // would otherwise still be -1.
    ASSERT_GT(voiceRow, pictureRow);
    // The doctor's picture and the voice message after it, just below the history button.
    ui::TableView* table = chat->TableList;
    // Leaves 45 above the row for the history button, but never scrolls past the end: with a
    // maximum offset of 800, a row at 600 gives 555 and a row at 900 gives 800.
    table->setContentOffset(ui::Point(0, std::min(table->rectForRowAtIndexPath({0, pictureRow}).top() - 45, table->maxOffset().y())),
                            false);
    settle();
    auto* thumb = findAll<ui::ImageView>(findAll<ui::Button>(table->cellForRowAtIndexPath({0, pictureRow})).at(0)).at(0);
    const QImage placeholder = ui::Image::named(QStringLiteral("expert_online_default_pic.png")).qimage();
    // An image that is merely present proves nothing, as it may be the placeholder; the pixels
    // must differ from it before the picture counts as loaded.
    EXPECT_TRUE(waitUntil([&] { return !thumb->image().isNull() && thumb->image().qimage() != placeholder; }, 8000));
    ui::Button* voiceButton = nullptr;
    for (auto* b : findAll<ui::Button>(table->cellForRowAtIndexPath({0, voiceRow})))
        if (labelWithText(b, QStringLiteral("5\"")))
            voiceButton = b;
    ASSERT_TRUE(voiceButton);
    tap(voiceButton);
    ASSERT_TRUE(waitUntil([&] { return chat->voice->isPlaying(); }, 8000));
    grab(window(), QStringLiteral("mydoctor_walk_3_voice"));

    tap(chat->history_question_button);
    auto* copy = top<Chat>();
    // The history is shown by the same class, so only a different pointer tells that a second
    // screen was opened.
    ASSERT_TRUE(copy && copy != chat);
    EXPECT_TRUE(copy->isHistory());
    // All 25 messages, against the 20 the ordinary chat opened with.
    ASSERT_TRUE(waitUntil([&] { return rows(copy->TableList) == 25; }, 8000));
    // Opened at its end, the newest message last.
    ui::TableView* all = copy->TableList;
    // The offset must also be above 0, because an unscrolled list that has not been laid out would
    // have 0 for both values and pass.
    EXPECT_TRUE(waitUntil([&] { return all->contentOffset().y() > 0 && all->contentOffset().y() == all->maxOffset().y(); }));
    settle();
    grab(window(), QStringLiteral("mydoctor_walk_3_history"));
    // Leaves the history first; backToGrid then pops the chat itself.
    nav->popViewControllerAnimated(false);
    ASSERT_EQ(top<Chat>(), chat);
    backToGrid(4);
    EXPECT_FALSE(dotOn(0));
}

// Follows one unread record from the list to its text and back, checking the dot before and after
// so that its absence at the end means something.
TEST_F(MyDoctorWalk, AFollowUpReminderIsReadAndLosesItsDot)
{
    openGrid(3);
    tap(grid->rightBtn);
    ASSERT_TRUE(waitUntil([&] { return rows(grid->TableList) == 6; }));
    settle();
    // The row is looked up by its title, so the test does not depend on the order the server lists
    // records in; a missing title gives -1 and stops at the next check.
    const int reminder = int(firstTexts(grid->TableList).indexOf(QStringLiteral("复诊提醒")));
    ASSERT_GE(reminder, 0);
    const auto dotShown = [&] {
        // The cell is fetched anew on each call, as the list may have rebuilt its rows since the
        // last one. No cell counts as no dot.
        auto* cell = grid->TableList->cellForRowAtIndexPath({0, reminder});
        for (auto* d : cell ? findAll<ui::ImageView>(cell) : std::vector<ui::ImageView*>{})
            if (d->isVisibleTo(cell))
                return true;
        return false;
    };
    EXPECT_TRUE(dotShown());
    grab(window(), QStringLiteral("mydoctor_walk_4_records"));

    tapRow(grid->TableList, {0, reminder});
    auto* page = top<MyDoctorOperationDetailController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("复诊提醒"));
    // The text view may not exist yet or may still be hidden while the reply is on its way, so
    // both are part of the wait.
    ASSERT_TRUE(waitUntil([&] { return page->textView && !page->textView->isHidden(); }, 8000));
    EXPECT_TRUE(page->textView->text().contains(QStringLiteral("复诊地点：门诊楼A区三楼 糖尿病健康管理门诊")));
    settle();
    grab(window(), QStringLiteral("mydoctor_walk_4_reminder"));

    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(top<MyDoctorAlreadyController>());
    // Waited for, not checked once, since the list may be back on screen before its row is
    // redrawn.
    ASSERT_TRUE(waitUntil([&] { return !dotShown(); }));
    settle();
    grab(window(), QStringLiteral("mydoctor_walk_4_read"));
}

}  // namespace
}  // namespace mydoctor_test
