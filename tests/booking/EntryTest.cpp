// The booking entry page: the rules folded and unfolded, and where its two buttons lead.
#include "BookingTestSupport.h"

#include "visit/AppointmentCheckViewController.h"
#include "visit/DeptListViewController.h"
#include "visit/RegistratViewController.h"

#include "core/Settings.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace booking_test {
namespace {

// Holds the page under test and finds what it presents. Every test opens the page through
// openPage, so the class name lookup is exercised each time.
class EntryTest : public BookingTest {
protected:
    // Replaced by each openPage call, so a test that opens the page twice must read its buttons
    // through this pointer again and not keep them.
    std::shared_ptr<RegistratViewController> page;

    // Returns void because ASSERT_TRUE needs that. A failed lookup leaves this helper only, not
    // the calling test, and page keeps its former value.
    void openPage()
    {
        // The home screen opens it by its class name.
        const ui::ClassFactory factory = ui::classFromString(QStringLiteral("RegistratViewController"));
        ASSERT_TRUE(factory);
        // The cast is not checked at run time: it relies on the name above being registered for
        // this very class.
        page = open(std::static_pointer_cast<RegistratViewController>(factory()));
    }

    // The screen presented over the stack, as the class name of its root.
    QString presentedRoot() const
    {
        // The cast gives null both when nothing is presented and when the top screen is not a
        // navigation controller. The test's own stack also counts as nothing presented.
        auto* presented = dynamic_cast<ui::NavigationController*>(window()->topPresentedViewController());
        if (!presented || presented == nav.get())
            return QString();
        // value(0) yields an empty string for an empty stack, where at(0) would abort.
        return presented->stackClassNames().value(0);
    }
};

TEST_F(EntryTest, FoldedTextFollowsScreenHeightAndUnfoldingShowsWholeText)
{
    for (const double height : {480.0, 568.0}) {
        // Set before the page opens, so that the page is built for this height: at 480 the text is
        // cut to "出诊...", at 568 the sentence still ends with "出诊。".
        ScreenHeight screen(height);
        openPage();
        EXPECT_EQ(page->title(), QStringLiteral("手机预约"));
        const QString folded = page->rulesText()->text();
        EXPECT_TRUE(folded.startsWith(QStringLiteral("\n1、\t预约挂号一律采用实名制。\n2、\t")));
        EXPECT_TRUE(folded.endsWith(height > 480 ? QStringLiteral("出诊。") : QStringLiteral("出诊...")))
            << folded.right(10).toStdString();
        // This heading belongs to the later part of the rules, so finding it here would mean the
        // text was not folded.
        EXPECT_FALSE(folded.contains(QStringLiteral("预约挂号取号")));
        grab(window(), height > 480 ? QStringLiteral("booking_entry_folded") : QStringLiteral("booking_entry_folded_480"));

        tap(page->ShowBtn);
        EXPECT_TRUE(page->ShowBtn->isSelected());
        const QString whole = page->rulesText()->text();
        EXPECT_EQ(whole, RegistratViewController::fullRules());
        EXPECT_TRUE(whole.contains(QStringLiteral("\n\n预约挂号取号\n\n有澜川市第一医院就诊卡号")));
        // The phone number is read from Settings, so the expected ending follows the configured
        // number.
        EXPECT_TRUE(whole.endsWith(QStringLiteral("其它未尽事项，请电话联系：") + Settings::hospitalPhone() + QStringLiteral("\n")));
        if (height > 480)
            grab(window(), QStringLiteral("booking_entry_unfolded"));
        // Each pass ends without its screens and stack, so the next height does not start on top
        // of this page.
        closeAllScreens();
        nav.reset();
    }
}

TEST_F(EntryTest, UnfoldingMovesButtonsAndContentDownAndFoldingBringsThemBack)
{
    openPage();
    // Taken while folded, as the reference for both the unfolded positions and the return to them.
    const double generalTop = page->GeneralApoint->frame().top();
    const double checkTop = page->appointmentCheck->frame().top();
    const double content = page->ScrollView->contentSize().height();
    // The buttons stand 30 and 100 points below the last ruled line; the content ends 237.5 below it.
    EXPECT_DOUBLE_EQ(checkTop - generalTop, 70);
    // 237.5 - 30 = 207.5, just as 100 - 30 = 70 above. Checking distances keeps the test
    // independent of how tall the text is.
    EXPECT_DOUBLE_EQ(content - generalTop, 207.5);

    tap(page->ShowBtn);
    EXPECT_GT(page->GeneralApoint->frame().top(), generalTop + 100);
    EXPECT_DOUBLE_EQ(page->appointmentCheck->frame().top() - page->GeneralApoint->frame().top(), 70);
    // The content must grow by as much as the buttons move, or the lower button could not be
    // scrolled into view.
    EXPECT_DOUBLE_EQ(page->ScrollView->contentSize().height() - page->GeneralApoint->frame().top(), 207.5);
    // The text stands above the buttons.
    const ui::Rect text = page->rulesText()->frame();
    // The text's own height at a width of 260 is measured, since a frame that is too short would
    // hide an overlap.
    EXPECT_LE(text.top() + ui::Label::textSize(page->rulesText()->text(), ui::boldSystemFont(15), 260).height(),
              page->GeneralApoint->frame().top());

    tap(page->ShowBtn);
    EXPECT_FALSE(page->ShowBtn->isSelected());
    EXPECT_DOUBLE_EQ(page->GeneralApoint->frame().top(), generalTop);
    EXPECT_DOUBLE_EQ(page->ScrollView->contentSize().height(), content);
    // Laid out again, not piled up: one text area only.
    EXPECT_EQ(findAll<ui::TextView>(page->ScrollView).size(), 1u);

    // The buttons still work when unfolded.
    tap(page->ShowBtn);
    scrollIntoView(page->appointmentCheck);  // pushed below the fold by the text
    tap(page->appointmentCheck);
    EXPECT_NE(waitForTop<AppointmentCheckViewController>(), nullptr);
}

// Sign-in is checked before the card: the first case has a usable card and must still end at the
// login screen.
TEST_F(EntryTest, BookingNeedsSignInAndATreatmentCard)
{
    struct Case {
        const char* what;
        bool signedIn;
        QVariant card;  // invalid: no "treate_card" at all
        const char* presented;  // "" when the department list is pushed instead
    };
    const Case cases[] = {
        {"signed out, with a card", false, QStringLiteral("620012345678"), "PersonLoginController"},
        {"card of blanks", true, QStringLiteral("   "), "SetPersonalInfoController"},
        {"no card key", true, QVariant(), "SetPersonalInfoController"},
        {"null card", true, QVariant::fromValue(nullptr), "SetPersonalInfoController"},
        {"digits between blanks", true, QStringLiteral(" 6200 1234 "), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap user = samplePatient();
        // Taken out first, so that "no card key" really has no key whatever the sample patient
        // brings.
        user.remove(QStringLiteral("treate_card"));
        // QVariant() is invalid and is skipped, while a variant holding nullptr is valid and goes
        // in. That keeps a missing card and a null card apart.
        if (c.card.isValid())
            user.insert(QStringLiteral("treate_card"), c.card);
        userInfoDict = user;
        loginFlag = c.signedIn;
        openPage();
        tap(page->GeneralApoint);
        settle();
        // An empty string starts with its terminating zero, so "" takes the else branch.
        if (*c.presented) {
            EXPECT_EQ(presentedRoot(), QString::fromLatin1(c.presented));
            EXPECT_EQ(nav->topViewController(), page);
            // No request at all: the department list was not opened behind the presented screen.
            EXPECT_EQ(api.count(), 0);
        } else {
            EXPECT_EQ(presentedRoot(), QString());
            EXPECT_NE(waitForTop<DeptListViewController>(), nullptr);
        }
        closeAllScreens();
        nav.reset();
    }
}

TEST_F(EntryTest, QueueOpensSignedInOrNot)
{
    for (const bool signedIn : {false, true}) {
        loginFlag = signedIn;
        openPage();
        tap(buttonTitled(page->view(), QStringLiteral("叫号查询")));
        EXPECT_NE(waitForTop<AppointmentCheckViewController>(), nullptr);
        // Unlike booking, the queue asks for neither sign-in nor card, so nothing may be presented
        // over it.
        EXPECT_EQ(presentedRoot(), QString());
        closeAllScreens();
        nav.reset();
    }
}

TEST_F(EntryTest, OwnBackButtonPopsThePage)
{
    openPage();
    tap(page->navigationItem().leftBarButtonItem());
    // One controller left means the page is gone and the root beneath it remains.
    EXPECT_TRUE(waitUntil([this] { return nav->viewControllers().size() == 1; }));
}

}  // namespace
}  // namespace booking_test
