// The voucher with its one button and the cancellation, and the appointment records.
#include "BookingTestSupport.h"

#include "visit/AppointDetailViewController.h"
#include "visit/AppointSuccessViewController.h"
#include "visit/MyAppointmentController.h"
#include "visit/MyAppointmentDetailController.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <atomic>

namespace booking_test {
namespace {

// Builds the data of a G002010 reply. An invalid ableDelete leaves "is_able_delete" out
// altogether, while QVariant::fromValue(nullptr) is a valid variant and puts the key in with a
// null value, so callers can script "no key" and "null" as two separate cases.
QVariantMap detail(const QString& id, const QVariant& ableDelete)
{
    QVariantMap d{{QStringLiteral("id"), id},
                  {QStringLiteral("dept_name"), QStringLiteral("内科")},
                  {QStringLiteral("doct_name"), QStringLiteral("李明")},
                  {QStringLiteral("date"), QStringLiteral("2025-03-03 星期一 上午 08:00-08:30")},
                  {QStringLiteral("reg_no"), QStringLiteral("3")},
                  {QStringLiteral("name"), QStringLiteral("王丽")},
                  {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                  {QStringLiteral("status"), QStringLiteral("已预约")}};
    // Has to be isValid(), not isNull(): a null value would otherwise be dropped too, and the
    // "null" case would silently become a second "no key" case.
    if (ableDelete.isValid())
        d.insert(QStringLiteral("is_able_delete"), ableDelete);
    return d;
}

// One row of a G002009 list. The doctor and the day are the two texts a row of the records table
// shows; the id is what a tap on the row passes on to the voucher.
QVariantMap record(const QString& id, const QString& doctor, const QString& day)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("doct_name"), doctor}, {QStringLiteral("pre_date"), day}};
}

// Every test starts signed in. The voucher's phone row depends on it: detail() holds no phone
// number, so the number shown can only come from the signed-in user.
class VoucherRecordsTest : public BookingTest {
protected:
    void SetUp() override { signIn(); }

    // Sets the id before the screen opens, because opening is what sends G002010 with that id. The
    // voucher goes on top of whatever the test opened before it, and that screen helps decide
    // which button appears.
    std::shared_ptr<AppointSuccessViewController> openVoucher(const QString& id)
    {
        auto voucher = std::make_shared<AppointSuccessViewController>();
        voucher->setRecordId(id);
        return open(voucher);
    }

    // Joins label and value of each row into one string, so a whole voucher can be compared at
    // once. value() gives an invalid variant for a missing entry, so a row that is too short shows
    // up as a text mismatch instead of stopping the program.
    static QStringList voucherRows(AppointSuccessViewController* v)
    {
        QStringList out;
        for (const QVariant& row : v->InfoArray)
            out << row.toList().value(0).toString() + row.toList().value(1).toString();
        return out;
    }
};

TEST_F(VoucherRecordsTest, VoucherShowsTheEightRowsWithThePhoneOfTheSignedInUser)
{
    QVariantMap reply = detail(QStringLiteral("20001"), QStringLiteral("1"));
    // Without the number the fourth row must stay in its place with its label alone, so there are
    // still eight rows and "就诊序号：" ends at the colon.
    reply.remove(QStringLiteral("reg_no"));
    api.script(QStringLiteral("G002010"), ok(reply));
    auto voucher = openVoucher(QStringLiteral("20001"));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002010")));
    EXPECT_EQ(callerKeys(QStringLiteral("G002010")), (QStringList{"TX", "id"}));
    EXPECT_EQ(sent(QStringLiteral("G002010")).value(QStringLiteral("id")), QStringLiteral("20001"));
    // The request reaching the server says nothing about the screen yet; the rows are there only
    // after the reply has been handled, hence a second wait.
    ASSERT_TRUE(waitUntil([&] { return voucher->InfoArray.size() == 8; }));
    EXPECT_EQ(voucher->title(), QStringLiteral("预约详情"));
    EXPECT_EQ(voucherRows(voucher.get()),
              (QStringList{"预约科室：内科", "预约专家：李明", "门诊时间：2025-03-03 星期一 上午 08:00-08:30", "就诊序号：",
                           "姓       名：王丽", "身份证号：330106198805120035", "手机号码：13800138000", "状       态：已预约"}));
    const QStringList texts = shownTexts(voucher->view());
    EXPECT_TRUE(texts.contains(QStringLiteral("预约凭证")));
    EXPECT_TRUE(texts.contains(QStringLiteral("13800138000")));
    // With "is_able_delete" at "1" and no booking screen opened beneath, neither "返回首页" nor "取消预约"
    // applies.
    EXPECT_EQ(voucher->actionButton(), nullptr);
}

// The screen beneath the voucher is looked at first. Above AppointDetailViewController the button
// is "返回首页" whatever the flag says; above the records it is "取消预约" only for the string "0". A
// missing key, a null and the number 0 all give no button.
TEST_F(VoucherRecordsTest, TheButtonFollowsTheStackAndIsAbleDelete)
{
    struct Case {
        const char* what;
        bool afterBooking;
        QVariant ableDelete;  // invalid: no such key
        const char* button;   // "" for none
    };
    const Case cases[] = {
        {"right after booking, cancellable", true, QStringLiteral("0"), "返回首页"},
        {"right after booking, not cancellable", true, QStringLiteral("1"), "返回首页"},
        {"from the records, cancellable", false, QStringLiteral("0"), "取消预约"},
        {"from the records, not cancellable", false, QStringLiteral("1"), ""},
        {"from the records, no key", false, QVariant(), ""},
        {"from the records, null", false, QVariant::fromValue(nullptr), ""},
        {"from the records, the number 0", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api.script(QStringLiteral("G002010"), ok(detail(QStringLiteral("20001"), c.ableDelete)));
        // Opened only to lie beneath the voucher; it is the one difference between the two groups
        // of cases.
        if (c.afterBooking)
            open(std::make_shared<AppointDetailViewController>());
        else
            open(std::make_shared<MyAppointmentController>());
        auto voucher = openVoucher(QStringLiteral("20001"));
        ASSERT_TRUE(waitUntil([&] { return voucher->InfoArray.size() == 8; }));
        // Looks at the first character: the empty string has just its closing zero there, which
        // means no button is expected.
        if (*c.button) {
            ASSERT_NE(voucher->actionButton(), nullptr);
            EXPECT_EQ(voucher->actionButton()->currentTitle(), QString::fromUtf8(c.button));
            EXPECT_TRUE(isShown(voucher->actionButton()));
        } else {
            EXPECT_EQ(voucher->actionButton(), nullptr);
            // Searches the view as well, so a cancel button that is drawn but not returned by
            // actionButton() would be noticed.
            EXPECT_EQ(buttonTitled(voucher->view(), QStringLiteral("取消预约")), nullptr);
        }
        if (c.afterBooking && c.ableDelete == QVariant(QStringLiteral("0")))
            grab(window(), QStringLiteral("booking_voucher_after_booking"));
        if (!c.afterBooking && c.ableDelete == QVariant(QStringLiteral("0")))
            grab(window(), QStringLiteral("booking_voucher_cancellable"));
        // Each case needs a stack of its own. A booking screen left over from one of the first two
        // cases could turn the button of a later case into "返回首页".
        closeAllScreens();
        nav.reset();
    }
}

// The clinic time is too long for one line of its label. It may break at a space, but not within a
// word such as "14:30-15:00", and the second line must still fit the row.
TEST_F(VoucherRecordsTest, ClinicTimeBreaksBetweenWordsAndKeepsToItsRow)
{
    const QString when = QStringLiteral("2026-12-18 星期五 下午 14:30-15:00");
    QVariantMap reply = detail(QStringLiteral("20001"), QStringLiteral("1"));
    reply.insert(QStringLiteral("date"), when);
    api.script(QStringLiteral("G002010"), ok(reply));
    auto voucher = openVoucher(QStringLiteral("20001"));
    ASSERT_TRUE(waitUntil([&] { return voucher->InfoArray.size() == 8; }));
    ui::Label* time = labelWithText(voucher->view(), when);
    ui::Label* nextRow = labelWithText(voucher->view(), QStringLiteral("就诊序号："));
    ASSERT_TRUE(time && nextRow);
    const QStringList lines = time->shownLines();
    EXPECT_EQ(lines.size(), 2);
    // contains() compares whole lines, so the range must stand on a line by itself. A break after
    // its hyphen would give "14:30-" and "15:00" and fail here.
    EXPECT_TRUE(lines.contains(QStringLiteral("14:30-15:00"))) << lines.join(QLatin1Char('|')).toStdString();
    // Two separate ways to overflow: the text may need more height at this width than the label
    // has, or the label itself may reach down into the next row.
    EXPECT_LE(time->sizeThatFits(ui::Size(time->width(), 0)).height(), time->height());
    EXPECT_LT(time->frame().bottom(), nextRow->frame().top());
    grab(window(), QStringLiteral("booking_voucher_long_clinic_time"));
}

// The flag is "0" here, which above the records would offer the cancellation. After a booking the
// same tap must go home instead, so G002008 must never be sent.
TEST_F(VoucherRecordsTest, BackToHomeLeavesTheBookingScreens)
{
    api.script(QStringLiteral("G002010"), ok(detail(QStringLiteral("20001"), QStringLiteral("0"))));
    open(std::make_shared<AppointDetailViewController>());
    auto voucher = openVoucher(QStringLiteral("20001"));
    ASSERT_TRUE(waitUntil([&] { return voucher->actionButton() != nullptr; }));
    tap(voucher->actionButton());
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(api.count(QStringLiteral("G002008")), 0);
}

TEST_F(VoucherRecordsTest, CancellingFromTheRecordsSendsTheDetailIdAndListsAnew)
{
    std::atomic<int> listed = 0;  // counted on the server's thread
    // Answers with the same two records each time, so the cancelled one stays listed. What the
    // test proves is that a second request is made, not that the list gets shorter.
    api.script(QStringLiteral("G002009"), [&listed](const LoopbackApi::Request&) {
        ++listed;
        return list({record(QStringLiteral("20001"), QStringLiteral("李明"), QStringLiteral("2025-03-03")),
                     record(QStringLiteral("10001"), QStringLiteral("周敏"), QStringLiteral("2025-02-20"))});
    });
    // The detail names the appointment by another id than the row's.
    api.script(QStringLiteral("G002010"), ok(detail(QStringLiteral("A-20001"), QStringLiteral("0"))));
    api.script(QStringLiteral("G002008"), ok());

    // Makes the screen through its class name, as a factory that is called at once. The cast is
    // unchecked, so the name in the string and the type in the cast have to stay the same class.
    auto records = open(std::static_pointer_cast<MyAppointmentController>(ui::classFromString(QStringLiteral("MyAppointmentController"))()));
    // TableList is null until a first list has arrived, so it is checked before its rows are
    // counted.
    ASSERT_TRUE(waitUntil([&] { return records->TableList && rows(records->TableList) == 2; }));
    EXPECT_EQ(records->title(), QStringLiteral("预约记录"));
    EXPECT_EQ(callerKeys(QStringLiteral("G002009")), (QStringList{"TX", "page_no", "page_size"}));
    EXPECT_EQ(sent(QStringLiteral("G002009")).value(QStringLiteral("page_no")), QStringLiteral("1"));
    EXPECT_EQ(sent(QStringLiteral("G002009")).value(QStringLiteral("page_size")), QStringLiteral("10"));
    EXPECT_EQ(rowTexts(records->TableList, 0), (QStringList{"李明", "2025-03-03"}));
    grab(window(), QStringLiteral("booking_records"));

    tapRow(records->TableList, {0, 0});
    auto* voucher = waitForTop<AppointSuccessViewController>();
    ASSERT_NE(voucher, nullptr);
    // The voucher is opened with the id of the row, "20001". The detail then answers with
    // "A-20001", which makes it visible below which of the two the cancellation uses.
    EXPECT_EQ(voucher->recordId(), QStringLiteral("20001"));
    ASSERT_TRUE(waitUntil([&] { return voucher->actionButton() != nullptr; }));
    grab(window(), QStringLiteral("booking_voucher_from_records"));

    tap(voucher->actionButton());
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002008")));
    EXPECT_EQ(callerKeys(QStringLiteral("G002008")), (QStringList{"TX", "id"}));
    // The id comes from the detail reply; sending recordId() would give "20001" and fail.
    EXPECT_EQ(sent(QStringLiteral("G002008")).value(QStringLiteral("id")), QStringLiteral("A-20001"));
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->title(), QStringLiteral("提示"));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("取消预约成功"));
    EXPECT_EQ(topAlert()->buttonTitles(), QStringList{QStringLiteral("确定")});
    // Still one request while the alert is up. This makes the count of two at the end mean that
    // the list was asked for again after the alert was closed, not before.
    EXPECT_EQ(api.count(QStringLiteral("G002009")), 1);
    grab(window(), QStringLiteral("booking_cancelled"));

    tapAlertButton(0);
    // Compares pointers: the voucher has to give way to the very records screen it came from, not
    // to a new one of the same class.
    EXPECT_EQ(waitForTop<MyAppointmentController>(), records.get());
    EXPECT_TRUE(waitUntil([&] { return listed == 2; }));
}

// A refusal shows the server's own words as a notice. The success alert must stay away, and the
// voucher must remain on top with its button, so the user can try again.
TEST_F(VoucherRecordsTest, RefusedCancellationKeepsTheVoucherAndItsButton)
{
    api.script(QStringLiteral("G002010"), ok(detail(QStringLiteral("20001"), QStringLiteral("0"))));
    api.script(QStringLiteral("G002008"), refused(653, QStringLiteral("该预约已不能取消")));
    // The records screen beneath is what makes the button the cancellation; above a booking screen
    // the tap would not send G002008.
    open(std::make_shared<MyAppointmentController>());
    auto voucher = openVoucher(QStringLiteral("20001"));
    ASSERT_TRUE(waitUntil([&] { return voucher->actionButton() != nullptr; }));
    tap(voucher->actionButton());
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    EXPECT_EQ(seen().notices.back().details, QStringLiteral("该预约已不能取消"));
    // The checks that follow are about things that must not happen, an alert or a change of
    // screen. Without this wait they could pass simply by running too early.
    settle();
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_EQ(nav->topViewController(), voucher);
    EXPECT_TRUE(isShown(voucher->actionButton()));
}

// The rows are built from a good reply only. After a refusal there are none, so not even the
// labels such as "预约科室：" are shown.
TEST_F(VoucherRecordsTest, FailedDetailLeavesAnEmptyVoucher)
{
    api.script(QStringLiteral("G002010"), refused(652, QStringLiteral("预约记录不存在")));
    auto voucher = openVoucher(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    settle();
    EXPECT_TRUE(voucher->InfoArray.isEmpty());
    EXPECT_EQ(voucher->actionButton(), nullptr);
    EXPECT_FALSE(shownTexts(voucher->view()).contains(QStringLiteral("预约科室：")));
}

// Three replies after a filled table: a 500 keeps the rows, a 656 empties them, and a success
// without "list" empties them too. Each reply is scripted first and then fetched by a new
// appearance of the screen.
TEST_F(VoucherRecordsTest, RecordsShowTheFirstPageAndOnly656EmptiesThem)
{
    api.script(QStringLiteral("G002009"), list({record(QStringLiteral("1"), QStringLiteral("李明"), QStringLiteral("2025-03-03")),
                                                 record(QStringLiteral("2"), QStringLiteral("周敏"), QStringLiteral("2025-03-04"))}));
    auto records = open(std::make_shared<MyAppointmentController>());
    ASSERT_TRUE(waitUntil([&] { return records->TableList && rows(records->TableList) == 2; }));

    // Any other failure keeps the rows.
    api.script(QStringLiteral("G002009"), refused(500, QStringLiteral("系统繁忙")));
    // Called by hand: each appearance asks for the list anew, so the screen need not be left and
    // opened again.
    records->viewWillAppear(false);
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    settle();
    EXPECT_EQ(rows(records->TableList), 2);

    api.script(QStringLiteral("G002009"), refused(656, QStringLiteral("暂无预约记录")));
    records->viewWillAppear(false);
    // Waits for the rows, not for a notice: the one from the 500 is still recorded, so a wait for
    // any notice would end at once.
    ASSERT_TRUE(waitUntil([&] { return rows(records->TableList) == 0; }));
    EXPECT_EQ(seen().notices.back().details, QStringLiteral("暂无预约记录"));
    grab(window(), QStringLiteral("booking_records_656"));

    // A reply without "list": an empty table.
    api.script(QStringLiteral("G002009"), list({record(QStringLiteral("1"), QStringLiteral("李明"), QStringLiteral("2025-03-03"))}));
    // Puts one row back first. After the 656 the table is already empty, and the last check would
    // pass without the reply having had any effect.
    records->viewWillAppear(false);
    ASSERT_TRUE(waitUntil([&] { return rows(records->TableList) == 1; }));
    api.script(QStringLiteral("G002009"), ok());
    records->viewWillAppear(false);
    EXPECT_TRUE(waitUntil([&] { return rows(records->TableList) == 0; }));
}

// The table is not made until a list has come in, so a failure on the first request leaves
// TableList null rather than an empty table. Code that uses it has to allow for that.
TEST_F(VoucherRecordsTest, RecordsFirstFailingShowOnlyTheBackground)
{
    api.script(QStringLiteral("G002009"), refused(656, QStringLiteral("暂无预约记录")));
    auto records = open(std::make_shared<MyAppointmentController>());
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    settle();
    EXPECT_TRUE(records->TableList.isNull());
}

// A record without an id can still be tapped. The voucher opens and sends its request with an
// empty id; the tap is not ignored.
TEST_F(VoucherRecordsTest, RowWithoutIdOpensAVoucherAskingForEmptyId)
{
    api.script(QStringLiteral("G002009"), list({QVariantMap{{QStringLiteral("doct_name"), QStringLiteral("李明")}}}));
    auto records = open(std::make_shared<MyAppointmentController>());
    ASSERT_TRUE(waitUntil([&] { return records->TableList && rows(records->TableList) == 1; }));
    tapRow(records->TableList, {0, 0});
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002010")));
    EXPECT_EQ(sent(QStringLiteral("G002010")).value(QStringLiteral("id")), QString());
}

TEST_F(VoucherRecordsTest, ReceiptLaysOutTheOrder)
{
    auto receipt = open(std::make_shared<MyAppointmentDetailController>());
    EXPECT_EQ(receipt->title(), QStringLiteral("预约详情"));
    // Hands the reply to the screen directly, with a null request, so no server script is needed.
    // The fields sit one level down under "order", and the doctor's key is "doctor_name" here, not
    // "doct_name" as in detail().
    receipt->requestFinished(nullptr, {{QStringLiteral("order"),
                                        QVariantMap{{QStringLiteral("dept_name"), QStringLiteral("内科")},
                                                    {QStringLiteral("doctor_name"), QStringLiteral("李明")},
                                                    {QStringLiteral("start_time"), QStringLiteral("08:00")},
                                                    {QStringLiteral("end_time"), QStringLiteral("08:30")},
                                                    {QStringLiteral("name"), QStringLiteral("王丽")}}}});
    const QStringList texts = shownTexts(receipt->view());
    // "08:00~08:30" is put together from the two times. "元" must be shown although the order holds
    // no amount.
    for (const char* t : {"预约凭证", "科       室:", "内科", "李明", "08:00~08:30", "元", "王丽"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    grab(window(), QStringLiteral("booking_receipt"));
    tap(buttonTitled(receipt->view(), QStringLiteral("返回首页")));
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));
}

}  // namespace
}  // namespace booking_test
