// The About page with its manual version check, and the feedback form.
#include "app/AboutUsViewController.h"
#include "app/CommentViewController.h"
#include "core/Settings.h"
#include "Tools/QevTextField.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Recorder.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Member order matters: api has to exist before use() is called on it, and since members are
// destroyed in reverse, the screens are released before the environment settings and the server
// they rely on.
class AboutTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    // The page shows this value as "iPhone V2.0", and the version check sends it as version_num.
    ScopedEnv version{"LANYI_BUNDLE_VERSION", QByteArray("2.0")};
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<AboutUsViewController> about;

    void open()
    {
        // About is pushed on top of a plain root, so its back button has somewhere to go and a
        // closed page leaves a stack of 1.
        nav = showScreen(std::make_shared<ui::ViewController>());
        about = std::make_shared<AboutUsViewController>();
        nav->pushViewController(about, false);
        settle(Awaiting::ScreensOnly);
    }
};

TEST_F(AboutTest, ShowsNameVersionAndOpensTermsAndFeedback)
{
    open();
    EXPECT_EQ(about->title(), QStringLiteral("更多"));
    const QStringList texts = shownTexts(about->view());
    EXPECT_TRUE(texts.contains(QStringLiteral("随身澜一医")));
    EXPECT_TRUE(texts.contains(QStringLiteral("iPhone V2.0")));
    grab(window(), QStringLiteral("about"));
    EXPECT_EQ(api.count(), 0);  // the page itself checks no version

    // Three controllers means root, About and the page just opened. The test goes back to About
    // before it opens the next one, so the same count holds for both.
    tap(buttonTitled(about->view(), QStringLiteral("服务条款")));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; }));
    EXPECT_EQ(nav->stackClassNames().last(), QStringLiteral("DisclaimerController"));
    tap(nav->topViewController()->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == about; }));

    tap(buttonTitled(about->view(), QStringLiteral("意见反馈")));
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 3; }));
    EXPECT_EQ(nav->stackClassNames().last(), QStringLiteral("CommentViewController"));
    EXPECT_EQ(nav->topViewController()->title(), QStringLiteral("意见反馈"));
    tap(nav->topViewController()->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == about; }));

    tap(about->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
}

// is_update decides the alert: 1 forces the update (tag 11, the other button quits), 0 offers it
// (tag 22, the other button postpones), 2 says the version is current (tag 0), and 3 or no value
// shows nothing.
TEST_F(AboutTest, ManualVersionCheckSendsTheIdAsTextAndOffersTheUpdate)
{
    struct Case {
        QVariant isUpdate;  // invalid: absent
        QString title;      // empty: no alert
        QStringList buttons;
        int tag;
    };
    const QString link = QStringLiteral("http://127.0.0.1/app/lanyi.apk");
    // The first value is a number and the second is text, so both forms of is_update must be
    // accepted.
    const Case cases[] = {
        {1, QStringLiteral("发现新版本:3.1"), {QStringLiteral("立即更新"), QStringLiteral("退出软件")}, 11},
        {"0", QStringLiteral("发现新版本:3.1"), {QStringLiteral("立即更新"), QStringLiteral("以后再说")}, 22},
        {2, QStringLiteral("当前版本号为:3.1"), {QStringLiteral("确定")}, 0},
        {3, QString(), {}, 0},
        {QVariant(), QString(), {}, 0},
    };
    open();
    for (const Case& c : cases) {
        QVariantMap reply{{"R", 200}, {"edition", "3.1"}, {"content", QStringLiteral("修复若干问题")}, {"link", link}};
        // An invalid QVariant stands for a reply without the key, not for one with a null value.
        if (c.isUpdate.isValid())
            reply.insert(QStringLiteral("is_update"), c.isUpdate);
        api.script(QStringLiteral("Z012001"), LoopbackApi::Reply::json(reply));
        // Otherwise the wait below would be satisfied by the request of the previous round.
        api.clearReceived();
        ui::Recorder::instance().alerts.clear();
        about->testAction();  // no control of the page starts this check: nothing to tap
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z012001")));
        const QVariantMap sent = api.last()->envelope;
        EXPECT_EQ(sent.value("version_num"), QStringLiteral("2.0"));
        // The type is checked apart from the value: the id has to travel as text, not as a JSON
        // number.
        EXPECT_EQ(sent.value("id").typeId(), QMetaType::QString);
        EXPECT_EQ(sent.value("id"), QString::number(Settings::versionAppId()));
        if (c.title.isEmpty()) {
            // The request has been received, but its reply may still be on the way. Only after
            // settling does an empty alert list mean that none was raised.
            settle();
            EXPECT_TRUE(ui::Recorder::instance().alerts.empty()) << c.isUpdate.toString().toStdString();
            continue;
        }
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        EXPECT_EQ(topAlert()->title(), c.title);
        EXPECT_EQ(topAlert()->buttonTitles(), c.buttons);
        // The reply's content is shown only when there is an update to take; for a current version
        // a fixed text replaces it, although the reply carries content here too.
        EXPECT_EQ(topAlert()->message(), c.tag ? QStringLiteral("修复若干问题") : QStringLiteral("是最新版本，不需要更新"));
        EXPECT_EQ(topAlert()->tag(), c.tag);
        // Button 0 is "立即更新" in the first two rows and "确定" in the third. The tap also closes the
        // alert, so the next round does not pick up an old one.
        tapAlertButton(0);
    }
    // Forced: "立即更新" opened the link and ended the app; optional: only the link.
    ASSERT_EQ(ui::Recorder::instance().openedUrls.size(), 2u);
    EXPECT_EQ(ui::Recorder::instance().openedUrls[0], QUrl(link));
    EXPECT_EQ(ui::Recorder::instance().exitCode, 0);
}

TEST_F(AboutTest, ForcedUpdateQuitEndsTheAppOptionalLaterOnlyCloses)
{
    open();
    // Button 1 is the way out of the update: for kind 1 it quits the app, for kind 0 it just
    // closes the alert. Neither may open the link.
    for (int kind : {1, 0}) {
        api.script(QStringLiteral("Z012001"),
                   LoopbackApi::Reply::json({{"R", 200}, {"is_update", kind}, {"edition", "3.1"}, {"link", "http://x/y"}}));
        about->testAction();  // no control of the page starts this check: nothing to tap
        ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
        tapAlertButton(1);
        EXPECT_EQ(topAlert(), nullptr);
        EXPECT_TRUE(ui::Recorder::instance().openedUrls.empty());
        EXPECT_EQ(ui::Recorder::instance().exitCode.has_value(), kind == 1);
        // The exit code recorded for the forced update would otherwise still be there in the
        // second round, where none is expected.
        ui::Recorder::instance().exitCode.reset();
    }
}

// Set up in the same order as AboutTest, for the same reasons. The form sits above a plain root,
// so a stack of 1 later proves that it has closed.
class FeedbackTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    ScopedEnv version{"LANYI_BUNDLE_VERSION", QByteArray("2.0")};
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<CommentViewController> form;

    void open()
    {
        nav = showScreen(std::make_shared<ui::ViewController>());
        form = std::make_shared<CommentViewController>();
        nav->pushViewController(form, false);
        settle(Awaiting::ScreensOnly);
    }
    // The button is looked up by its title, so the two spaces inside it have to match.
    void submit() { tap(buttonTitled(form->view(), QStringLiteral("提  交"))); }
};

// The rows show how loose the phone rule is: any 11 characters pass, letters included, while 10 or
// 12 do not. An address needs something before the @ and a last part of 2 to 4 letters, so "c",
// "abcde", "c0m" and "12" fail there, as does a trailing space.
TEST_F(FeedbackTest, ContactRules)
{
    struct Case {
        const char* contact;
        bool valid;
    };
    const Case cases[] = {
        {"13800138000", true},        {"abcdefghijk", true},      {"1380013800", false},
        {"138001380001", false},      {"", false},                {"a@b.cn", true},
        {"first.last+tag@mail.example.com", true},                {"x_y%z-1@host-2.info", true},
        {"a@b.c", false},             {"a@b.abcde", false},       {"a@b.c0m", false},
        {"a@b.12", false},            {"@b.cn", false},           {"a b@c.cn", false},
        {"a@b.cn ", false},           {"A@B.COM", true},          {"一二三四五六七八九十一", true},
    };
    for (const Case& c : cases) {
        // Decoded first so that length means characters: the eleven Chinese numerals are 33 bytes
        // in UTF-8 but count as 11.
        const QString contact = QString::fromUtf8(c.contact);
        // One field takes either kind of contact, so passing one of the two checks is enough.
        EXPECT_EQ(CommentViewController::isValidateEmail(contact) || CommentViewController::isValidatePhone(contact),
                  c.valid)
            << c.contact;
    }
    // 12 digits are no phone number but may still be part of an address.
    EXPECT_TRUE(CommentViewController::isValidateEmail(QStringLiteral("138001380001@qq.com")));
}

TEST_F(FeedbackTest, ChecksInOrderThenSendsAndClosesOnAcknowledgement)
{
    open();
    EXPECT_EQ(form->title(), QStringLiteral("意见反馈"));
    grab(window(), QStringLiteral("feedback_empty"));
    struct Case {
        QString opinion, contact, message;
    };
    // The opinion is checked before the contact: with both empty, only the message about the
    // opinion is expected. The contact is judged once there is an opinion.
    const Case cases[] = {
        {"", "", QStringLiteral("反馈内容不能为空")},
        {"", "13800138000", QStringLiteral("反馈内容不能为空")},
        {QStringLiteral("好"), "", QStringLiteral("请填写正确的邮箱或者手机号")},
        {QStringLiteral("好"), "1380013800", QStringLiteral("请填写正确的邮箱或者手机号")},
        {QStringLiteral("好"), "a@b.c", QStringLiteral("请填写正确的邮箱或者手机号")},
    };
    for (const Case& c : cases) {
        ui::Recorder::instance().alerts.clear();
        form->Testview->setText(c.opinion);
        form->Contact->setText(c.contact);
        submit();
        expectCheckAlert(c.message);
    }
    // Gives a request sent by mistake time to arrive, so that the zero below covers all five
    // refused attempts.
    settle();
    EXPECT_EQ(api.count(), 0);

    form->Testview->setText(QString());
    form->Contact->setText(QString());
    // Typed this time instead of set, so the accepted text passes through the fields' own input
    // handling.
    form->Testview->typeText(QStringLiteral("好"));
    type(form->Contact, QStringLiteral("13800138000"));
    grab(window(), QStringLiteral("feedback_filled"));
    submit();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z011001")));
    const QVariantMap sent = api.last()->envelope;
    // The form adds a signature with the app version to the opinion; the 2.0 in it comes from the
    // fixture's environment setting. The contact travels in a field of its own.
    EXPECT_EQ(sent.value("content"), QStringLiteral("好 ---来自随身澜一医iOS客户端(2.0)"));
    EXPECT_EQ(sent.value("contact_way"), QStringLiteral("13800138000"));
    // No reply is scripted for Z011001 in this test, so the server's standard answer serves as the
    // acknowledgement.
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->title(), QStringLiteral("提示"));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("您的反馈我们已经收录。"));
    EXPECT_EQ(nav->topViewController(), form);  // stays until the button
    tapAlertButton(0);
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(FeedbackTest, PastedLineBreaksAreSentButTheReturnKeyInsertsNone)
{
    open();
    // The field needs the focus first, or finding it without focus after the Return key would
    // prove nothing.
    form->Testview->becomeFirstResponder();
    // The line break at the end plays the Return key: it ends the editing and is not added to the
    // text.
    form->Testview->typeText(QStringLiteral("第一行\n"));
    EXPECT_EQ(form->Testview->text(), QStringLiteral("第一行"));
    EXPECT_FALSE(form->Testview->isFirstResponder());

    // setText() replaces the typed line, and its line break must reach the server unchanged, ahead
    // of the signature.
    form->Testview->setText(QStringLiteral("一\n二"));  // pasted
    form->Contact->setText(QStringLiteral("a@b.cn"));
    submit();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z011001")));
    EXPECT_EQ(api.last()->envelope.value("content"), QStringLiteral("一\n二 ---来自随身澜一医iOS客户端(2.0)"));
}

TEST_F(FeedbackTest, PlaceholderFollowsTheTextAndContactScrollsTheForm)
{
    open();
    // The placeholder is a separate label that is faded rather than removed: alpha 1 over an empty
    // field, 0 from the first character on.
    EXPECT_EQ(form->Label->alpha(), 1.0);
    form->Testview->becomeFirstResponder();
    form->Testview->typeText(QStringLiteral("慢"));
    EXPECT_EQ(form->Label->alpha(), 0.0);

    form->Contact->becomeFirstResponder();
    // Focus on the contact field moves the form up by 131, and Return moves it back to 0. Both are
    // waited for, as the offset need not change at once.
    EXPECT_TRUE(waitUntil([&] { return form->ScrollView->contentOffset().y() == 131; }));
    form->Contact->typeText(QStringLiteral("\n"));
    EXPECT_TRUE(form->Contact->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return form->ScrollView->contentOffset().y() == 0; }));
}

TEST_F(FeedbackTest, RefusedFeedbackKeepsTheForm)
{
    // Any R other than success takes the failure path; "I" carries the text that the user gets to
    // see.
    api.script(QStringLiteral("Z011001"), LoopbackApi::Reply::json({{"R", 400}, {"I", QStringLiteral("系统繁忙")}}));
    open();
    form->Testview->setText(QStringLiteral("建议"));
    form->Contact->setText(QStringLiteral("13800138000"));
    submit();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z011001")));
    // Once the notice is up the reply has been handled, so the checks below are not made too
    // early: no alert means there is no button that would close the form, and the text is still
    // there for another try.
    ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
    EXPECT_EQ(ui::Recorder::instance().notices.back().details, QStringLiteral("系统繁忙"));
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(form->Testview->text(), QStringLiteral("建议"));
}

}  // namespace
