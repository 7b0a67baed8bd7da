// Pairing with a doctor: the hub's invitation list, the search, applying with a reason, the
// invitation-code road, the camera code reader over a real QR picture, and the overlay's timer.
#include "consult/ConsultTestSupport.h"

#include "SampleServer.h"

#include "mydoctor/DoctorSearchViewController.h"
#include "mydoctor/MyDoctorInviteViewController.h"
#include "mydoctor/MyDoctorListViewController.h"
#include "mydoctor/MyDoctorSubmitController.h"
#include "mydoctor/MyDoctorViewController.h"
#include "mydoctor/OverlayView.h"

#include "media/BarcodeReaderController.h"
#include "media/ImagePicker.h"
#include "ui/ImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace mydoctor_test {
namespace {

using namespace consult_test;

// The hub and the search share this request: the search adds a "key" field to it.
const QString kHub = QStringLiteral("HT001009");
// Serves two purposes: with a "reason" it applies to a doctor, and with the code alone it looks up
// whom the code belongs to. Counts of it below add up both uses.
const QString kApply = QStringLiteral("HT001001");
const QString kPair = QStringLiteral("HT001002");
// Must stay equal to the first doctor's barcode and to the code in the QR picture, since the tests
// compare all three.
const QString kSampleCode = QStringLiteral("LYDOC-1101-8F3K");

QVariantMap doctor(const char* name, const char* department, const char* barcode)
{
    return {{QStringLiteral("name"), QString::fromUtf8(name)},
            {QStringLiteral("department"), QString::fromUtf8(department)},
            {QStringLiteral("barcode"), QString::fromUtf8(barcode)}};
}

// Tests name these by row, so the order matters, and the searches rely on the wording: "心" finds
// one, "内科" two, "李" one and "眼科" none. Check those counts when changing a name or department.
const QVariantList& inviting()
{
    static const QVariantList all{doctor("王建国", "内科", "LYDOC-1101-8F3K"),
                                  doctor("李慧敏", "内分泌科", "LYDOC-1102-5T9M"),
                                  doctor("陈立", "心血管内科", "LYDOC-1103-2H6P")};
    return all;
}

QString qrPath()
{
    return lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/consult/invite_qr_1101.png");
}

// One flat colour, so the reader has no code to find in it.
ui::Image blankPicture()
{
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor(230, 226, 218));
    return ui::Image(img);
}

class Pairing : public ConsultTest {
protected:
    std::shared_ptr<MyDoctorInviteViewController> hub;

    void SetUp() override
    {
        ConsultTest::SetUp();
        signIn();
        // The server's filter: a name or department holding the key.
        api.script(kHub, [](const LoopbackApi::Request& r) {
            // A request without a key gives an empty string here and gets the whole list, which is
            // the hub's case. The key "心" matches 陈立 through the department.
            const QString key = r.envelope.value(QStringLiteral("key")).toString();
            QVariantList found;
            for (const QVariant& d : inviting())
                if (key.isEmpty() || d.toMap().value(QStringLiteral("name")).toString().contains(key) ||
                    d.toMap().value(QStringLiteral("department")).toString().contains(key))
                    found << d;
            return list(found);
        });
        // The text under "M" is what the alert shows after applying. Tests that look a code up put
        // their own reply in its place.
        api.script(kApply, ok({{QStringLiteral("M"), QStringLiteral("申请已提交，请等待医生审核。")}}));
    }

    // The next pick is static in the picker, so one left unused would reach the test that runs
    // after this one.
    void TearDown() override { media::ImagePicker::clearNextPick(); }

    // The hub as the doctor grid opens it: by class name, pushed.
    void openHub()
    {
        // An empty factory means that the class is not registered under its name, and the cast
        // below checks that the name gives the right class.
        const ui::ClassFactory make = ui::classFromString(QStringLiteral("MyDoctorInviteViewController"));
        ASSERT_TRUE(make);
        hub = std::dynamic_pointer_cast<MyDoctorInviteViewController>(make());
        ASSERT_TRUE(hub);
        open(hub);
        // Waits for the three scripted rows, so tests can use the cells at once.
        ASSERT_TRUE(waitUntil([&] { return rows(hub->TableView) == 3; }));
    }

    // The JSON the app sent for the code, as it went over the wire.
    QJsonObject wire(const QString& tx) const
    {
        // Parsed from the text that was sent, so a number and a string holding the same digits
        // stay different. With no such request the object is empty.
        const auto r = api.last(tx);
        return r ? QJsonDocument::fromJson(r->requestData.toUtf8()).object() : QJsonObject();
    }

    static ui::Button* applyButton(ui::TableView* table, int row)
    {
        // A row out of sight may have no cell, so it is scrolled in first and asked for again. A
        // null result means there is no such row or no button named "apply" in it.
        if (!table->cellForRowAtIndexPath(ui::IndexPath{0, row}))
            table->scrollToRowAtIndexPath(ui::IndexPath{0, row}, false);
        auto* cell = table->cellForRowAtIndexPath(ui::IndexPath{0, row});
        return cell ? cell->contentView()->findChild<ui::Button*>(QStringLiteral("apply")) : nullptr;
    }

    media::BarcodeReaderController* reader() const
    {
        // Null when nothing is presented or when the presented screen is some other one, so it can
        // be polled while the reader opens and closes.
        return nav ? dynamic_cast<media::BarcodeReaderController*>(nav->presentedViewController().get()) : nullptr;
    }

    media::BarcodeReaderController* openReader()
    {
        tap(hub->scanButton);
        // The result of the wait is not checked here. Callers assert on the returned pointer
        // instead.
        waitUntil([&] { return reader() && reader()->isVisible(); });
        settle(Awaiting::ScreensOnly);
        return reader();
    }

    // Types the reason and sends; waits for the reply's alert.
    void apply(MyDoctorSubmitController* submit, const QString& reason)
    {
        // Typing adds to what the box already holds, so this expects an empty one.
        submit->TextView->typeText(reason);
        tap(submit->submitButton);
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    }
};

TEST_F(Pairing, HubListsTheInvitingDoctorsAndEachApplyButtonTakesItsRowsCode)
{
    openHub();
    EXPECT_EQ(hub->title(), QStringLiteral("结对医生"));
    const QJsonObject sent = wire(kHub);
    // Compared as JSON numbers: a page number sent as a string would fail.
    EXPECT_EQ(sent.value(QStringLiteral("page_no")), QJsonValue(1));
    EXPECT_EQ(sent.value(QStringLiteral("page_size")), QJsonValue(10000));
    EXPECT_EQ(callerKeys(kHub), (QStringList{"TX", "page_no", "page_size"}));
    EXPECT_EQ(rowTexts(hub->TableView, 0), (QStringList{"王建国", "内科"}));
    EXPECT_EQ(rowTexts(hub->TableView, 2), (QStringList{"陈立", "心血管内科"}));
    grab(window(), QStringLiteral("mydoctor-pairing-hub"));

    // Row 2 goes first, so a button that took the first row's code whatever its row would be
    // caught. The tag is 10 plus the row.
    for (int row : {2, 0}) {
        ui::Button* button = applyButton(hub->TableView, row);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->tag(), 10 + row);
        tap(button);
        auto* submit = waitForTop<MyDoctorSubmitController>();
        ASSERT_TRUE(submit);
        EXPECT_EQ(submit->InCode(), inviting()[row].toMap().value(QStringLiteral("barcode")).toString());
        nav->popViewControllerAnimated(false);
        // The hub must be on top again before the next round looks for its button.
        ASSERT_TRUE(waitForTop<MyDoctorInviteViewController>());
    }
    // Asked again every time the hub shows.
    EXPECT_TRUE(waitUntil([&] { return api.count(kHub) == 3; }));

    // Tapping a row itself opens nothing.
    tapRow(hub->TableView, ui::IndexPath{0, 1});
    settle(Awaiting::ScreensOnly);
    // The row must not stay marked as selected either, which the next check covers.
    EXPECT_EQ(nav->topViewController(), hub);
    EXPECT_FALSE(hub->TableView->indexPathForSelectedRow());

    // The search icon opens the search by its class name; the code button the code entry.
    auto right = hub->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(right);
    tap(right);
    EXPECT_TRUE(waitForTop<DoctorSearchViewController>());
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForTop<MyDoctorInviteViewController>());
    tap(hub->inviteButton);
    EXPECT_TRUE(waitForTop<MyDoctorViewController>());
}


TEST_F(Pairing, SearchShowsItsMatchesOrSaysThereAreNone)
{
    openHub();
    tap(hub->navigationItem().rightBarButtonItem());
    auto* search = waitForTop<DoctorSearchViewController>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->title(), QStringLiteral("搜索医生"));
    EXPECT_EQ(search->SearchBar->placeholder(), QStringLiteral("请输入您要查找的医生"));
    EXPECT_EQ(rows(search->TableView), 0);  // nothing asked before a search
    // The hub has already used this request, so the searches are measured against its count and
    // not against zero.
    const int before = api.count(kHub);

    // The search key with an empty text asks nothing.
    search->SearchBar->typeText(QStringLiteral("\n"));
    settle();
    EXPECT_EQ(api.count(kHub), before);

    // The line break stands for the keyboard's search key. The match comes from the department, as
    // no name holds "心".
    search->SearchBar->typeText(QStringLiteral("心\n"));
    ASSERT_TRUE(waitUntil([&] { return rows(search->TableView) == 1; }));
    EXPECT_EQ(wire(kHub).value(QStringLiteral("key")), QJsonValue(QStringLiteral("心")));
    EXPECT_EQ(callerKeys(kHub), (QStringList{"TX", "key", "page_no", "page_size"}));
    EXPECT_EQ(wire(kHub).value(QStringLiteral("page_size")), QJsonValue(10000));
    EXPECT_EQ(firstTexts(search->TableView), QStringList{"陈立"});
    EXPECT_FALSE(search->NoDataLabel);

    // Cleared first, or the new text would be added to the old key and the two searched for as
    // one.
    search->SearchBar->clear();
    search->SearchBar->typeText(QStringLiteral("眼科\n"));
    // The label exists just while there is an empty result to explain, so its pointer is tested
    // before it is used.
    ASSERT_TRUE(waitUntil([&] { return search->NoDataLabel && rows(search->TableView) == 0; }));
    EXPECT_TRUE(isShown(search->NoDataLabel));
    EXPECT_EQ(search->NoDataLabel->text(), QStringLiteral("抱歉，没有你想要的结果"));
    grab(window(), QStringLiteral("mydoctor-search-none"));
    // Typing takes the label away.
    search->SearchBar->typeText(QStringLiteral("a"));
    // Checked without waiting: the label is gone by the time the typing returns.
    EXPECT_FALSE(search->NoDataLabel);

    // Another search shows its own rows, not the earlier ones.
    search->SearchBar->clear();
    // Finds 内科 and 心血管内科. 内分泌科 does not match, because the two characters are not next to each
    // other in it. If the next search added to these rows there would be three instead of one.
    search->SearchBar->typeText(QStringLiteral("内科\n"));
    ASSERT_TRUE(waitUntil([&] { return rows(search->TableView) == 2; }));
    search->SearchBar->clear();
    search->SearchBar->typeText(QStringLiteral("李\n"));
    ASSERT_TRUE(waitUntil([&] { return rows(search->TableView) == 1; }));
    EXPECT_EQ(rowTexts(search->TableView, 0), (QStringList{"李慧敏", "内分泌科"}));
    grab(window(), QStringLiteral("mydoctor-search"));

    // Applying from the search comes back to the search.
    ui::Button* button = applyButton(search->TableView, 0);
    ASSERT_TRUE(button);
    // The tag counts rows of the search result, not of the hub. Row 0 here is 李慧敏 while the hub's
    // row 0 is 王建国, and the code checked below tells them apart.
    EXPECT_EQ(button->tag(), 10);
    tap(button);
    auto* submit = waitForTop<MyDoctorSubmitController>();
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->InCode(), QStringLiteral("LYDOC-1102-5T9M"));
    apply(submit, QStringLiteral("血糖控制不好，想请李医生指导"));
    tapAlertButton(0);
    EXPECT_TRUE(waitForTop<DoctorSearchViewController>());
    // The opening screen, the hub and the search: just the application was popped.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(Pairing, ApplyingSendsTheCodeAndTheReasonAsTypedThenGoesBackOneScreen)
{
    openHub();
    tap(applyButton(hub->TableView, 0));
    auto* submit = waitForTop<MyDoctorSubmitController>();
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->title(), QStringLiteral("申请结对"));
    EXPECT_TRUE(isShown(submit->LabPlaceHolder));
    EXPECT_EQ(submit->LabPlaceHolder->text(), QStringLiteral("请描述您的个人、疾病信息、申请理由"));
    grab(window(), QStringLiteral("mydoctor-apply"));

    // With no reason typed the app stops by itself, before any request.
    tap(submit->submitButton);
    expectCheckAlert(QStringLiteral("请输入申请理由"));
    EXPECT_EQ(api.count(kApply), 0);

    // The return key closes the keyboard and adds no line break; blanks alone are a reason.
    submit->TextView->becomeFirstResponder();
    submit->TextView->typeText(QStringLiteral("   \n"));
    EXPECT_EQ(submit->TextView->text(), QStringLiteral("   "));
    EXPECT_FALSE(submit->TextView->isFirstResponder());
    EXPECT_FALSE(isShown(submit->LabPlaceHolder));
    ui::Recorder::instance().reset();
    tap(submit->submitButton);
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(callerKeys(kApply), (QStringList{"TX", "invitation_code", "reason"}));
    EXPECT_EQ(wire(kApply).value(QStringLiteral("invitation_code")), QJsonValue(kSampleCode));
    // The three blanks go out untrimmed, since the check for a missing reason looks for an empty
    // text.
    EXPECT_EQ(wire(kApply).value(QStringLiteral("reason")), QJsonValue(QStringLiteral("   ")));
    EXPECT_EQ(topAlert()->title(), QStringLiteral("提示"));
    // The server's own words, taken from "M" in the scripted reply.
    EXPECT_EQ(topAlert()->message(), QStringLiteral("申请已提交，请等待医生审核。"));
    EXPECT_EQ(topAlert()->buttonTitles(), QStringList{"确定"});
    EXPECT_EQ(nav->topViewController().get(), submit);  // until the alert is answered
    tapAlertButton(0);
    EXPECT_TRUE(waitForTop<MyDoctorInviteViewController>());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(Pairing, FailedRequestsLeaveEachScreenAsItWas)
{
    // Refuses both the application and the later lookup of a code, as the two share this request.
    api.script(kApply, refused(400, QStringLiteral("邀请码无效，请核对后重新输入")));
    api.script(kPair, refused(400, QStringLiteral("结对失败")));
    openHub();

    // Applying.
    tap(applyButton(hub->TableView, 1));
    auto* submit = waitForTop<MyDoctorSubmitController>();
    ASSERT_TRUE(submit);
    submit->TextView->typeText(QStringLiteral("想咨询糖尿病用药"));
    tap(submit->submitButton);
    ASSERT_TRUE(api.waitForRequest(kApply));
    // Settles before looking, so that a late alert or a late pop would be seen.
    settle();
    EXPECT_TRUE(alertMessages().isEmpty());
    EXPECT_EQ(nav->topViewController().get(), submit);
    EXPECT_EQ(submit->TextView->text(), QStringLiteral("想咨询糖尿病用药"));
    // The second send shows that a refusal leaves the button working.
    tap(submit->submitButton);  // and it can be sent again
    EXPECT_TRUE(waitUntil([&] { return api.count(kApply) == 2; }));
    settle();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForTop<MyDoctorInviteViewController>());

    // Looking a code up.
    tap(hub->inviteButton);
    auto* entry = waitForTop<MyDoctorViewController>();
    ASSERT_TRUE(entry);
    type(entry->code, QStringLiteral("LYDOC-0000-XXXX"));
    tap(entry->confirmButton);
    // Two applications and now the lookup: three uses of the same request.
    EXPECT_TRUE(waitUntil([&] { return api.count(kApply) == 3; }));
    settle();
    EXPECT_EQ(nav->topViewController().get(), entry);
    EXPECT_EQ(entry->code->text(), QStringLiteral("LYDOC-0000-XXXX"));
    EXPECT_TRUE(alertMessages().isEmpty());

    // Pairing.
    api.script(kApply, ok({{QStringLiteral("name"), QStringLiteral("王建国")},
                           {QStringLiteral("type"), QStringLiteral("1")},
                           {QStringLiteral("id"), QStringLiteral("1101")}}));
    // Nothing is typed again, because the refused lookup left the code in its field. The new reply
    // carries a name, which opens the confirming screen.
    tap(entry->confirmButton);
    auto* confirm = waitForTop<MyDoctorListViewController>();
    ASSERT_TRUE(confirm);
    tap(confirm->confirmButton);
    ASSERT_TRUE(api.waitForRequest(kPair));
    settle();
    EXPECT_EQ(nav->topViewController().get(), confirm);
    EXPECT_TRUE(alertMessages().isEmpty());
    // As with the application, a refused pairing can be tried again from the same screen.
    tap(confirm->confirmButton);
    EXPECT_TRUE(waitUntil([&] { return api.count(kPair) == 2; }));
}

// The code road, for a doctor and for a team: the lookup's "type" goes back as it came, its "id"
// as a number; then back on the hub, found on the stack, which asks for its list again.
TEST_F(Pairing, CodeRoadLooksUpConfirmsAndLandsOnTheHub)
{
    // The first case has type and id as strings, the second as numbers and the third as nulls. The
    // type goes back in the kind it came in, with null becoming an empty string. The id goes out
    // as a number, so "1101" becomes 1101 and null becomes 0.
    const struct {
        QVariant type, id;
        const char* name;
        QJsonValue sentType;
        qint64 sentId;
    } cases[] = {
        {QStringLiteral("1"), QStringLiteral("1101"), "王建国", QJsonValue(QStringLiteral("1")), 1101},
        {2, 9002, "高血压管理团队", QJsonValue(2), 9002},
        {QVariant::fromValue(nullptr), QVariant::fromValue(nullptr), "", QJsonValue(QString()), 0},
    };
    openHub();
    for (const auto& c : cases) {
        // Each round starts with no alerts noted, and clearReceived() at its end does the same for
        // the requests.
        ui::Recorder::instance().reset();
        api.script(kApply, ok({{QStringLiteral("name"), QString::fromUtf8(c.name)},
                               {QStringLiteral("type"), c.type},
                               {QStringLiteral("id"), c.id}}));
        tap(hub->inviteButton);
        auto* entry = waitForTop<MyDoctorViewController>();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->title(), QStringLiteral("添加我的医生"));
        EXPECT_FALSE(nav->navigationBar()->isTranslucent());
        EXPECT_EQ(entry->code->placeholder(), QStringLiteral("请输入您的邀请码"));
        EXPECT_EQ(entry->code->keyboardType(), ui::KeyboardType::NumbersAndPunctuation);

        tap(entry->confirmButton);
        expectCheckAlert(QStringLiteral("请输入邀请码"));
        // Holds in later rounds too, because the requests of the round before were cleared.
        EXPECT_EQ(api.count(kApply), 0);

        type(entry->code, kSampleCode);
        // One round is enough for the picture, so it is taken in the team's.
        if (c.id == QVariant(9002))
            grab(window(), QStringLiteral("mydoctor-code-entry"));
        tap(entry->confirmButton);
        auto* confirm = waitForTop<MyDoctorListViewController>();
        ASSERT_TRUE(confirm);
        // No "reason" here, which is what sets a lookup apart from an application.
        EXPECT_EQ(callerKeys(kApply), (QStringList{"TX", "invitation_code"}));
        EXPECT_EQ(wire(kApply).value(QStringLiteral("invitation_code")), QJsonValue(kSampleCode));
        EXPECT_EQ(confirm->title(), QStringLiteral("添加医生"));
        EXPECT_EQ(confirm->nameLabel->text(), QString::fromUtf8(c.name));
        EXPECT_FALSE(nav->navigationBar()->isTranslucent());
        if (c.id == QVariant(9002))
            grab(window(), QStringLiteral("mydoctor-code-confirm"));

        // Taken before confirming, so that the one request added to it is the one the hub makes
        // when it shows again.
        const int listed = api.count(kHub);
        tap(confirm->confirmButton);
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        EXPECT_EQ(callerKeys(kPair), (QStringList{"TX", "id", "type"}));
        EXPECT_EQ(wire(kPair).value(QStringLiteral("type")), c.sentType);
        // The comparison is with a JSON number, so an id sent back as the string "1101" would not
        // be equal.
        EXPECT_EQ(wire(kPair).value(QStringLiteral("id")), QJsonValue(double(c.sentId)));
        EXPECT_EQ(topAlert()->title(), QStringLiteral("提示"));
        EXPECT_EQ(topAlert()->message(), QStringLiteral("你已成功和 %1 结对成功。").arg(QString::fromUtf8(c.name)));
        EXPECT_EQ(topAlert()->buttonTitles(), QStringList{"确定"});
        tapAlertButton(0);
        ASSERT_TRUE(waitForTop<MyDoctorInviteViewController>());
        // The code entry and the confirming screen are both gone, which leaves the opening screen
        // and the hub.
        EXPECT_EQ(nav->viewControllers().size(), 2u);
        EXPECT_TRUE(waitUntil([&] { return api.count(kHub) == listed + 1; }));
        // Comes after the wait for the hub's request. Cleared earlier, that request could arrive
        // late and be counted in the next round.
        api.clearReceived();
    }
}

TEST_F(Pairing, CodeRoadFindsTheHubWhereverItStandsOrGoesBackToTheOpener)
{
    api.script(kApply, ok({{QStringLiteral("name"), QStringLiteral("王建国")},
                           {QStringLiteral("type"), QStringLiteral("1")},
                           {QStringLiteral("id"), 1101}}));
    // Expects the code entry to be on top or on its way there. A failed ASSERT leaves the lambda
    // and not the test, so the checks after each call still run.
    auto pair = [&] {
        auto* entry = waitForTop<MyDoctorViewController>();
        ASSERT_TRUE(entry);
        type(entry->code, kSampleCode);
        tap(entry->confirmButton);
        auto* confirm = waitForTop<MyDoctorListViewController>();
        ASSERT_TRUE(confirm);
        tap(confirm->confirmButton);
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        tapAlertButton(0);
        settle(Awaiting::ScreensOnly);
    };

    // A screen more between the hub and the code entry: still the hub.
    openHub();
    tap(applyButton(hub->TableView, 0));
    ASSERT_TRUE(waitForTop<MyDoctorSubmitController>());
    // The stack is now the opening screen, the hub, the application and the code entry. Going back
    // a fixed number of screens would miss the hub, so it has to be searched for.
    nav->pushViewController(std::make_shared<MyDoctorViewController>(), false);
    pair();
    EXPECT_EQ(nav->topViewController(), hub);

    // No hub: back where the code entry was opened from.
    closeAllScreens();
    // Drops the old navigation along with its hub, so that the next pairing finds none on the
    // stack.
    nav.reset();
    open(std::make_shared<MyDoctorViewController>());
    pair();
    // Both screens of the code road are taken off, not just the confirming one.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(dynamic_cast<HomeStandIn*>(nav->topViewController().get()));
}

TEST_F(Pairing, ScanningTheSampleQrPictureOpensTheApplicationWithItsCode)
{
    openHub();
    auto* scanner = openReader();
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->source(), media::BarcodeReaderController::Source::PictureFile);
    // The hub sets up the scanner before presenting it: this kind of code is switched off while QR
    // stays on.
    EXPECT_FALSE(scanner->scanner().isSymbologyEnabled(media::Symbology::Interleaved2of5));
    EXPECT_TRUE(scanner->scanner().isSymbologyEnabled(media::Symbology::QR));
    auto* overlay = dynamic_cast<OverlayView*>(scanner->cameraOverlayView());
    ASSERT_TRUE(overlay);
    // The overlay must cover the reader's whole view, since it places its frame by its own size.
    EXPECT_EQ(overlay->frame(), scanner->view()->bounds());
    EXPECT_TRUE(isShown(overlay));

    // A picture without a code: told so, and the reader stays for another try.
    media::ImagePicker::setNextPick(blankPicture());
    tap(scanner->chooseButton());
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    expectCheckAlert(media::BarcodeReaderController::noCodeMessage());
    // The same reader object, not a new one put up in its place.
    EXPECT_EQ(reader(), scanner);
    grab(window(), QStringLiteral("mydoctor-reader-nocode"));

    const QImage qr(qrPath());
    // A missing or unreadable picture file stops the test here, before it could look like a
    // failure to read the code.
    ASSERT_FALSE(qr.isNull());
    media::ImagePicker::setNextPick(ui::Image(qr));
    tap(scanner->chooseButton());
    auto* submit = waitForTop<MyDoctorSubmitController>();
    ASSERT_TRUE(submit);
    // The reader is dismissed and the application pushed on the hub's stack, which makes three
    // screens with the opening one.
    EXPECT_FALSE(reader());
    EXPECT_EQ(submit->InCode(), kSampleCode);
    EXPECT_EQ(nav->viewControllers().size(), 3u);

    // The two roads end in different requests: this one applies with a reason.
    apply(submit, QStringLiteral("高血压复诊，想请王医生长期随访"));
    EXPECT_EQ(callerKeys(kApply), (QStringList{"TX", "invitation_code", "reason"}));
    EXPECT_EQ(wire(kApply).value(QStringLiteral("invitation_code")), QJsonValue(kSampleCode));
    tapAlertButton(0);
    EXPECT_TRUE(waitForTop<MyDoctorInviteViewController>());
    // The application leaves the pairing request unused.
    EXPECT_EQ(api.count(kPair), 0);
}

TEST_F(Pairing, ReaderCancelsAndTakesTheStandInCameraFolder)
{
    openHub();
    auto* scanner = openReader();
    ASSERT_TRUE(scanner);
    tap(scanner->cancelButton());
    // The pointer turns null once the reader is no longer presented.
    ASSERT_TRUE(waitUntil([&] { return !reader(); }));
    settle(Awaiting::ScreensOnly);
    EXPECT_EQ(nav->topViewController(), hub);

    // LANYI_CAMERA_DIR stands in for a camera: what it holds is read as the reader opens.
    QTemporaryDir frames;
    ASSERT_TRUE(QFile::copy(qrPath(), frames.filePath(QStringLiteral("frame.png"))));
    // Set before the tap, as the folder is read while the reader opens. Being declared after the
    // temporary folder, it is destroyed first, so the variable stops pointing there before the
    // folder is deleted.
    ScopedEnv camera("LANYI_CAMERA_DIR", frames.path().toUtf8());
    tap(hub->scanButton);
    // Checked straight after the tap and without openReader(), because the frame is read at once
    // and the reader closes by itself. A wait for it to be visible could come too late.
    ASSERT_TRUE(reader());
    EXPECT_EQ(reader()->source(), media::BarcodeReaderController::Source::CameraFolder);
    auto* submit = waitForTop<MyDoctorSubmitController>();
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->InCode(), kSampleCode);
}

TEST_F(Pairing, OverlayTicksOnlyWhileOnScreen)
{
    openHub();
    auto* scanner = openReader();
    ASSERT_TRUE(scanner);
    auto* overlay = dynamic_cast<OverlayView*>(scanner->cameraOverlayView());
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(waitUntil([&] { return overlay->isTicking(); }));
    // The frame starts 160 above the middle of the view and is 200 high. In a view 320 by 568 it
    // runs from y 124 to 324 and leaves 30 on either side.
    EXPECT_EQ(overlay->frameRect(), ui::Rect(30, scanner->view()->height() / 2 - 160, 260, 200));

    // A tick: the cross over the frame's middle, faded and gone within the second. The timer
    // ticks too, so the cross of this tick is the one that was not there before.
    const QList<ui::ImageView*> before = overlay->findChildren<ui::ImageView*>();
    overlay->fire();
    // A QPointer turns null when its object is deleted, which is how the end of the cross is seen
    // further down.
    QPointer<ui::ImageView> cross;
    for (auto* c : overlay->findChildren<ui::ImageView*>())
        if (!before.contains(c))
            cross = c;
    ASSERT_TRUE(cross);
    // For a view 320 by 568 both centres are at (160, 224).
    EXPECT_EQ(cross->frame().center(), overlay->frameRect().center());
    EXPECT_EQ(cross->frame().size(), ui::Size(90, 90));
    grab(window(), QStringLiteral("mydoctor-reader"));
    EXPECT_TRUE(waitUntil([&] { return cross.isNull(); }));
    // Drawing again starts no second timer.
    overlay->repaint();
    EXPECT_TRUE(overlay->isTicking());

    // Cancelling may delete the overlay or just stop it. The QPointer lets the wait accept either
    // without touching a deleted object.
    QPointer<OverlayView> gone(overlay);
    tap(scanner->cancelButton());
    EXPECT_TRUE(waitUntil([&] { return !gone || !gone->isTicking(); }));

    // An overlay never shown never ticks.
    OverlayView unseen(ui::Rect(0, 0, 320, 568));
    // Gives a start that was merely queued the chance to run before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(unseen.isTicking());
}

}  // namespace
}  // namespace mydoctor_test
