// Departments, doctors, dates and the live queue: what each sends, shows and opens.
#include "BookingTestSupport.h"

#include "visit/AppointDetailViewController.h"
#include "visit/AppointmentCheckViewController.h"
#include "visit/DateListViewController.h"
#include "visit/DeptListViewController.h"
#include "visit/DoctorListViewController.h"
#include "visit/ToskAlertView.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/SearchBar.h"
#include "ui/TextView.h"

namespace booking_test {
namespace {

QVariantMap dept(const QString& id, const QString& name)
{
    return {{QStringLiteral("dept_id"), id}, {QStringLiteral("dept_name"), name}};
}

// The name goes in twice, as doct_name and as ysxm, so a test that compares whole entries also
// covers a key that the row does not need.
QVariantMap doctor(const QString& id, const QString& name, const QString& title = QStringLiteral("主任医师"))
{
    return {{QStringLiteral("doct_id"), id}, {QStringLiteral("doct_name"), name}, {QStringLiteral("title"), title},
            {QStringLiteral("ysxm"), name}};
}

QVariantMap source(const QString& no, const QString& view)
{
    return {{QStringLiteral("source"), no}, {QStringLiteral("source_view"), view}};
}

// nos is passed on as it is, so a caller can give a list, an empty list, a null or even plain
// text.
QVariantMap date(const QString& id, const QString& day, const QVariant& nos, const QString& week = QStringLiteral("星期一"))
{
    QVariantMap d{{QStringLiteral("id"), id},         {QStringLiteral("pre_date"), day},
                  {QStringLiteral("week_name"), week}, {QStringLiteral("am_pm_flag"), QStringLiteral("上午")},
                  {QStringLiteral("clinic_fee"), QStringLiteral("12")}};
    // Only an invalid variant leaves the key out. A null made from nullptr is valid and is sent as
    // a null value.
    if (nos.isValid())
        d.insert(QStringLiteral("nos"), nos);
    return d;
}

// Adds nothing to the base; it gives these tests a suite name of their own.
class ListsTest : public BookingTest {};

TEST_F(ListsTest, DepartmentListAsksOnceForTheFirstHundredAndSearchesIgnoringCase)
{
    // Scripted before the screen opens, because opening it sends the request.
    api.script(QStringLiteral("G002001"), list({dept("1", QStringLiteral("内科")), dept("2", QStringLiteral("ABC门诊")),
                                                dept("3", QStringLiteral("神经内科")), dept("4", QStringLiteral("外科"))}));
    auto depts = open(std::make_shared<DeptListViewController>());
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002001")));
    ASSERT_TRUE(waitUntil([&] { return rows(depts->TableView) == 4; }));
    EXPECT_EQ(depts->title(), QStringLiteral("科室"));
    EXPECT_EQ(sent(QStringLiteral("G002001")).value(QStringLiteral("page_no")), QStringLiteral("1"));
    EXPECT_EQ(sent(QStringLiteral("G002001")).value(QStringLiteral("page_size")), QStringLiteral("100"));
    // The exact key list is compared, so an added parameter fails the test as much as a lost one.
    EXPECT_EQ(callerKeys(QStringLiteral("G002001")), (QStringList{"TX", "page_no", "page_size"}));
    EXPECT_EQ(depts->SearchBar->placeholder(), QStringLiteral("请输入科室名称"));
    grab(window(), QStringLiteral("booking_departments"));

    // The match may lie anywhere in the name: "内" finds 内科 at its start and 神经内科 in its middle.
    depts->SearchBar->typeText(QStringLiteral("内"));
    EXPECT_EQ(firstTexts(depts->TableView), (QStringList{"内科", "神经内科"}));
    // typeText adds to what is there, so the "内" has to go before "abc" can find "ABC门诊".
    depts->SearchBar->deleteBackward();
    depts->SearchBar->typeText(QStringLiteral("abc"));
    EXPECT_EQ(firstTexts(depts->TableView), (QStringList{"ABC门诊"}));

    // Nothing matches: the no-result line, kept while the text still matches nothing.
    depts->SearchBar->typeText(QStringLiteral("x"));
    // The field now reads "abcx".
    EXPECT_EQ(rows(depts->TableView), 0);
    ASSERT_NE(depts->NoDataLabel, nullptr);
    EXPECT_TRUE(isShown(depts->NoDataLabel));
    EXPECT_EQ(depts->NoDataLabel->text(), QStringLiteral("抱歉，没有你想要的结果"));
    EXPECT_DOUBLE_EQ(depts->NoDataLabel->frame().top(), ui::Window::screenHeight() / 3);
    grab(window(), QStringLiteral("booking_departments_no_result"));
    // "abcxy" still matches nothing. This second fruitless search must reuse the line that is
    // already there and not add another one.
    depts->SearchBar->typeText(QStringLiteral("y"));
    EXPECT_TRUE(isShown(depts->NoDataLabel));
    int lines = 0;
    // Hidden labels count too, as each label with this text adds one to the sum. A leftover line
    // would therefore be found even when it cannot be seen.
    for (auto* l : findAll<ui::Label>(depts->view()))
        lines += l->text() == QStringLiteral("抱歉，没有你想要的结果");
    EXPECT_EQ(lines, 1);

    // Cleared: the whole list again, without the line.
    depts->SearchBar->clear();
    EXPECT_FALSE(isShown(depts->NoDataLabel));
    EXPECT_EQ(rows(depts->TableView), 4);
    // Four searches and a clear later there is still one request: filtering works on the rows
    // already loaded.
    EXPECT_EQ(api.count(QStringLiteral("G002001")), 1);
}

// The row number belongs to the filtered list. Row 0 here is 神经内科 with id 3, while row 0 of the
// full reply would be 内科 with id 1, so a wrong lookup shows up in the title and in the request.
TEST_F(ListsTest, TappingASearchResultOpensThatDepartmentsDoctors)
{
    api.script(QStringLiteral("G002001"), list({dept("1", QStringLiteral("内科")), dept("2", QStringLiteral("外科")),
                                                dept("3", QStringLiteral("神经内科"))}));
    api.script(QStringLiteral("G002002"), list({doctor("31", QStringLiteral("李明"))}));
    auto depts = open(std::make_shared<DeptListViewController>());
    ASSERT_TRUE(waitUntil([&] { return rows(depts->TableView) == 3; }));
    depts->SearchBar->typeText(QStringLiteral("神经"));
    tapRow(depts->TableView, {0, 0});

    auto* doctors = waitForTop<DoctorListViewController>();
    ASSERT_NE(doctors, nullptr);
    EXPECT_EQ(doctors->title(), QStringLiteral("神经内科"));
    // The name is also left in the shared appointSelectDict, apart from the entry handed over in
    // DeptDict.
    EXPECT_EQ(appointSelectDict.value(QStringLiteral("dept_name")), QStringLiteral("神经内科"));
    EXPECT_EQ(doctors->DeptDict().value(QStringLiteral("dept_id")), QStringLiteral("3"));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002002")));
    // The id comes from the tapped entry, which proves that more than the title was taken over.
    EXPECT_EQ(sent(QStringLiteral("G002002")).value(QStringLiteral("dept_id")), QStringLiteral("3"));
    EXPECT_EQ(callerKeys(QStringLiteral("G002002")), (QStringList{"TX", "dept_id", "page_no", "page_size"}));

    // Back on the departments, the search is as it was.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(depts->SearchBar->text(), QStringLiteral("神经"));
    EXPECT_EQ(firstTexts(depts->TableView), (QStringList{"神经内科"}));
}

// A missing dept_name must not stop the row from opening; the name simply reads as empty in the
// title and in the shared choice.
TEST_F(ListsTest, DepartmentWithoutNameOpensWithEmptyTitle)
{
    api.script(QStringLiteral("G002001"), list({QVariantMap{{QStringLiteral("dept_id"), QStringLiteral("9")}}}));
    auto depts = open(std::make_shared<DeptListViewController>());
    ASSERT_TRUE(waitUntil([&] { return rows(depts->TableView) == 1; }));
    tapRow(depts->TableView, {0, 0});
    auto* doctors = waitForTop<DoctorListViewController>();
    ASSERT_NE(doctors, nullptr);
    EXPECT_EQ(doctors->title(), QString());
    EXPECT_EQ(appointSelectDict.value(QStringLiteral("dept_name")), QString());
}

TEST_F(ListsTest, DoctorSearchMatchesExactCaseAndShowsNoLine)
{
    // The department list normally leaves this name behind. The test opens the doctors directly,
    // so it sets the name itself.
    appointSelectDict.insert(QStringLiteral("dept_name"), QStringLiteral("内科"));
    QVariantMap noTitle = doctor("33", QStringLiteral("王10"));
    // Without a title the row must show the name alone, as the check of row 2 expects, and no
    // empty second text.
    noTitle.remove(QStringLiteral("title"));
    api.script(QStringLiteral("G002002"), list({doctor("31", QStringLiteral("ABC")), doctor("32", QStringLiteral("abc李")), noTitle}));
    auto doctors = std::make_shared<DoctorListViewController>();
    doctors->setDeptDict(dept("1", QStringLiteral("内科")));
    open(doctors);
    EXPECT_EQ(doctors->title(), QStringLiteral("内科"));
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableView) == 3; }));
    EXPECT_EQ(rowTexts(doctors->TableView, 0), (QStringList{"ABC", "主任医师"}));
    EXPECT_EQ(rowTexts(doctors->TableView, 2), (QStringList{"王10"}));
    EXPECT_EQ(doctors->SearchBar->placeholder(), QStringLiteral("请输入医生名字"));
    grab(window(), QStringLiteral("booking_doctors"));

    doctors->SearchBar->typeText(QStringLiteral("abc"));
    // Only "abc李" is found and "ABC" is not, whereas the department search finds "ABC门诊" for the
    // same input.
    EXPECT_EQ(firstTexts(doctors->TableView), (QStringList{"abc李"}));
    // Three steps back, one for each letter of "abc", leave the field empty and bring the whole
    // list back.
    doctors->SearchBar->deleteBackward(3);
    EXPECT_EQ(rows(doctors->TableView), 3);
    doctors->SearchBar->typeText(QStringLiteral("10"));
    EXPECT_EQ(firstTexts(doctors->TableView), (QStringList{"王10"}));
    // The field reads "10z" now, which no name contains.
    doctors->SearchBar->typeText(QStringLiteral("z"));
    EXPECT_EQ(rows(doctors->TableView), 0);
    // A label fails this only when it is visible and carries the text. The department screen shows
    // that line in the same situation, this one must not.
    for (auto* l : findAll<ui::Label>(doctors->view()))
        EXPECT_FALSE(isShown(l) && l->text() == QStringLiteral("抱歉，没有你想要的结果"));
}

// Searching first makes the filtered row 0 differ from the reply's row 0: 李明 with id 31 against 张华
// with id 30.
TEST_F(ListsTest, DoctorRowOpensItsDatesWithTheWholeEntry)
{
    const QVariantMap li = doctor("31", QStringLiteral("李明"));
    api.script(QStringLiteral("G002002"), list({doctor("30", QStringLiteral("张华")), li}));
    auto doctors = std::make_shared<DoctorListViewController>();
    doctors->setDeptDict(dept("1", QStringLiteral("内科")));
    open(doctors);
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableView) == 2; }));
    doctors->SearchBar->typeText(QStringLiteral("李"));
    tapRow(doctors->TableView, {0, 0});
    auto* dates = waitForTop<DateListViewController>();
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->title(), QStringLiteral("医生排班"));
    // The whole map is compared, so keys that the list does not display must be handed on as well.
    EXPECT_EQ(dates->DoctorDict(), li);
    // Only the request matters here, so the test scripts no reply for it.
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("G002005")));
    EXPECT_EQ(callerKeys(QStringLiteral("G002005")), (QStringList{"TX", "doct_id"}));
    EXPECT_EQ(sent(QStringLiteral("G002005")).value(QStringLiteral("doct_id")), QStringLiteral("31"));
}

// Six dates go in and three come out. d2 has an empty list, d4 no nos key and d5 a null, so they
// are dropped; d1, d3 and d6 stay in the order of the reply.
TEST_F(ListsTest, DatesListOnlyThoseWithNumberSourcesInReplyOrder)
{
    const QVariantMap first = date("d1", QStringLiteral("2025-03-03"), QVariantList{source("1", QStringLiteral("08:00-08:30"))});
    const QVariantMap third = date("d3", QStringLiteral("2025-03-05"), QVariantList{source("4", QStringLiteral("14:00-14:30"))});
    // nos is plain text here and not a list. The date is still listed, so only a missing, null or
    // empty value hides one.
    QVariantMap noWeek = date("d6", QStringLiteral("2025-03-08"), QStringLiteral("x"));
    noWeek.remove(QStringLiteral("week_name"));
    api.script(QStringLiteral("G002005"),
               ok({{QStringLiteral("list"),
                    QVariantList{first, date("d2", QStringLiteral("2025-03-04"), QVariantList{}), third,
                                 date("d4", QStringLiteral("2025-03-06"), QVariant()),
                                 date("d5", QStringLiteral("2025-03-07"), QVariant::fromValue(nullptr)), noWeek}},
                   {QStringLiteral("doctor"), QVariantMap{{QStringLiteral("name"), QStringLiteral("李明")}}}}));
    const QVariantMap li = doctor("31", QStringLiteral("李明"));
    auto dates = std::make_shared<DateListViewController>();
    dates->setDoctorDict(li);
    open(dates);
    ASSERT_TRUE(waitUntil([&] { return rows(dates->TableView) == 3; }));
    EXPECT_EQ(rowTexts(dates->TableView, 0), (QStringList{"    2025-03-03    星期一    上午"}));
    // The gaps around the missing week name both stay, four blanks and four blanks, which makes
    // eight before 上午.
    EXPECT_EQ(rowTexts(dates->TableView, 2), (QStringList{"    2025-03-08        上午"}));
    // The "无号源" banner is for an empty list, so three rows must come without it.
    EXPECT_TRUE(seen().banners.empty());
    grab(window(), QStringLiteral("booking_dates"));

    // The second listed date is the reply's third.
    tapRow(dates->TableView, {0, 1});
    auto* detail = waitForTop<AppointDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // Row 1 has to give d3. Using the row as an index into the unfiltered reply would give d2,
    // which has no sources.
    EXPECT_EQ(detail->DateDict(), third);
    EXPECT_EQ(detail->DoctorDict(), li);
}

// Dates without any sources and no dates at all must look the same to the patient.
TEST_F(ListsTest, NoNumberSourcesShowsTheInfoNotice)
{
    const QVariantList replies[] = {
        QVariantList{date("d1", QStringLiteral("2025-03-03"), QVariantList{}), date("d2", QStringLiteral("2025-03-04"), QVariant())},
        QVariantList{},
    };
    for (const QVariantList& dates : replies) {
        // Clears the banners of the previous pass. Otherwise the wait below would end at once and
        // front() would be the old banner.
        ui::Recorder::instance().reset();
        api.script(QStringLiteral("G002005"), list(dates));
        auto screen = std::make_shared<DateListViewController>();
        screen->setDoctorDict(doctor("31", QStringLiteral("李明")));
        open(screen);
        ASSERT_TRUE(waitUntil([] { return !seen().banners.empty(); }));
        EXPECT_EQ(seen().banners.front().title, QStringLiteral("系统提示"));
        EXPECT_EQ(seen().banners.front().message, QStringLiteral("无号源"));
        EXPECT_EQ(seen().banners.front().style, 2);
        EXPECT_EQ(rows(screen->TableView), 0);
        // The notice does not close the screen: the patient stays on the empty list.
        EXPECT_EQ(nav->topViewController(), screen);
        grab(window(), QStringLiteral("booking_dates_none"));
        nav->popViewControllerAnimated(false);
    }

    // A refused reply shows the server's text, not "无号源".
    ui::Recorder::instance().reset();
    api.script(QStringLiteral("G002005"), refused(654, QStringLiteral("未找到该医生")));
    // Opened without a doctor on purpose; the last check shows that doct_id then reads as empty.
    auto screen = open(std::make_shared<DateListViewController>());
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    EXPECT_EQ(seen().notices.front().details, QStringLiteral("未找到该医生"));
    // A refusal goes to the notices and not to the banners, so it cannot be mistaken for a doctor
    // who has no free numbers.
    EXPECT_TRUE(seen().banners.empty());
    EXPECT_EQ(sent(QStringLiteral("G002005")).value(QStringLiteral("doct_id")), QString());
}

TEST_F(ListsTest, DoctorPopupShowsTheNameAndClosesOnATapAround)
{
    api.script(QStringLiteral("G002005"), ok({{QStringLiteral("list"), QVariantList{}},
                                              {QStringLiteral("doctor"), QVariantMap{{QStringLiteral("name"), QStringLiteral("李明")}}}}));
    auto dates = std::make_shared<DateListViewController>();
    open(dates);
    // The list is empty, so the banner marks the moment when the reply has been handled. Asking
    // for the popup earlier could miss the doctor.
    ASSERT_TRUE(waitUntil([] { return !seen().banners.empty(); }));
    dates->showDoctorDetail();
    // Searched from the window, since the popup is laid over the whole screen.
    auto popups = findAll<ToskAlertView>(window());
    ASSERT_EQ(popups.size(), 1u);
    ToskAlertView* popup = popups.front();
    EXPECT_TRUE(isShown(popup->popupView));
    EXPECT_EQ(popup->titleLabel->text(), QStringLiteral("医生简介"));
    EXPECT_EQ(popup->summaryTextView->text(), QStringLiteral("李明"));
    // The box is centred in the popup, which leaves room around it for the tap that closes it.
    EXPECT_EQ(popup->popupView->center(), popup->bounds().center());
    grab(window(), QStringLiteral("booking_doctor_popup"));
    click(popup, QPointF(160, 20));  // the dimmed area above the box
    settle();
    // The popup must be gone from the view tree and not merely hidden, or the count after the next
    // opening would be two.
    EXPECT_TRUE(findAll<ToskAlertView>(window()).empty());

    // Without a doctor in the reply: "暂无数据".
    dates->AllDict.remove(QStringLiteral("doctor"));
    dates->showDoctorDetail();
    ASSERT_EQ(findAll<ToskAlertView>(window()).size(), 1u);
    EXPECT_EQ(findAll<ToskAlertView>(window()).front()->summaryTextView->text(), QStringLiteral("暂无数据"));
}

TEST_F(ListsTest, QueueShowsNumberDepartmentAndDoctorPerRow)
{
    // queue_no is a number here and text in the other row; both must be shown as plain digits. The
    // doctor is left out.
    QVariantMap noDoctor{{QStringLiteral("queue_no"), 7}, {QStringLiteral("dept_name"), QStringLiteral("外科")}};
    api.script(QStringLiteral("G002012"),
               list({QVariantMap{{QStringLiteral("queue_no"), QStringLiteral("12")},
                                 {QStringLiteral("dept_name"), QStringLiteral("内科")},
                                 {QStringLiteral("doct_name"), QStringLiteral("李明")}},
                     noDoctor}));
    auto queue = open(std::make_shared<AppointmentCheckViewController>());
    ASSERT_TRUE(waitUntil([&] { return rows(queue->TableView) == 2; }));
    EXPECT_EQ(queue->title(), QStringLiteral("实时叫号"));
    // No patient data goes along, which fits a queue that opens without sign-in.
    EXPECT_EQ(callerKeys(QStringLiteral("G002012")), QStringList{"TX"});
    EXPECT_EQ(rowTexts(queue->TableView, 0), (QStringList{"12", "号", "内科", "李明"}));
    // The missing doctor shortens the row to three texts and does not leave an empty fourth.
    EXPECT_EQ(rowTexts(queue->TableView, 1), (QStringList{"7", "号", "外科"}));
    grab(window(), QStringLiteral("booking_queue"));

    // A tapped row stays marked and opens nothing.
    tapRow(queue->TableView, {0, 1});
    settle();
    // The selection is not taken back after the tap, so this must hold even once things have
    // settled.
    EXPECT_TRUE(queue->TableView->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_EQ(nav->topViewController(), queue);

    // Opening it again asks again.
    nav->popViewControllerAnimated(false);
    open(std::make_shared<AppointmentCheckViewController>());
    // A new screen fetches the queue again and does not reuse the earlier reply, since the numbers
    // change all the time.
    EXPECT_TRUE(waitUntil([&] { return api.count(QStringLiteral("G002012")) == 2; }));
}

TEST_F(ListsTest, QueueEmptyShowsNoticeButAFailureDoesNot)
{
    // A successful reply without any list counts as an empty queue.
    api.script(QStringLiteral("G002012"), ok());
    auto queue = open(std::make_shared<AppointmentCheckViewController>());
    ASSERT_TRUE(waitUntil([] { return !seen().banners.empty(); }));
    EXPECT_EQ(seen().banners.front().title, QStringLiteral("系统提示"));
    EXPECT_EQ(seen().banners.front().message, QStringLiteral("暂无叫号"));
    EXPECT_EQ(rows(queue->TableView), 0);
    grab(window(), QStringLiteral("booking_queue_empty"));
    nav->popViewControllerAnimated(false);

    // Empties the recorder, so the banner of the first half cannot spoil the check for none at the
    // end.
    ui::Recorder::instance().reset();
    api.script(QStringLiteral("G002012"), refused(500, QStringLiteral("系统繁忙")));
    queue = open(std::make_shared<AppointmentCheckViewController>());
    ASSERT_TRUE(waitUntil([] { return !seen().notices.empty(); }));
    // Gives a late banner time to appear, so that finding none means something.
    settle();
    EXPECT_EQ(seen().notices.front().details, QStringLiteral("系统繁忙"));
    EXPECT_TRUE(seen().banners.empty());
}

}  // namespace
}  // namespace booking_test
