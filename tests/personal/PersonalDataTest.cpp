// The personal data form: prefill, the sex options, the checks in order, "U001006" and the
// write-back into the session.
#include "account/SetPersonalInfoController.h"
#include "core/Globals.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Recorder.h"
#include "ui/ScrollView.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Fills in and submits the personal data form, then checks the request, the alerts and the session
// afterwards. open() puts a session into the globals before it creates the form, because the form
// prefills from there. fill() and submit() act as the user would, and the tests then wait for the
// U001006 request and for the form to leave the stack. kSession is constant and is copied into
// userInfoDict, so a save in one case does not change what the next one starts from.
const QVariantMap kSession{{"S", "s1"},
                           {"name", QStringLiteral("张三")},
                           {"sex", "1"},
                           {"id_card", "110101199001011234"},
                           {"treate_card", "A0001"},
                           {"address", QStringLiteral("澜川市江滨路1号")},
                           {"user_id", "7"}};

// Tests that script no reply rely on the loopback server's default answer, which the form takes as
// a successful save. api must stay above endpoint, since members are initialised in the order
// written.
class PersonalDataTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<SetPersonalInfoController> form;

    // Pushed over a stand-in of the personal centre.
    void open(const QVariantMap& session)
    {
        // The globals come first: a form created before them would prefill from the previous
        // session. Afterwards two controllers are on the stack, so a size of one means that the
        // form has closed.
        loginFlag = true;
        userInfoDict = session;
        nav = showScreen(std::make_shared<ui::ViewController>());
        form = std::make_shared<SetPersonalInfoController>();
        nav->pushViewController(form, false);
        settle(Awaiting::ScreensOnly);
    }

    void fill(const QString& name, const QString& idCard, const QString& card, const QString& address)
    {
        // type() adds to what a field holds, so the prefilled text would otherwise stay in front
        // of the new.
        for (auto* f : {form->UserName, form->UserIdCard, form->UserPId, form->UserHome})
            f->setText(QString());
        type(form->UserName, name);
        type(form->UserIdCard, idCard);
        type(form->UserPId, card);
        type(form->UserHome, address);
    }

    // The button is found by its title, which has two spaces between the characters.
    void submit() { tap(buttonTitled(form->view(), QStringLiteral("提  交"))); }
    // Looks at the flags, the label colours and the pictures together, so a switch that updates
    // just some of them counts as no choice. Comparing qimage() values compares the pixels, not
    // the objects.
    bool maleChosen() const
    {
        return form->Man->isSelected() && !form->Women->isSelected() &&
               form->ManLabel->textColor() == ui::rgb(34, 131, 198) &&
               form->WomenLabel->textColor() == ui::rgb(136, 136, 136) &&
               form->ManImage->image().qimage() == ui::Image::named("select_image.png").qimage() &&
               form->WomenImage->image().qimage() == ui::Image::named("unselect_image.png").qimage();
    }
    bool femaleChosen() const
    {
        return !form->Man->isSelected() && form->Women->isSelected() &&
               form->WomenLabel->textColor() == ui::rgb(34, 131, 198) &&
               form->ManLabel->textColor() == ui::rgb(136, 136, 136) &&
               form->WomenImage->image().qimage() == ui::Image::named("select_image.png").qimage();
    }
};

TEST_F(PersonalDataTest, PrefillsFromTheSession)
{
    open(kSession);
    EXPECT_EQ(form->title(), QStringLiteral("个人资料"));
    EXPECT_EQ(form->UserName->text(), QStringLiteral("张三"));
    EXPECT_EQ(form->UserIdCard->text(), QStringLiteral("110101199001011234"));
    EXPECT_EQ(form->UserPId->text(), QStringLiteral("A0001"));
    EXPECT_EQ(form->UserHome->text(), QStringLiteral("澜川市江滨路1号"));
    EXPECT_TRUE(maleChosen());
    grab(window(), QStringLiteral("personal_data_form"));
}

TEST_F(PersonalDataTest, LongPrefilledTextShowsItsStart)
{
    QVariantMap session = kSession;
    session.insert("address", QStringLiteral("澜川市江滨区滨江路一段一百二十八号澜川花园七栋二单元一千零一室"));
    open(session);
    // QLineEdit leaves the cursor at the end after setText() and scrolls a long text to it.
    // Position 0 is what makes the beginning of the address visible.
    for (auto* f : {form->UserName, form->UserIdCard, form->UserPId, form->UserHome})
        EXPECT_EQ(f->lineEdit()->cursorPosition(), 0);
    grab(window(), QStringLiteral("personal_data_long_address"));
}

TEST_F(PersonalDataTest, SexStartsFromTheSession)
{
    struct Case {
        QVariant sex;  // invalid: the key is missing
        bool male;
    };
    // A missing or null value means male, and so does 1 as text, as a number or with a trailing
    // blank. Anything else in the table gives female, even "x", so unreadable text is not treated
    // like a missing value.
    const Case cases[] = {
        {QVariant(), true},   {QVariant::fromValue(nullptr), true}, {"1", true}, {1, true}, {"1 ", true},
        {"2", false},         {"0", false},                         {2, false},  {"x", false},
    };
    for (const Case& c : cases) {
        QVariantMap session{{"S", "s1"}};
        // Only the default-constructed QVariant is invalid and leaves the key out. The one made
        // from nullptr is valid, so it goes in as a null value, which is the second case in the
        // table.
        if (c.sex.isValid())
            session.insert(QStringLiteral("sex"), c.sex);
        open(session);
        EXPECT_EQ(form->Man->isSelected(), c.male) << c.sex.toString().toStdString();
        EXPECT_EQ(form->Women->isSelected(), !c.male);
        EXPECT_TRUE(form->UserName->text().isEmpty());  // missing values leave fields empty
        closeAllScreens();
    }
}

// The two options act as one toggle: whichever is tapped, the choice flips. Starting from male,
// tapping Man gives female, Women gives male, and Women again gives female.
TEST_F(PersonalDataTest, EitherOptionSwitchesTheChoice)
{
    open(kSession);
    tap(form->Man);  // male already chosen: switches all the same
    EXPECT_TRUE(femaleChosen());
    tap(form->Women);
    EXPECT_TRUE(maleChosen());
    tap(form->Women);
    EXPECT_TRUE(femaleChosen());
}

TEST_F(PersonalDataTest, ChecksInOrderStopAtTheFirstFailure)
{
    const QString ok18 = QStringLiteral("110101199001011234");
    struct Case {
        QString name, idCard, card;
        QString message;  // empty: accepted and sent
    };
    const QString nameMissing = QStringLiteral("您的姓名不能为空！");
    const QString idMissing = QStringLiteral("您的身份证号不能为空！");
    const QString cardMissing = QStringLiteral("您的就诊卡号不能为空！");
    const QString idWrong = QStringLiteral("您的身份证号有误或为空！");
    // The rows pin the order: name empty, id empty, card empty, then id length. "123" with no card
    // reports the card, so the length is looked at last. Lengths 14, 16, 17 and 19 are turned
    // down, while 15 and 18 pass whatever the characters are. Length counts UTF-16 units: sixteen
    // digits and one emoji, which takes two units, make 18.
    const Case cases[] = {
        {"", "", "", nameMissing},
        {"", "12345", "", nameMissing},
        {QStringLiteral("张三"), "", "", idMissing},
        {QStringLiteral("张三"), "123", "", cardMissing},
        {QStringLiteral("张三"), QString(14, '1'), "A1", idWrong},
        {QStringLiteral("张三"), QString(16, '1'), "A1", idWrong},
        {QStringLiteral("张三"), QString(17, '1'), "A1", idWrong},
        {QStringLiteral("张三"), QString(19, '1'), "A1", idWrong},
        {QStringLiteral("张三"), QString(15, '1'), "A1", ""},
        {QStringLiteral("张三"), ok18, "A1", ""},
        {QStringLiteral("张三"), QStringLiteral("abcdefghijklmnopqr"), "A1", ""},            // any characters
        {QStringLiteral("张三"), QStringLiteral("一二三四五六七八九十一二三四五"), "A1", ""},  // 15 Chinese
        {QStringLiteral("张三"), QString(16, '1') + QStringLiteral("😀"), "A1", ""},       // 18 UTF-16 units
        {"  ", ok18, " ", ""},                                                               // blanks, taken as typed
    };
    // A rejected case leaves the form open, and the next case reuses it; an accepted one closes
    // it, so that branch opens a new one.
    open(kSession);
    for (const Case& c : cases) {
        // Alerts and requests are cleared for each case, so the counts below belong to this case
        // alone.
        ui::Recorder::instance().alerts.clear();
        api.clearReceived();
        fill(c.name, c.idCard, c.card, QString());
        submit();
        if (c.message.isEmpty()) {
            ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001006"))) << c.idCard.toStdString();
            // The values are compared as typed: blanks in the name and card must arrive untrimmed.
            EXPECT_EQ(api.last()->envelope.value("id_card").toString(), c.idCard);
            EXPECT_EQ(api.last()->envelope.value("name").toString(), c.name);
            EXPECT_EQ(api.last()->envelope.value("treate_card").toString(), c.card);
            // Let the reply close the form, then open it again for the next case.
            ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
            tapAlertButton(0);
            closeAllScreens();
            open(kSession);
        } else {
            // Read right after the tap with no wait, so the checks have to answer on the spot.
            // Exactly one alert shows that they stopped at the first failure.
            ASSERT_EQ(ui::Recorder::instance().alerts.size(), 1u) << c.message.toStdString();
            const ui::ShownAlert& a = ui::Recorder::instance().alerts.back();
            EXPECT_EQ(a.title, QStringLiteral("提示"));
            EXPECT_EQ(a.message, c.message);
            EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
            tapAlertButton(0);
            // Gives a request sent by mistake time to arrive before the count is taken as zero.
            settle();
            EXPECT_EQ(api.count(), 0) << c.message.toStdString();
            EXPECT_EQ(form->UserIdCard->text(), c.idCard);  // the input stays
        }
    }
}

TEST_F(PersonalDataTest, SavesWithTheExactKeysAndWritesBackOnSuccess)
{
    open(kSession);
    fill(QStringLiteral("李四"), QStringLiteral("11010119900101123X"), QStringLiteral("B2"), QString());
    // kSession starts as male, so this one tap switches to female, and "2" is expected both in the
    // request and in the session.
    tap(form->Women);
    grab(window(), QStringLiteral("personal_data_filled"));
    submit();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001006")));
    const QVariantMap sent = api.last(QStringLiteral("U001006"))->envelope;
    // The complete set of keys is compared, so an extra key fails the test just as a missing one
    // does.
    QStringList keys = sent.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"D", "S", "T", "TX", "V", "address", "id_card", "name", "sex", "treate_card"}));
    EXPECT_EQ(sent.value("TX"), QStringLiteral("U001006"));
    EXPECT_EQ(sent.value("name"), QStringLiteral("李四"));
    EXPECT_EQ(sent.value("id_card"), QStringLiteral("11010119900101123X"));
    EXPECT_EQ(sent.value("treate_card"), QStringLiteral("B2"));
    // The cleared address is sent as an empty string; the key is not left out.
    EXPECT_EQ(sent.value("address"), QString(""));
    EXPECT_EQ(sent.value("sex"), QStringLiteral("2"));
    EXPECT_EQ(sent.value("S"), QStringLiteral("s1"));

    // Waiting for the form to close also ensures that the reply has been handled before the alert
    // and the session are read.
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));  // the form closed
    auto* alert = topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("提示"));
    EXPECT_EQ(alert->message(), QStringLiteral("信息修改成功！"));
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    EXPECT_EQ(userInfoDict.value("name"), QStringLiteral("李四"));
    EXPECT_EQ(userInfoDict.value("id_card"), QStringLiteral("11010119900101123X"));
    EXPECT_EQ(userInfoDict.value("treate_card"), QStringLiteral("B2"));
    EXPECT_EQ(userInfoDict.value("address"), QString(""));
    EXPECT_EQ(userInfoDict.value("sex"), QStringLiteral("2"));
    EXPECT_EQ(userInfoDict.value("user_id"), QStringLiteral("7"));  // the rest of the session stays
    tapAlertButton(0);
    EXPECT_EQ(topAlert(), nullptr);
}

TEST_F(PersonalDataTest, RefusedOrUnansweredSaveChangesNothing)
{
    for (bool refused : {true, false}) {
        // Covers two ways to fail: a well-formed reply whose R is 500, with a message in I, and a
        // 502 whose body is not JSON. The message can be compared in the first case alone.
        api.script(QStringLiteral("U001006"),
                   refused ? LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("个人资料不完整")}})
                           : LoopbackApi::Reply::raw("not json", 502));
        open(kSession);
        fill(QStringLiteral("王五"), QString(18, '2'), QStringLiteral("C3"), QStringLiteral("某处"));
        submit();
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001006")));
        ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().notices.empty(); }));
        if (refused) {
            EXPECT_EQ(ui::Recorder::instance().notices.back().details, QStringLiteral("个人资料不完整"));
        }
        // A late write-back or a late closing would happen in this pause, so the checks below
        // would catch it.
        settle();
        // Compares the whole map, so a partial write-back of the typed values fails as well.
        EXPECT_EQ(userInfoDict, kSession);
        EXPECT_EQ(nav->topViewController(), form);  // still open with its input
        EXPECT_EQ(form->UserName->text(), QStringLiteral("王五"));
        EXPECT_EQ(topAlert(), nullptr);
        closeAllScreens();
        api.clearReceived();
        // Without this, the second pass would find the first pass's notice and stop waiting at
        // once.
        ui::Recorder::instance().notices.clear();
    }
}

TEST_F(PersonalDataTest, PresentedByBookingIsDismissedAfterSaving)
{
    loginFlag = true;
    userInfoDict = {{"S", "s1"}, {"name", QStringLiteral("张三")}};
    auto home = showScreen(std::make_shared<ui::ViewController>());
    form = std::make_shared<SetPersonalInfoController>();
    // The form is the root of its own navigation controller here, so there is nothing below it to
    // pop to; closing it has to dismiss the whole presentation.
    auto presented = ui::NavigationController::create(form);
    home->topViewController()->presentViewController(presented, false);
    settle();
    ASSERT_EQ(window()->topPresentedViewController(), presented.get());
    // The name is prefilled from the session, so the id, at the accepted length of 15, and the
    // card are all that is needed to pass the checks.
    type(form->UserIdCard, QString(15, '3'));
    type(form->UserPId, QStringLiteral("D4"));
    tap(buttonTitled(form->view(), QStringLiteral("提  交")));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("U001006")));
    // With nothing presented any more, the top controller is home itself.
    EXPECT_TRUE(waitUntil([&] { return window()->topPresentedViewController() == home.get(); }));
    EXPECT_EQ(userInfoDict.value("treate_card"), QStringLiteral("D4"));
    EXPECT_EQ(home->viewControllers().size(), 1u);
}

TEST_F(PersonalDataTest, BackClosesEitherWay)
{
    open(kSession);
    tap(form->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
    closeAllScreens();

    // Second way in: the form is presented rather than pushed, and the same left button must then
    // dismiss it.
    auto home = showScreen(std::make_shared<ui::ViewController>());
    form = std::make_shared<SetPersonalInfoController>();
    home->topViewController()->presentViewController(ui::NavigationController::create(form), false);
    settle();
    tap(form->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(waitUntil([&] { return window()->topPresentedViewController() == home.get(); }));
}

TEST_F(PersonalDataTest, ReturnKeyEndsEditingWithoutALineBreakAndHelpOpensNothing)
{
    open(kSession);
    form->UserHome->becomeFirstResponder();
    // The line break stands for the Return key. The character before it is added to the prefilled
    // address, the break itself is not, and the field loses focus.
    type(form->UserHome, QStringLiteral("路\n"));
    EXPECT_EQ(form->UserHome->text(), QStringLiteral("澜川市江滨路1号路"));
    EXPECT_FALSE(form->UserHome->isFirstResponder());

    // The help button is recognised by its picture, by comparing pixels with the named image.
    ui::Button* help = nullptr;
    for (auto* b : findAll<ui::Button>(form->view()))
        if (b->image().qimage() == ui::Image::named("help_image.png").qimage())
            help = b;
    ASSERT_NE(help, nullptr);
    tap(help);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

}  // namespace
