// The report lookup form: input checks, the date panel's rules, the request and what a reply opens.
#include "ReportTestSupport.h"

#include "support/ScopedEnv.h"
#include "visit/ReportListViewController.h"
#include "visit/ReportViewController.h"

#include "ui/ClassRegistry.h"

using namespace testsupport;
using namespace reportstest;

namespace {

// Every test starts with a new form already on the stack at depth 2, so a result screen shows up
// as depth 3.
class ReportFormTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Members are initialised in the order written: the endpoint is in place before the form is
    // created, and the form exists before it is opened. Reordering these lines would break that.
    std::vector<ScopedEnv> endpoint = api.use();
    std::shared_ptr<ReportViewController> form = std::make_shared<ReportViewController>();
    Opened screen = open(form);

    // Reads the view through form each time, so the helpers follow when a test puts another
    // controller into form.
    QWidget* root() { return form->view(); }

    // A person taps the date row, turns the picker to the moment and taps "完成". After a
    // refused day the panel still covers the rows: the next day goes to the same panel.
    void pick(int rowTag, const QDateTime& when)
    {
        if (!isShown(form->dateView))
            tap(withTag<ui::Button>(root(), rowTag));
        ASSERT_TRUE(isShown(form->dateView));
        // The panel is shared by both date rows and its tag tells which one it serves, so a
        // refused day cannot be followed by a pick for the other row unnoticed.
        ASSERT_EQ(form->dateView->tag(), rowTag);
        form->datePicker->setDate(when);
        tap(buttonTitled(root(), QStringLiteral("完成")));
    }
    // Noon local time keeps the day well away from midnight. For today, a noon still ahead is held
    // back by the picker's limit, which leaves the day the same.
    void pick(int rowTag, const QDate& day) { pick(rowTag, QDateTime(day, QTime(12, 0))); }

    // Typing adds to what a field already holds, so a test that fills the form twice has to clear
    // both fields in between.
    void fill(const QString& name, const QString& card)
    {
        type(form->NameField, name);
        type(form->CardField, card);
    }

    void query() { tap(buttonTitled(root(), QStringLiteral("查询"))); }

    // Does nothing when no alert is up, so it can be called without checking first.
    void dismissAlert()
    {
        if (topAlert())
            tapAlertButton(0);
    }
};

TEST_F(ReportFormTest, OpensByNameWithLabTabSelected)
{
    auto factory = ui::classFromString(QStringLiteral("ReportViewController"));
    ASSERT_TRUE(factory);
    // The title is asked of a fresh instance that was never opened, so it must not depend on the
    // view having been shown.
    EXPECT_EQ(factory()->title(), QStringLiteral("取报告单"));
    EXPECT_TRUE(form->LeftBtn->isSelected());
    EXPECT_FALSE(form->RightBtn->isSelected());
    EXPECT_FALSE(isShown(form->dateView));
    // The date fields take no typing; their text comes from the date panel.
    EXPECT_FALSE(form->dateField->isEnabled());
    EXPECT_FALSE(form->endDateField->isEnabled());
    for (ui::TextField* f : {form->NameField, form->CardField, form->dateField, form->endDateField})
        EXPECT_NE(f->inputAccessoryView(), nullptr);
    // Zero stands for no start chosen, which lies before every day and so lets any end pass.
    EXPECT_EQ(form->startDate, 0);
    const QDate today = QDate::currentDate();
    // Days are compared as numbers of the form yyyymmdd, so 28 February 2015 is 20150228. The end
    // value starts as today although its field is still empty.
    EXPECT_EQ(form->endDate, today.year() * 10000 + today.month() * 100 + today.day());
    grab(screen.nav->view(), QStringLiteral("reports-form"));
}

// The first case leaves both fields empty and expects only the name's banner. Texts made of spaces
// count as empty.
TEST_F(ReportFormTest, NameAndNumberChecksStopAtTheFirstFailure)
{
    struct Case {
        QString name, card, banner;
    };
    const Case cases[] = {
        {"", "", QStringLiteral("姓名不能为空！")},
        {"   ", "MZ1020345", QStringLiteral("姓名不能为空！")},
        {QStringLiteral("张晓明"), "", QStringLiteral("门诊号不能为空！")},
        {QStringLiteral("张晓明"), "    ", QStringLiteral("门诊号不能为空！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "|" + c.card.toStdString());
        // Empties the recorder so that the count of one below covers this case alone.
        ui::Recorder::instance().reset();
        form->NameField->setText(QString());
        form->CardField->setText(QString());
        fill(c.name, c.card);
        query();
        ASSERT_EQ(ui::Recorder::instance().banners.size(), 1u);
        const auto& b = ui::Recorder::instance().banners.front();
        EXPECT_EQ(b.style, 0);
        EXPECT_EQ(b.title, QStringLiteral("错误提示"));
        EXPECT_EQ(b.message, c.banner);
    }
    // Gives a request sent by mistake time to arrive; otherwise the count of zero would prove
    // little.
    settle();
    EXPECT_EQ(api.count(), 0);
}

// Spaces are ignored when checking for empty input but kept in what is sent.
TEST_F(ReportFormTest, QuerySendsTypedTextsUntrimmedAndEmptyDates)
{
    api.script(QStringLiteral("C001004"), ok({{"list", QVariantList{}}}));
    fill(QStringLiteral(" 张晓明 "), QStringLiteral(" MZ1020345"));
    query();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001004")));
    const QJsonObject sent = sentJson(api.last(QStringLiteral("C001004")));
    EXPECT_EQ(sent.value("name").toString(), QStringLiteral(" 张晓明 "));
    EXPECT_EQ(sent.value("patient_id").toString(), QStringLiteral(" MZ1020345"));
    // An absent key would also read as an empty string, so the type is checked first. The end is
    // sent empty although endDate already holds today, so the request follows the field and not
    // the comparison value.
    ASSERT_TRUE(sent.value("start_time").isString());
    ASSERT_TRUE(sent.value("end_time").isString());
    EXPECT_EQ(sent.value("start_time").toString(), QString());
    EXPECT_EQ(sent.value("end_time").toString(), QString());
    EXPECT_TRUE(bannerMessages().isEmpty());
}

// Each step picks a day for the start (101) or end (102) row; a refused day leaves the panel
// open and both the field and the comparison value as they were.
TEST_F(ReportFormTest, DatePanelRules)
{
    struct Step {
        int row;
        QDate day;
        QString alert;  // "" when the day is accepted
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QString start, end;  // the fields afterwards
    };
    const QString late = QStringLiteral("开始时间不能晚于结束时间");
    const QString early = QStringLiteral("结束时间不能小于开始时间");
    const QDate today = QDate::currentDate();
    // In the third case the end is 20150201, so a start of 20150301 is refused and 20150110
    // accepted; the end may then move to 20150215. Equal days are allowed in both directions.
    const std::vector<Case> cases = {
        {"start today with no end", {{101, today, ""}}, today.toString("yyyy-MM-dd"), ""},
        {"a later end while no start was accepted", {{102, QDate(2015, 2, 1), ""}, {102, QDate(2015, 2, 15), ""}}, "",
         "2015-02-15"},
        {"end then a later start, then an earlier start and a later end",
         {{102, QDate(2015, 2, 1), ""},
          {101, QDate(2015, 3, 1), late},
          {101, QDate(2015, 1, 10), ""},
          {102, QDate(2015, 2, 15), ""}},
         "2015-01-10",
         "2015-02-15"},
        {"start then an earlier end, then an equal end",
         {{101, QDate(2015, 3, 1), ""}, {102, QDate(2015, 2, 28), early}, {102, QDate(2015, 3, 1), ""}},
         "2015-03-01",
         "2015-03-01"},
        {"start can move while before the end",
         {{102, QDate(2015, 6, 30), ""}, {101, QDate(2015, 6, 30), ""}, {101, QDate(2015, 1, 2), ""}},
         "2015-01-02",
         "2015-06-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted days stay in the form, so each case needs a new one. Assigning it to form
        // points pick and the other helpers at it.
        auto fresh = std::make_shared<ReportViewController>();
        screen.nav->pushViewController(fresh, false);
        form = fresh;
        for (const Step& s : c.steps) {
            // Alerts are read per step, so those of earlier steps must be gone.
            ui::Recorder::instance().reset();
            // Taken before the pick, because a refused day has to leave both texts and both
            // comparison values exactly as they were.
            const QString startBefore = form->dateField->text(), endBefore = form->endDateField->text();
            const double startValue = form->startDate, endValue = form->endDate;
            pick(s.row, s.day);
            if (s.alert.isEmpty()) {
                EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join(",").toStdString();
                EXPECT_FALSE(isShown(form->dateView));
            } else {
                ASSERT_EQ(alertMessages(), QStringList{s.alert});
                EXPECT_EQ(ui::Recorder::instance().alerts.front().title, QStringLiteral("提示"));
                EXPECT_EQ(ui::Recorder::instance().alerts.front().buttons, QStringList{QStringLiteral("确定")});
                EXPECT_TRUE(isShown(form->dateView));
                EXPECT_EQ(form->dateField->text(), startBefore);
                EXPECT_EQ(form->endDateField->text(), endBefore);
                EXPECT_EQ(form->startDate, startValue);
                EXPECT_EQ(form->endDate, endValue);
                // The alert has to go before the next step, which then uses the panel that is
                // still open.
                dismissAlert();
            }
        }
        EXPECT_EQ(form->dateField->text(), c.start);
        EXPECT_EQ(form->endDateField->text(), c.end);
    }
}

TEST_F(ReportFormTest, OpeningTheDatePanelEndsTyping)
{
    type(form->NameField, QStringLiteral("张"));
    ASSERT_TRUE(form->NameField->isFirstResponder());
    // Taps the row directly instead of using pick, which would also close the panel that is
    // checked and captured here.
    tap(withTag<ui::Button>(root(), 102));
    EXPECT_FALSE(form->NameField->isFirstResponder());
    EXPECT_TRUE(isShown(form->dateView));
    EXPECT_EQ(form->dateView->tag(), 102);
    grab(screen.nav->view(), QStringLiteral("reports-date-panel"));
}

// Tries both edges of the day, since the limit is about days and the hour must play no part. Today
// as start equals the initial end value, which is allowed.
TEST_F(ReportFormTest, TodayIsAcceptedAsStartAtAnyHour)
{
    for (const QTime& t : {QTime(0, 0, 1), QTime(23, 59, 59)}) {
        // Clears the first round's result, so the text checked below must come from the second
        // pick.
        form->startDate = 0;
        form->dateField->setText(QString());
        pick(101, QDateTime(QDate::currentDate(), t));
        EXPECT_TRUE(alertMessages().isEmpty());
        EXPECT_EQ(form->dateField->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    }
}

TEST_F(ReportFormTest, PickedDaysAreSentInTheDevicesTimeZone)
{
    // Set after the fixture has opened the form, so the day must be worked out in the zone that
    // holds when it is picked.
    ScopedEnv tz("TZ", QByteArray("Asia/Shanghai"));
    api.script(QStringLiteral("C001004"), ok({{"list", QVariantList{}}}));
    // 17:30 UTC is already the next day in Shanghai.
    pick(101, QDateTime(QDate(2015, 3, 1), QTime(17, 30), Qt::UTC));
    // 02:00 UTC is 10:00 in Shanghai, still the 8th. The start above falls at 01:30 on the 2nd, so
    // together they show that the day moves only when it should.
    pick(102, QDateTime(QDate(2015, 3, 8), QTime(2, 0), Qt::UTC));
    fill(QStringLiteral("张晓明"), QStringLiteral("MZ1020345"));
    query();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001004")));
    const QJsonObject sent = sentJson(api.last(QStringLiteral("C001004")));
    EXPECT_EQ(sent.value("start_time").toString(), QStringLiteral("2015-03-02"));
    EXPECT_EQ(sent.value("end_time").toString(), QStringLiteral("2015-03-08"));
}

TEST_F(ReportFormTest, PickerNeverGoesPastTheMomentTheFormLoaded)
{
    // A moment 40 days ahead is pulled back to the limit, so the field shows today and no future
    // day.
    pick(102, QDateTime::currentDateTime().addDays(40));
    EXPECT_EQ(form->endDateField->text(), QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_F(ReportFormTest, EmptyOrMissingListShowsNoData)
{
    for (const QVariantMap& body : {QVariantMap{{"list", QVariantList{}}}, QVariantMap{}}) {
        // Without this, the second round would find the first round's alert and not wait for its
        // own.
        ui::Recorder::instance().reset();
        api.clearReceived();
        api.script(QStringLiteral("C001004"), ok(body));
        fill(QStringLiteral("李娟"), QStringLiteral("MZ1020999"));
        query();
        ASSERT_TRUE(waitUntil([] { return !ui::Recorder::instance().alerts.empty(); }));
        const auto& a = ui::Recorder::instance().alerts.front();
        EXPECT_EQ(a.title, QStringLiteral("提示"));
        EXPECT_EQ(a.message, QStringLiteral("暂无数据"));
        EXPECT_EQ(a.buttons, QStringList{QStringLiteral("确定")});
        dismissAlert();
        // The form is still on top: no empty list was opened behind the alert.
        EXPECT_EQ(screen.depth(), 2u);
        form->NameField->setText(QString());
        form->CardField->setText(QString());
    }
}

TEST_F(ReportFormTest, LabReplyOpensTheListWithTheNumberAsItIsWhenTheReplyArrives)
{
    const QVariantList list{QVariantMap{{"assay_no", "L1"}, {"assay_name", QStringLiteral("血常规")}, {"patient_name", QStringLiteral("张晓明")}}};
    // The delay leaves time to go on typing between the request and its reply.
    api.script(QStringLiteral("C001004"), ok({{"list", list}}).delayed(300));
    fill(QStringLiteral("张晓明"), QStringLiteral("MZ10"));
    query();
    // Waiting here makes sure the request has left before the number is changed.
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001004")));
    // Adds to the field: "MZ10" becomes "MZ1020345". The list must show this later text, so the
    // number is read when the reply is handled and not when the query starts.
    type(form->CardField, QStringLiteral("20345"));
    ASSERT_TRUE(screen.waitForDepth(3));
    auto* next = screen.topAs<ReportListViewController>();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isExamineDetail());
    EXPECT_EQ(next->title(), QStringLiteral("检验单列表"));
    EXPECT_EQ(next->cardNum(), QStringLiteral("MZ1020345"));
    EXPECT_EQ(next->reportArray(), list);
}

// The tab changes only the kind of report: exams are asked for with C001005 in place of C001004,
// and the typed texts and the picked day go along.
TEST_F(ReportFormTest, SwitchingTabsKeepsTheFormAndChangesTheKind)
{
    fill(QStringLiteral("张晓明"), QStringLiteral("MZ1020345"));
    pick(101, QDate(2024, 12, 1));
    tap(form->LeftBtn);  // already selected: nothing changes
    EXPECT_TRUE(form->LeftBtn->isSelected());
    EXPECT_FALSE(form->RightBtn->isSelected());
    tap(form->RightBtn);
    EXPECT_FALSE(form->LeftBtn->isSelected());
    EXPECT_TRUE(form->RightBtn->isSelected());
    EXPECT_EQ(form->NameField->text(), QStringLiteral("张晓明"));
    EXPECT_EQ(form->CardField->text(), QStringLiteral("MZ1020345"));
    EXPECT_EQ(form->dateField->text(), QStringLiteral("2024-12-01"));

    api.script(QStringLiteral("C001005"), ok({{"list", QVariantList{QVariantMap{{"item_id", "E1"}}}}}));
    query();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001005")));
    EXPECT_EQ(api.count(QStringLiteral("C001004")), 0);
    // Shows that the day picked under the other tab reaches the request and does not merely remain
    // visible.
    EXPECT_EQ(sentJson(api.last()).value("start_time").toString(), QStringLiteral("2024-12-01"));
    ASSERT_TRUE(screen.waitForDepth(3));
    auto* next = screen.topAs<ReportListViewController>();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isExamineDetail());
    EXPECT_EQ(next->title(), QStringLiteral("检查单列表"));
}

TEST_F(ReportFormTest, FailedQueryLeavesTheFormAsItWas)
{
    api.script(QStringLiteral("C001004"), LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("服务器忙")}}));
    fill(QStringLiteral("张晓明"), QStringLiteral("MZ1020345"));
    query();
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("C001004")));
    settle();
    EXPECT_EQ(screen.depth(), 2u);
    // Only the no-data text is ruled out, because a failed query must not look like an empty
    // result. Other messages are left open.
    EXPECT_FALSE(alertMessages().contains(QStringLiteral("暂无数据")));
    EXPECT_EQ(form->NameField->text(), QStringLiteral("张晓明"));
}

}  // namespace
