// The whole booking road as a patient walks it, against a small stateful stand-in of the
// hospital server: entry, department, doctor, date, number source, booking, voucher, home;
// then the records, the voucher again and its cancellation.
#include "BookingTestSupport.h"

#include "visit/AppointDetailViewController.h"
#include "visit/AppointSuccessViewController.h"
#include "visit/DateListViewController.h"
#include "visit/DeptListViewController.h"
#include "visit/DoctorListViewController.h"
#include "visit/MyAppointmentController.h"
#include "visit/RegistratViewController.h"

#include "Tools/QevActionSheet.h"

#include "ui/Button.h"

#include <QMutex>

namespace booking_test {
namespace {

// Two number sources on one date; booking takes one, cancelling frees it.
struct Hospital {
    // Each method below takes this lock for its whole run, because the reply handlers and the test
    // both reach the same lists. QMutex is not recursive, so a method here must not call another
    // one.
    QMutex lock;
    // Kept in ascending order, since the dates reply and the test's comparisons both depend on it.
    QStringList free{QStringLiteral("1"), QStringLiteral("2")};
    struct Booked {
        QString id, source;
        bool cancelled = false;
    };
    // In order of booking. Entries are marked as cancelled and not removed; the numbering in book
    // depends on that.
    QList<Booked> booked;

    QStringList freeSources()
    {
        QMutexLocker l(&lock);
        return free;
    }

    // Built from the free sources at the time of the call. The date itself stays listed even when
    // both are taken, with an empty nos.
    QVariantMap dates()
    {
        QMutexLocker l(&lock);
        QVariantList nos;
        for (const QString& s : free)
            nos << QVariantMap{{QStringLiteral("source"), s}, {QStringLiteral("source_view"), s == "1" ? "08:00-08:30" : "08:30-09:00"}};
        return {{QStringLiteral("R"), 200},
                {QStringLiteral("list"),
                 QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("D1")},
                                          {QStringLiteral("pre_date"), QStringLiteral("2025-03-03")},
                                          {QStringLiteral("week_name"), QStringLiteral("星期一")},
                                          {QStringLiteral("am_pm_flag"), QStringLiteral("上午")},
                                          {QStringLiteral("clinic_fee"), QStringLiteral("12")},
                                          {QStringLiteral("nos"), nos}}}}};
    }

    QVariantMap book(const QVariantMap& body)
    {
        QMutexLocker l(&lock);
        const QString source = body.value(QStringLiteral("source")).toString();
        // Taking the source and testing for it are one step. If it is gone already, removeOne
        // returns false and the booking is refused with nothing changed.
        if (!free.removeOne(source))
            return {{QStringLiteral("R"), 651}, {QStringLiteral("I"), QStringLiteral("该号源已被预约，请重新选择")}};
        // Read before the append, so the first booking gets 20001 and the second 20002. The ids
        // stay unique because entries do not leave the list.
        const QString id = QString::number(20001 + booked.size());
        booked.append({id, source});
        return {{QStringLiteral("R"), 200}, {QStringLiteral("id"), id}};
    }

    // The source number comes back as reg_no. The sense of is_able_delete is easy to misread: "0"
    // goes with a standing booking and "1" with a cancelled one. An unknown id is refused with
    // 652.
    QVariantMap detail(const QString& id)
    {
        QMutexLocker l(&lock);
        for (const Booked& b : booked) {
            if (b.id == id)
                return {{QStringLiteral("R"), 200},
                        {QStringLiteral("id"), b.id},
                        {QStringLiteral("dept_name"), QStringLiteral("神经内科")},
                        {QStringLiteral("doct_name"), QStringLiteral("李明")},
                        {QStringLiteral("date"), QStringLiteral("2025-03-03 星期一 上午")},
                        {QStringLiteral("reg_no"), b.source},
                        {QStringLiteral("name"), QStringLiteral("张晓明")},
                        {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                        {QStringLiteral("status"), b.cancelled ? QStringLiteral("已取消") : QStringLiteral("已预约")},
                        {QStringLiteral("is_able_delete"), b.cancelled ? QStringLiteral("1") : QStringLiteral("0")}};
        }
        return {{QStringLiteral("R"), 652}, {QStringLiteral("I"), QStringLiteral("预约记录不存在")}};
    }

    QVariantMap cancel(const QString& id)
    {
        QMutexLocker l(&lock);
        for (Booked& b : booked) {
            // A booking that is already cancelled falls through to the refusal, so its source
            // cannot be put back twice.
            if (b.id == id && !b.cancelled) {
                b.cancelled = true;
                free.append(b.source);
                // With both sources booked and cancelled in the order 2, 1, the list would read 2,
                // 1 without this.
                free.sort();
                return {{QStringLiteral("R"), 200}};
            }
        }
        return {{QStringLiteral("R"), 653}, {QStringLiteral("I"), QStringLiteral("该预约已不能取消")}};
    }

    QVariantMap records()
    {
        QMutexLocker l(&lock);
        // Having no records is answered as a refusal with its own text, not as an empty list.
        if (booked.isEmpty())
            return {{QStringLiteral("R"), 656}, {QStringLiteral("I"), QStringLiteral("暂无预约记录")}};
        QVariantList rows;
        // Walks backwards, so the newest booking comes first. Cancelled ones stay in the list and
        // are marked after the doctor's name, which the test later waits for.
        for (auto it = booked.crbegin(); it != booked.crend(); ++it)
            rows << QVariantMap{{QStringLiteral("id"), it->id},
                                {QStringLiteral("doct_name"), it->cancelled ? QStringLiteral("李明（已取消）") : QStringLiteral("李明")},
                                {QStringLiteral("pre_date"), QStringLiteral("2025-03-03")}};
        return {{QStringLiteral("R"), 200}, {QStringLiteral("list"), rows}};
    }
};

class RoadTest : public BookingTest {
protected:
    // Shared with the reply handlers, so the state lives as long as either side still holds it.
    std::shared_ptr<Hospital> hospital = std::make_shared<Hospital>();

    void SetUp() override
    {
        // A local copy for the lambdas to capture: they hold their own share and do not depend on
        // the fixture object.
        auto h = hospital;
        using Req = LoopbackApi::Request;
        api.script(QStringLiteral("G002001"),
                   list({QVariantMap{{QStringLiteral("dept_id"), QStringLiteral("11")}, {QStringLiteral("dept_name"), QStringLiteral("内科")}},
                         QVariantMap{{QStringLiteral("dept_id"), QStringLiteral("12")}, {QStringLiteral("dept_name"), QStringLiteral("神经内科")}},
                         QVariantMap{{QStringLiteral("dept_id"), QStringLiteral("13")}, {QStringLiteral("dept_name"), QStringLiteral("ENT耳鼻喉科")}}}));
        api.script(QStringLiteral("G002002"), [](const Req& r) {
            // Only department 12 has doctors. A wrong id from the department list would leave the
            // doctors empty and end the road there.
            if (r.envelope.value(QStringLiteral("dept_id")) != QStringLiteral("12"))
                return list({});
            return list({QVariantMap{{QStringLiteral("doct_id"), QStringLiteral("1201")},
                                     {QStringLiteral("doct_name"), QStringLiteral("李明")},
                                     {QStringLiteral("title"), QStringLiteral("主任医师")}},
                         QVariantMap{{QStringLiteral("doct_id"), QStringLiteral("1202")},
                                     {QStringLiteral("doct_name"), QStringLiteral("赵静")},
                                     {QStringLiteral("title"), QStringLiteral("主治医师")}}});
        });
        // From here on the replies are computed for each request, so a booking or cancellation
        // shows in whatever is asked next. The departments above are a fixed reply.
        api.script(QStringLiteral("G002005"), [h](const Req&) { return LoopbackApi::Reply::json(h->dates()); });
        // Booking gets the whole request, as book picks the source out of it; detail and cancel
        // need just the id.
        api.script(QStringLiteral("G002007"), [h](const Req& r) { return LoopbackApi::Reply::json(h->book(r.envelope)); });
        api.script(QStringLiteral("G002010"),
                   [h](const Req& r) { return LoopbackApi::Reply::json(h->detail(r.envelope.value(QStringLiteral("id")).toString())); });
        api.script(QStringLiteral("G002008"),
                   [h](const Req& r) { return LoopbackApi::Reply::json(h->cancel(r.envelope.value(QStringLiteral("id")).toString())); });
        api.script(QStringLiteral("G002009"), [h](const Req&) { return LoopbackApi::Reply::json(h->records()); });
    }
};

// One long test on purpose: each step uses what the step before left on the screens and in the
// hospital's lists. The ASSERT checks stop it where a pointer or row needed later is missing.
TEST_F(RoadTest, BookSeeTheVoucherFindItInTheRecordsAndCancelIt)
{
    // Needed first, because the entry page sends a patient who is not signed in to the login
    // screen.
    signIn();
    auto entry = open(std::static_pointer_cast<RegistratViewController>(ui::classFromString(QStringLiteral("RegistratViewController"))()));
    grab(window(), QStringLiteral("road_1_entry"));
    tap(entry->GeneralApoint);

    auto* depts = waitForTop<DeptListViewController>();
    ASSERT_NE(depts, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows(depts->TableView) == 3; }));
    // Narrows three departments to one, so row 0 is 神经内科 with id 12, the one that has doctors.
    depts->SearchBar->typeText(QStringLiteral("神经"));
    ASSERT_EQ(rows(depts->TableView), 1);
    grab(window(), QStringLiteral("road_2_departments"));
    tapRow(depts->TableView, {0, 0});

    auto* doctors = waitForTop<DoctorListViewController>();
    ASSERT_NE(doctors, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableView) == 2; }));
    grab(window(), QStringLiteral("road_3_doctors"));
    tapRow(doctors->TableView, {0, 0});

    auto* dates = waitForTop<DateListViewController>();
    ASSERT_NE(dates, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows(dates->TableView) == 1; }));
    grab(window(), QStringLiteral("road_4_dates"));
    tapRow(dates->TableView, {0, 0});

    auto* form = waitForTop<AppointDetailViewController>();
    ASSERT_NE(form, nullptr);
    tap(form->NoBtn);
    settle();
    grab(window(), QStringLiteral("road_5_number_sources"));
    // The action sheet is looked up in the window and not in the form's own view; back() takes the
    // last one found.
    auto sheets = findAll<QevActionSheet>(window());
    ASSERT_FALSE(sheets.empty());
    // The button title is the source number, two blanks and its time. Taking the second source and
    // not the first lets the later checks tell a real choice from a default.
    tap(buttonTitled(sheets.back(), QStringLiteral("2  08:30-09:00")));
    settle();
    grab(window(), QStringLiteral("road_6_confirmation"));
    tap(buttonTitled(form->view(), QStringLiteral("确认预约")));

    auto* voucher = waitForTop<AppointSuccessViewController>();
    ASSERT_NE(voucher, nullptr);
    // The button is null until the voucher's details have arrived, so its title can be read only
    // after this wait.
    ASSERT_TRUE(waitUntil([&] { return voucher->actionButton() != nullptr; }));
    EXPECT_EQ(voucher->actionButton()->currentTitle(), QStringLiteral("返回首页"));
    EXPECT_TRUE(shownTexts(voucher->view()).contains(QStringLiteral("2")));  // the sequence number
    grab(window(), QStringLiteral("road_7_voucher"));
    // Asked of the hospital and not of the screen: source 2 is really taken and source 1 still
    // free.
    EXPECT_EQ(hospital->freeSources(), QStringList{QStringLiteral("1")});
    tap(voucher->actionButton());
    // Back at the root, with the form and the lists popped. The raw pointers to those screens must
    // not be used from here on.
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 1; }));

    // From the personal centre: the records, then the voucher with its cancellation.
    auto records = open(std::static_pointer_cast<MyAppointmentController>(ui::classFromString(QStringLiteral("MyAppointmentController"))()));
    // The table may not exist yet right after opening, so it is tested for null before its rows
    // are counted.
    ASSERT_TRUE(waitUntil([&] { return records->TableList && rows(records->TableList) == 1; }));
    grab(window(), QStringLiteral("road_8_records"));
    tapRow(records->TableList, {0, 0});
    // A new voucher screen, so the pointer is fetched afresh; the one from the booking was popped
    // with the rest.
    voucher = waitForTop<AppointSuccessViewController>();
    ASSERT_NE(voucher, nullptr);
    ASSERT_TRUE(waitUntil([&] { return voucher->actionButton() != nullptr; }));
    // The same screen offers 返回首页 after a booking and 取消预约 when it is opened from the records.
    EXPECT_EQ(voucher->actionButton()->currentTitle(), QStringLiteral("取消预约"));
    grab(window(), QStringLiteral("road_9_voucher_from_records"));
    tap(voucher->actionButton());
    ASSERT_TRUE(waitUntil([] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("取消预约成功"));
    grab(window(), QStringLiteral("road_10_cancelled"));
    // The cancelled source is free again and back in its sorted place.
    EXPECT_EQ(hospital->freeSources(), (QStringList{"1", "2"}));
    // The alert has to be answered first; the return to the records follows from it.
    tapAlertButton(0);

    // Compared with the page opened earlier, so this must be a return to it and not a second
    // records page on top.
    ASSERT_EQ(waitForTop<MyAppointmentController>(), records.get());
    // The page has to load its rows again by itself after the return. The old row read 李明 without
    // the mark, so the wait cannot end on stale content.
    ASSERT_TRUE(waitUntil([&] { return rowTexts(records->TableList, 0).value(0) == QStringLiteral("李明（已取消）"); }));
    grab(window(), QStringLiteral("road_11_records_after_cancel"));
}

}  // namespace
}  // namespace booking_test
