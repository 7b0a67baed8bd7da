// The appointment confirmation: prefilled form, number-source choice, the checks in order,
// the exact booking request, and one booking per answerable tap.
#include "BookingTestSupport.h"

#include "visit/AppointDetailViewController.h"
#include "visit/AppointSuccessViewController.h"

#include "Tools/QevActionSheet.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace booking_test {
namespace {

// A date as the doctor's schedule gives it, with sources "1" to "3". The form joins source and
// source_view with two blanks, so the first entry is shown as "1  08:00-08:30", and it shows
// clinic_fee as "费用：12 元".
QVariantMap threeSources()
{
    QVariantList nos;
    const char* views[] = {"08:00-08:30", "08:30-09:00", "09:00-09:30"};
    for (int i = 0; i < 3; ++i)
        nos << QVariantMap{{QStringLiteral("source"), QString::number(i + 1)}, {QStringLiteral("source_view"), QString::fromLatin1(views[i])}};
    return {{QStringLiteral("id"), QStringLiteral("1102202503031")},
            {QStringLiteral("pre_date"), QStringLiteral("2025-03-03")},
            {QStringLiteral("week_name"), QStringLiteral("星期一")},
            {QStringLiteral("am_pm_flag"), QStringLiteral("上午")},
            {QStringLiteral("clinic_fee"), QStringLiteral("12")},
            {QStringLiteral("nos"), nos}};
}

QVariantMap liMing()
{
    return {{QStringLiteral("doct_id"), QStringLiteral("1102")},
            {QStringLiteral("doct_name"), QStringLiteral("李明")},
            {QStringLiteral("title"), QStringLiteral("副主任医师")}};
}

// A sheet that was just closed stays in the window while it slides away, so those being dismissed
// are passed over. Null means that no sheet is open. The view tree owns the result.
QevActionSheet* shownSheet()
{
    auto sheets = findAll<QevActionSheet>(window());
    for (auto* s : sheets)
        if (!s->isDismissing())
            return s;
    return nullptr;
}

// Holds the form under test beside the navigation stack, so that a test can reach its fields and
// tap its button whatever screen is on top.
class ConfirmationTest : public BookingTest {
protected:
    std::shared_ptr<AppointDetailViewController> form;

    // Runs before openForm(), since the form prefills itself from the signed-in user and the
    // chosen department. The replies are scripted ahead as well; the id in the answer to G002007,
    // the booking request, is the record the voucher opens with. A test that needs another user or
    // reply sets it again before it opens the form.
    void SetUp() override
    {
        signIn();
        appointSelectDict.insert(QStringLiteral("dept_name"), QStringLiteral("内科"));
        api.script(QStringLiteral("G002007"), ok({{QStringLiteral("id"), QStringLiteral("20001")}}));
        api.script(QStringLiteral("G002010"), ok({{QStringLiteral("id"), QStringLiteral("20001")}}));
    }

    // Both dictionaries are set before open(), which pushes the form and so loads its view; the
    // labels are filled from them at that point.
    void openForm(const QVariantMap& date = threeSources(), const QVariantMap& doctor = liMing())
    {
        form = std::make_shared<AppointDetailViewController>();
        form->setDateDict(date);
        form->setDoctorDict(doctor);
        open(form);
    }

    // Empties the field first, so the typed text replaces the prefilled value.
    void setField(ui::TextField* field, const QString& text)
    {
        field->setText(QString());
        type(field, text);
    }

    // Looks the button up in the form and not in the top screen, so repeated taps reach it while a
    // booking is under way.
    void tapBook() { tap(buttonTitled(form->view(), QStringLiteral("确认预约"))); }

    QStringList alertMessages() const
    {
        QStringList out;
        for (const auto& a : seen().alerts)
            out << a.message;
        return out;
    }
};

TEST_F(ConfirmationTest, ShowsTheClinicAndPrefillsThePatient)
{
    openForm();
    EXPECT_EQ(form->title(), QStringLiteral("预约信息确认"));
    const QStringList texts = shownTexts(form->view());
    for (const char* t : {"科室信息", "内科", "李明", "副主任医师", "费用：12 元", "2025-03-03", "等待时间", "患者信息", "患者姓名：",
                          "就诊卡号：", "身份证号：", "手机号码："})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(form->UserName->text(), QStringLiteral("张晓明"));
    // Mind the names: UserIdCard holds the number of the treatment card (treate_card), while
    // UserPId holds the number of the ID card (id_card).
    EXPECT_EQ(form->UserIdCard->text(), QStringLiteral("620012345678"));
    EXPECT_EQ(form->UserPId->text(), QStringLiteral("330106198805120035"));
    EXPECT_EQ(form->Phone->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(form->Phone->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(form->NoBtn->currentTitle(), QStringLiteral("1  08:00-08:30"));
    EXPECT_TRUE(form->HasTime);
    grab(window(), QStringLiteral("booking_confirmation"));
}

TEST_F(ConfirmationTest, MissingServerAndUserValuesShowEmpty)
{
    appointSelectDict.clear();
    // Two kinds of missing value: name is there but null, as a JSON null would be, and the other
    // keys are absent. Both must show as empty text.
    userInfoDict = {{QStringLiteral("S"), QStringLiteral("s")}, {QStringLiteral("name"), QVariant::fromValue(nullptr)}};
    // The only source has a time but no number, so the button title is an empty number, the two
    // blanks and "08:00", and the chosen NoTimeId is an empty string.
    QVariantMap date{{QStringLiteral("nos"), QVariantList{QVariantMap{{QStringLiteral("source_view"), QStringLiteral("08:00")}}}}};
    openForm(date, QVariantMap());
    EXPECT_TRUE(form->UserName->text().isEmpty());
    EXPECT_TRUE(form->UserIdCard->text().isEmpty());
    EXPECT_TRUE(form->Phone->text().isEmpty());
    EXPECT_TRUE(shownTexts(form->view()).contains(QStringLiteral("费用： 元")));
    EXPECT_EQ(form->NoBtn->currentTitle(), QStringLiteral("  08:00"));
    EXPECT_EQ(form->NoTimeId, QVariant(QString()));
}

TEST_F(ConfirmationTest, ChecksRunInOrderAndStopAtTheFirst)
{
    // An empty message means that the case passes all checks and the booking is sent.
    struct Case {
        const char* what;
        bool withSources;
        const char* name;
        const char* idCard;
        const char* phone;
        const char* message;
    };
    // In the cases that fail, the fields checked later are wrong too where possible, so the single
    // alert shows which check came first. Name and ID card count as empty when they hold only
    // blanks. The phone needs 11 characters once blanks are removed: "138 0013 8000" has 13 and
    // passes, and so do 11 letters, as the kind of character is not checked.
    const Case cases[] = {
        {"no number source, everything else wrong too", false, "", "", "1", "请选择就诊时间"},
        {"name of blanks", true, "   ", "", "1", "请填写姓名"},
        {"ID card of blanks", true, "张三", "  ", "1", "请填写身份证号码"},
        {"phone of 10 digits", true, "张三", "x", "1380013800", "请填写正确的手机号码"},
        {"phone of 12 digits", true, "张三", "x", "138001380001", "请填写正确的手机号码"},
        {"phone of 11 letters", true, "张三", "x", "abcdefghijk", ""},
        {"phone of 11 digits between blanks", true, " 张 三", "?", "138 0013 8000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts and received requests are counted per case, so both records start empty each
        // time.
        ui::Recorder::instance().reset();
        api.clearReceived();
        QVariantMap date = threeSources();
        if (!c.withSources)
            date.insert(QStringLiteral("nos"), QVariantList{});
        openForm(date);
        setField(form->UserName, QString::fromUtf8(c.name));
        setField(form->UserPId, QString::fromUtf8(c.idCard));
        setField(form->Phone, QString::fromUtf8(c.phone));
        tapBook();
        if (*c.message) {
            ASSERT_EQ(seen().alerts.size(), 1u);
            EXPECT_EQ(seen().alerts[0].title, QStringLiteral("提示"));
            EXPECT_EQ(seen().alerts[0].message, QString::fromUtf8(c.message));
            EXPECT_EQ(seen().alerts[0].buttons, QStringList{QStringLiteral("确定")});
            tapAlertButton(0);
            // Gives a request sent in spite of the alert the time to arrive before it is counted.
            settle();
            EXPECT_EQ(api.count(QStringLiteral("G002007")), 0);
            EXPECT_EQ(form->UserName->text(), QString::fromUtf8(c.name));  // the form keeps what was typed
        } else {
            EXPECT_TRUE(seen().alerts.empty());
            ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002007")));
            // Sent as typed, blanks and all.
            EXPECT_EQ(sent(QStringLiteral("G002007")).value(QStringLiteral("name")), QString::fromUtf8(c.name));
            EXPECT_EQ(sent(QStringLiteral("G002007")).value(QStringLiteral("phone")), QString::fromUtf8(c.phone));
            EXPECT_NE(waitForTop<AppointSuccessViewController>(), nullptr);
        }
        closeAllScreens();
        // open() builds a new stack only when nav is null; without this the next form would be
        // pushed onto the stack just closed.
        nav.reset();
    }
}

TEST_F(ConfirmationTest, BookingSendsExactlyTheKeysAndOpensTheVoucher)
{
    openForm();
    tapBook();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002007")));
    // callerKeys() takes out the envelope keys and sorts the rest, which puts the upper-case TX
    // first. Comparing the whole list also catches a key too many.
    EXPECT_EQ(callerKeys(QStringLiteral("G002007")), (QStringList{"TX", "card_no", "id", "id_card", "name", "phone", "source"}));
    const QVariantMap body = sent(QStringLiteral("G002007"));
    EXPECT_EQ(body.value(QStringLiteral("id")), QStringLiteral("1102202503031"));
    EXPECT_EQ(body.value(QStringLiteral("name")), QStringLiteral("张晓明"));
    EXPECT_EQ(body.value(QStringLiteral("phone")), QStringLiteral("13800138000"));
    EXPECT_EQ(body.value(QStringLiteral("id_card")), QStringLiteral("330106198805120035"));
    EXPECT_EQ(body.value(QStringLiteral("card_no")), QStringLiteral("620012345678"));
    EXPECT_EQ(body.value(QStringLiteral("source")), QStringLiteral("1"));  // the first, untouched
    EXPECT_EQ(body.value(QStringLiteral("S")), QStringLiteral("session-1"));

    auto* voucher = waitForTop<AppointSuccessViewController>();
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->recordId(), QStringLiteral("20001"));
    EXPECT_EQ(nav->stackClassNames().mid(1), (QStringList{"AppointDetailViewController", "AppointSuccessViewController"}));
}

TEST_F(ConfirmationTest, ChoosingTheThirdSourceAndCancellingTheChooser)
{
    openForm();
    tap(form->NoBtn);
    QevActionSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("请选择时间段"));
    // One title per source, in the order of nos; the position tapped selects the entry whose
    // source is sent.
    EXPECT_EQ(sheet->TitleArray, (QStringList{"1  08:00-08:30", "2  08:30-09:00", "3  09:00-09:30"}));
    EXPECT_EQ(sheet->cancelButton()->currentTitle(), QStringLiteral("取消"));
    settle();
    grab(window(), QStringLiteral("booking_number_sources"));
    tap(buttonTitled(sheet, QStringLiteral("3  09:00-09:30")));
    EXPECT_EQ(form->NoBtn->currentTitle(), QStringLiteral("3  09:00-09:30"));
    settle();

    // Cancelling keeps the third.
    tap(form->NoBtn);
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    settle();  // slid up
    tap(sheet->cancelButton());
    settle();
    EXPECT_EQ(form->NoBtn->currentTitle(), QStringLiteral("3  09:00-09:30"));

    tapBook();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002007")));
    // The number of the chosen entry goes out, which also shows that the cancelled second sheet
    // left the choice alone.
    EXPECT_EQ(sent(QStringLiteral("G002007")).value(QStringLiteral("source")), QStringLiteral("3"));
}

TEST_F(ConfirmationTest, DateWithoutSourcesCannotBeBooked)
{
    QVariantMap date = threeSources();
    // Here the key is absent altogether, while the checks in order use an empty list; both mean
    // that there is nothing to choose.
    date.remove(QStringLiteral("nos"));
    openForm(date);
    EXPECT_EQ(form->NoBtn->currentTitle(), QStringLiteral("暂无可预约时间"));
    tap(form->NoBtn);
    QevActionSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("该医生没有可选时间段"));
    EXPECT_TRUE(sheet->TitleArray.isEmpty());
    // With nothing to choose, the sheet is only a message, and its one button confirms where it
    // would otherwise cancel.
    EXPECT_EQ(sheet->cancelButton()->currentTitle(), QStringLiteral("确定"));
    settle();
    grab(window(), QStringLiteral("booking_no_sources_sheet"));
    tap(sheet->cancelButton());
    settle();
    // The patient is fully prefilled, so the missing time is the only thing that can stop this
    // booking.
    tapBook();
    ASSERT_EQ(seen().alerts.size(), 1u);
    EXPECT_EQ(seen().alerts[0].message, QStringLiteral("请选择就诊时间"));
}

TEST_F(ConfirmationTest, EmptyCardAsksAndContinueBooksWithEmptyCard)
{
    QVariantMap user = samplePatient();
    user.remove(QStringLiteral("treate_card"));
    // Replaces the patient from SetUp(). It has to come before openForm(), because the form takes
    // its values over when it loads.
    signIn(user);
    openForm();
    EXPECT_TRUE(form->UserIdCard->text().isEmpty());

    tapBook();
    ASSERT_EQ(seen().alerts.size(), 1u);
    EXPECT_EQ(seen().alerts[0].message, QStringLiteral("请填写就诊卡号"));
    // The positions matter for tapAlertButton() below: 0 continues without a card, 1 goes back to
    // the form.
    EXPECT_EQ(seen().alerts[0].buttons, (QStringList{"继续", "取消"}));
    grab(window(), QStringLiteral("booking_card_question"));
    tapAlertButton(1);  // 取消
    settle();
    EXPECT_EQ(api.count(QStringLiteral("G002007")), 0);
    EXPECT_EQ(nav->topViewController(), form);

    // Asks the same question again, as cancelling did not settle it for later taps.
    tapBook();
    // The values at the moment of "继续" are sent.
    setField(form->UserName, QStringLiteral("王丽"));
    tapAlertButton(0);  // 继续
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002007")));
    EXPECT_EQ(sent(QStringLiteral("G002007")).value(QStringLiteral("card_no")), QString());
    EXPECT_EQ(sent(QStringLiteral("G002007")).value(QStringLiteral("name")), QStringLiteral("王丽"));
    EXPECT_NE(waitForTop<AppointSuccessViewController>(), nullptr);
}

TEST_F(ConfirmationTest, TapsWhileBookingIsOnItsWaySendNothingMore)
{
    // Takes the place of the immediate reply from SetUp(). The 600 ms keep the first booking open
    // while the second and third taps arrive.
    api.script(QStringLiteral("G002007"), ok({{QStringLiteral("id"), QStringLiteral("20001")}}).delayed(600));
    openForm();
    tapBook();
    tapBook();
    tapBook();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002007")));
    auto* voucher = waitForTop<AppointSuccessViewController>(3000);
    ASSERT_NE(voucher, nullptr);
    // A second request would still need time to come in, so the count is taken only after the
    // screens have come to rest.
    settle();
    EXPECT_EQ(api.count(QStringLiteral("G002007")), 1);

    // Back from the voucher the same form books again.
    voucher->backAct();
    // It must be the same object and not a new form. Its lock against repeated taps has been
    // lifted by now, so the next tap sends again and the total rises from 1 to 2.
    ASSERT_EQ(waitForTop<AppointDetailViewController>(), form.get());
    tapBook();
    EXPECT_TRUE(waitUntil([&] { return api.count(QStringLiteral("G002007")) == 2; }));
    EXPECT_NE(waitForTop<AppointSuccessViewController>(3000), nullptr);
}

TEST_F(ConfirmationTest, RefusedBookingKeepsTheFormAndCanBeTriedAgain)
{
    api.script(QStringLiteral("G002007"), refused(651, QStringLiteral("该号源已被预约，请重新选择")));
    openForm();
    tapBook();
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    // The refusal arrives as a notice, unlike the form's own checks, which raise alerts.
    EXPECT_EQ(seen().notices.front().details, QStringLiteral("该号源已被预约，请重新选择"));
    settle();
    EXPECT_EQ(nav->topViewController(), form);
    tapBook();
    // The failed attempt must unlock the button too, otherwise the user could not try again from
    // this form.
    EXPECT_TRUE(waitUntil([&] { return api.count(QStringLiteral("G002007")) == 2; }));
}

TEST_F(ConfirmationTest, EditingAFieldScrollsItUpAndReturnScrollsBack)
{
    openForm();
    form->Phone->becomeFirstResponder();
    const double top = form->Phone->frame().top();
    // The offset follows from the field's top and the screen height: with a top of 300 and a
    // height of 568 it would be 300 + 235 + 430 - 568 = 397. It is waited for because the scroll
    // view takes some time to get there.
    EXPECT_TRUE(waitUntil([&] { return form->ScrollView->contentOffset().y() == top + 235 + 430 - ui::Window::screenHeight(); }, 2000));
    // The content grows from 600 to 800 during editing, which gives the view room to scroll that
    // far, and shrinks again at the end.
    EXPECT_EQ(form->ScrollView->contentSize().height(), 800);
    // The line break plays the return key: it ends the editing and must not end up in the text.
    type(form->Phone, QStringLiteral("\n"));
    EXPECT_FALSE(form->Phone->isFirstResponder());
    EXPECT_EQ(form->Phone->text(), QStringLiteral("13800138000"));
    EXPECT_TRUE(waitUntil([&] { return form->ScrollView->contentOffset().y() == 0; }, 2000));
    EXPECT_EQ(form->ScrollView->contentSize().height(), 600);
}

}  // namespace
}  // namespace booking_test
