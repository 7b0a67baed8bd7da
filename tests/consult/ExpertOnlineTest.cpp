// Departments, doctors and the doctor page: what each sends, shows and opens.
#include "ConsultTestSupport.h"

#include "consult/AskQuestion.h"
#include "consult/ExpertOnlineDoctorDetail.h"
#include "consult/ExpertOnlineDoctorList.h"
#include "consult/ExpertOnlineFacultyList.h"
#include "consult/ExpertsOnlineViewController.h"
#include "consult/OnlineAsk.h"
#include "consult/QuestionOnlineHistory.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/OruRefreshTableHeaderView.h"

#include "ui/StarRatingView.h"

namespace consult_test {
namespace {

// Row i carries two different ids, id 10 + i and user_id 200000 + i, so a test can tell which one
// a screen passes on. Row 44, for example, has id 54, user_id 200044 and the name 医生45, since
// names count from 1.
QVariantMap doctorRow(int i)
{
    // Only row 0 has a fractional score, and it comes as the string "3.5"; the others have the
    // integer 4. One list thus covers both forms a score can take in a reply.
    return {{QStringLiteral("id"), 10 + i},
            {QStringLiteral("user_id"), 200000 + i},
            {QStringLiteral("name"), QStringLiteral("医生%1").arg(i + 1)},
            {QStringLiteral("position"), QStringLiteral("主任医师")},
            {QStringLiteral("score"), i == 0 ? QVariant(QStringLiteral("3.5")) : QVariant(4)},
            {QStringLiteral("introduction"), QStringLiteral("擅长呼吸道疾病")},
            {QStringLiteral("photo"), QString()}};
}

// Collects the rating views anywhere under root, so tests can read a cell's fill width without
// knowing how the cell is laid out.
std::vector<ui::StarRatingView*> stars(QWidget* root) { return findAll<ui::StarRatingView>(root); }

using ExpertOnline = ConsultTest;

// The filled width is the score, held between 0 and 5, times the view's height, because each of
// the five stars is as wide as it is high. A score of 4.25 at height 22 gives 93.5.
TEST(StarRating, FillFollowsFractionalScores)
{
    // The last two cases are out of range: 7 counts as 5 and fills the whole 55, and -1 counts as
    // 0 and fills nothing.
    const struct {
        double score, height, fill;
    } cases[] = {{3.5, 11, 38.5}, {0, 11, 0}, {5, 16, 80}, {4.25, 22, 93.5}, {7, 11, 55}, {-1, 11, 0}};
    for (const auto& c : cases) {
        ui::StarRatingView view(ui::Rect(0, 0, c.height * 5, c.height));
        view.setScore(c.score);
        EXPECT_DOUBLE_EQ(view.fillWidth(), c.fill) << c.score;
    }
    // The score helper takes a reply value as it comes: numeric text is parsed, while an empty
    // string and a missing value both count as no stars instead of failing.
    EXPECT_DOUBLE_EQ(chat::stars(QStringLiteral("3.5")), 3.5);
    EXPECT_DOUBLE_EQ(chat::stars(QString()), 0);
    EXPECT_DOUBLE_EQ(chat::stars(QVariant()), 0);
}

// Follows one department from the delayed reply to its doctor list, then goes back to see that the
// screen logs its events on each appearance and not only on the first.
TEST_F(ExpertOnline, DepartmentsShowAfterTheReplyAndOpenTheirDoctors)
{
    // The first id is a string and the second a number. Tapping the first row must still hand the
    // integer 11 to the doctor list. The delay leaves time to see the table hidden before the rows
    // arrive.
    api.script(QStringLiteral("HT002001"),
               list({QVariantMap{{"id", "11"}, {"name", QStringLiteral("内科")}},
                     QVariantMap{{"id", 13}, {"name", QStringLiteral("儿科")}}}).delayed(300));
    // Scripted before the tap below, because the doctor list opened there sends this request and
    // needs an answer.
    api.script(QStringLiteral("HT002002"), list({}));
    auto depts = open(std::make_shared<ExpertOnlineFacultyList>());
    EXPECT_EQ(depts->title(), QStringLiteral("科室列表"));
    // Takes only what was logged after the screen's own name. If that name were absent, indexOf
    // would give -1, mid would start at 0 and the comparison would cover the whole log.
    EXPECT_EQ(events().mid(events().indexOf(QStringLiteral("ExpertOnlineFacultyList")) + 1), (QStringList{"02", "131"}));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("HT002001")));
    // Must come before anything that waits for the reply, since the table is shown once the rows
    // are in.
    EXPECT_FALSE(isShown(depts->TableList));  // until the reply
    const QVariantMap sentDict = sent(QStringLiteral("HT002001"));
    EXPECT_EQ(sentDict.value("hospital_id"), 626);
    EXPECT_EQ(sentDict.value("page_no"), 1);
    // The department list is asked for in one very large page, unlike the doctors, who come twenty
    // at a time.
    EXPECT_EQ(sentDict.value("page_size"), 100000);
    ASSERT_TRUE(waitUntil([&] { return isShown(depts->TableList) && rows(depts->TableList) == 2; }));
    EXPECT_EQ(firstTexts(depts->TableList), (QStringList{"内科", "儿科"}));
    grab(window(), QStringLiteral("consult_departments"));

    tapRow(depts->TableList, {0, 0});
    auto* doctors = waitForTop<ExpertOnlineDoctorList>();
    ASSERT_TRUE(doctors);
    EXPECT_EQ(doctors->faculty_id(), 11);
    EXPECT_EQ(doctors->title(), QStringLiteral("医生列表"));

    // Back at the departments: the events again.
    analytics::records().clear();
    // The log was emptied just before, so the events found after the pop can only come from the
    // departments screen appearing again.
    nav->popViewControllerAnimated(false);
    // Event 131 is logged after 02, as the order checked above shows, so once it is there 02 can
    // be checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return events().contains(QStringLiteral("131")); }));
    EXPECT_TRUE(events().contains(QStringLiteral("02")));
}

// 45 doctors make pages of 20, 20 and 5. The third page fails once, so loading everything takes
// four requests: pages 1, 2, 3 and 3 again.
TEST_F(ExpertOnline, DoctorsComeInPagesOfTwentyAndAFailedPageIsAskedAgain)
{
    // Shared with the responder by reference and cleared on the first request for page 3, so
    // exactly one attempt is refused and the next gets its rows.
    bool failThird = true;
    auto paged = pages(45, doctorRow);
    api.script(QStringLiteral("HT002002"), [&, paged](const LoopbackApi::Request& r) {
        if (r.envelope.value(QStringLiteral("page_no")).toInt() == 3 && failThird) {
            failThird = false;
            return refused(500, QStringLiteral("服务器忙"));
        }
        return paged(r);
    });
    auto doctors = std::make_shared<ExpertOnlineDoctorList>();
    // Set before the screen opens, because the first request already carries the department id.
    doctors->setFaculty_id(11);
    open(doctors);
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableList) == 20; }));
    EXPECT_EQ(sent(QStringLiteral("HT002002")).value("faculty_id"), 11);
    EXPECT_EQ(sent(QStringLiteral("HT002002")).value("page_size"), 20);
    ASSERT_TRUE(doctors->pager.footer);
    // The footer sits right below the loaded rows: 20 rows of 80 put it at 1600.
    EXPECT_DOUBLE_EQ(doctors->pager.footer->frame().top(), 20 * 80);

    // The first row: photo placeholder, name, position, 3.5 of 5 stars.
    auto* cell = doctors->TableList->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(rowTexts(doctors->TableList, 0).mid(0, 3), (QStringList{"医生1", "主任医师", "擅长呼吸道疾病"}));
    ASSERT_EQ(stars(cell).size(), 1u);
    // Row 0 scores "3.5", and 3.5 times a star height of 11 is 38.5.
    EXPECT_DOUBLE_EQ(stars(cell)[0]->fillWidth(), 38.5);
    grab(window(), QStringLiteral("consult_doctors"));

    pullUp(doctors->TableList);
    // Waits for the rows and also for the pager to stop loading, so the next pull starts from a
    // finished page.
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableList) == 40 && !doctors->pager.loading; }));
    EXPECT_EQ(sent(QStringLiteral("HT002002")).value("page_no"), 2);
    pullUp(doctors->TableList);
    // The refused request adds no rows, so the wait counts requests instead. The 40 rows already
    // loaded must stay.
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002002")) == 3 && !doctors->pager.loading; }));
    EXPECT_EQ(rows(doctors->TableList), 40);
    // The failed third page is the one asked next, not skipped.
    pullUp(doctors->TableList);
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableList) == 45 && !doctors->pager.loading; }));
    EXPECT_EQ(sent(QStringLiteral("HT002002")).value("page_no"), 3);
    EXPECT_EQ(doctors->pager.footer->statusLabel()->text(), QStringLiteral("加载完毕"));
    // With all 45 rows in, a further pull must send nothing. Settling first gives a stray request
    // time to show up, and the count stays at four.
    pullUp(doctors->TableList);
    settle();
    EXPECT_EQ(api.count(QStringLiteral("HT002002")), 4);

    tapRow(doctors->TableList, {0, 44});
    auto* page = waitForTop<ExpertsOnlineViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Id(), 200044);  // the user id, not the entry's id
    EXPECT_EQ(page->title(), QStringLiteral("医生45"));
}

// Three rows fit in one page of twenty, so page_count is (3 + 19) / 20 = 1 and there is nothing
// more to pull up.
TEST_F(ExpertOnline, OnePageOfDoctorsHasNoFooter)
{
    api.script(QStringLiteral("HT002002"), pages(3, doctorRow));
    auto doctors = open(std::make_shared<ExpertOnlineDoctorList>());
    ASSERT_TRUE(waitUntil([&] { return rows(doctors->TableList) == 3; }));
    EXPECT_FALSE(doctors->pager.footer);
}

// Opens the doctor page with both of its tabs scripted: HT002003 answers the profile and comments,
// HT002004 the answered questions. Tests call openPage first, then showQuestions if they need the
// second tab, as that one uses the page set by the first.
class DoctorPage : public ConsultTest {
protected:
    std::shared_ptr<ExpertsOnlineViewController> page;

    // An invalid point leaves question_point out of the reply, which differs from sending a zero.
    // answered is the total of answered questions; 0 gives an empty list with page_count 0.
    void openPage(const QVariant& point, int answered = 2)
    {
        // The doctor map is passed as extra, so it comes with each page of comments and not just
        // the first. Its introduction is empty, which makes the profile show its placeholder text.
        api.script(QStringLiteral("HT002003"),
                   pages(12,
                         [](int i) {
                             return QVariantMap{{QStringLiteral("user_name"), QStringLiteral("患者%1").arg(i + 1)},
                                                {QStringLiteral("content"), QStringLiteral("医生很耐心，讲得很清楚。")},
                                                {QStringLiteral("date"), QStringLiteral("2026-12-01")},
                                                {QStringLiteral("score"), 4.5}};
                         },
                         {{QStringLiteral("doctor"),
                           QVariantMap{{QStringLiteral("name"), QStringLiteral("王建国")},
                                       {QStringLiteral("position"), QStringLiteral("主任医师")},
                                       {QStringLiteral("score"), 4.5},
                                       {QStringLiteral("introduction"), QString()}}}},
                         QStringLiteral("comments")));
        QVariantMap extra;
        if (point.isValid())
            extra.insert(QStringLiteral("question_point"), point);
        api.script(QStringLiteral("HT002004"), pages(answered,
                                                     [](int i) {
                                                         return QVariantMap{{QStringLiteral("id"), 5000 + i},
                                                                            {QStringLiteral("patient_name"), QStringLiteral("陈女士")},
                                                                            {QStringLiteral("question"), QStringLiteral("血脂偏高要吃药吗？")},
                                                                            {QStringLiteral("score"), 4}};
                                                     },
                                                     extra));
        page = std::make_shared<ExpertsOnlineViewController>();
        page->setId(201101);
        page->setTitle(QStringLiteral("王建国"));
        open(page);
    }

    // Switches to the questions tab and returns once a new request has gone out and the ask button
    // exists, so callers can use the button straight away.
    void showQuestions()
    {
        // Compared with the count after the tap, so requests from an earlier opening of the page
        // do not end the wait too soon.
        const int before = api.count(QStringLiteral("HT002004"));
        tap(page->tabs.buttons[1]);
        ASSERT_TRUE(waitUntil([&] {
            return api.count(QStringLiteral("HT002004")) > before && page->onlineAsk && page->onlineAsk->askButton;
        }));
    }
};

// Twelve comments at five a page arrive as 5, 10 and then 12, in three requests. The table has
// four more rows ahead of them, hence the + 4 in each count.
TEST_F(DoctorPage, ProfileAndCommentsPageByFive)
{
    openPage(QVariant());
    auto detail = page->expertOnline;
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return rows(detail->TableList) == 5 + 4; }));
    EXPECT_EQ(sent(QStringLiteral("HT002003")).value("id"), 201101);
    EXPECT_EQ(sent(QStringLiteral("HT002003")).value("page_size"), 5);
    EXPECT_TRUE(shownTexts(detail->view()).contains(QStringLiteral("【擅长】")));
    auto intro = findAll<ui::TextView>(detail->TableList->cellForRowAtIndexPath({0, 2}));
    ASSERT_EQ(intro.size(), 1u);
    EXPECT_EQ(intro[0]->text(), QStringLiteral("暂无信息"));
    // The profile's score of 4.5 fills 99, which is 4.5 times a star height of 22, twice the
    // height used in the doctor list.
    EXPECT_DOUBLE_EQ(stars(detail->TableList->cellForRowAtIndexPath({0, 0}))[0]->fillWidth(), 99);
    // The right button is blank on this tab, and still opens the records (or the login).
    EXPECT_TRUE(page->my_button_->title().isEmpty());
    grab(window(), QStringLiteral("consult_doctor_profile"));

    pullUp(detail->TableList);
    ASSERT_TRUE(waitUntil([&] { return rows(detail->TableList) == 10 + 4; }));
    pullUp(detail->TableList);
    ASSERT_TRUE(waitUntil([&] { return rows(detail->TableList) == 12 + 4; }));
    // Index 15 is the four leading rows plus comment index 11, whose name counts from 1 and so is
    // 患者12.
    EXPECT_EQ(rowTexts(detail->TableList, 15).value(0), QStringLiteral("患者12"));
    EXPECT_EQ(api.count(QStringLiteral("HT002003")), 3);

    tap(page->my_button_);
    // Nobody has signed in here, so the button presents the login inside its own navigation
    // controller instead of pushing the records onto nav.
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->stackClassNames(), QStringList{QStringLiteral("PersonLoginController")});
}

// The price appears in the title only when it is above zero. The number 0, the string "0" and a
// reply without a price all give the plain title.
TEST_F(DoctorPage, AskButtonTitleFollowsThePrice)
{
    const struct {
        QVariant point;
        const char* title;
    } cases[] = {{5, "我要提问（5 禾豆）"}, {0, "我要提问"}, {QStringLiteral("0"), "我要提问"}, {QVariant(), "我要提问"}};
    for (const auto& c : cases) {
        openPage(c.point);
        showQuestions();
        EXPECT_EQ(page->onlineAsk->askButton->title(), QString::fromUtf8(c.title)) << c.point.toString().toStdString();
        // Each case opens a new doctor page, so the screens and the navigation stack of the
        // previous one are taken down first.
        closeAllScreens();
        nav.reset();
    }
}

// Walks through the questions tab without answers: swipes and their limits, asking while signed
// out, then asking and opening the records while signed in. The steps depend on each other, since
// request counts and the sign-in state carry over.
TEST_F(DoctorPage, TabsSwipesAndWhatTheQuestionsTabOpens)
{
    openPage(5, 0);
    showQuestions();
    // No answered questions: the no-data view and the ask button, no table.
    EXPECT_TRUE(labelWithText(page->onlineAsk->view(), QStringLiteral("暂无数据")));
    EXPECT_FALSE(isShown(page->onlineAsk->TableList));
    EXPECT_EQ(page->my_button_->title(), QStringLiteral("我的提问"));
    grab(window(), QStringLiteral("consult_doctor_questions_empty"));

    // A negative distance moves to the next tab and a positive one to the previous. At either end
    // the position stays put, so it never leaves 0 and 1.
    swipe(page->view(), -120);  // already on the last tab
    EXPECT_EQ(page->nowPos, 1);
    swipe(page->view(), 120);
    EXPECT_EQ(page->nowPos, 0);
    swipe(page->view(), 120);
    EXPECT_EQ(page->nowPos, 0);
    swipe(page->view(), -120);
    // Coming back to the questions tab loads it again from page 1, while the comments tab keeps
    // its rows and its request count stays at one.
    ASSERT_TRUE(waitUntil([&] { return api.count(QStringLiteral("HT002004")) == 2; }));
    EXPECT_EQ(sent(QStringLiteral("HT002004")).value("page_no"), 1);
    EXPECT_EQ(api.count(QStringLiteral("HT002003")), 1);

    // Signed out, asking presents the login screen.
    ASSERT_TRUE(waitUntil([&] { return page->onlineAsk->askButton; }));
    settle(Awaiting::ScreensOnly);  // the tab has slid in
    tap(page->onlineAsk->askButton);
    EXPECT_TRUE(events().contains(QStringLiteral("132")));
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->stackClassNames(), QStringList{QStringLiteral("PersonLoginController")});
    // The login has to be gone before the next tap, because that tap must reach the doctor page
    // underneath.
    presented->dismissViewController(false);
    settle();

    // Signed in: the form, for this doctor; and the records behind the right button.
    signIn();
    // The same button now leads to the form, so the login state is read when it is tapped and not
    // when the tab is built.
    tap(page->onlineAsk->askButton);
    auto* ask = waitForTop<AskQuestion>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->Id(), 201101);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForTop<ExpertsOnlineViewController>());
    // Needed before the tap below, as the records screen sends this request when it opens.
    api.script(QStringLiteral("HT002007"), list({}));
    tap(page->my_button_);
    auto* records = waitForTop<QuestionOnlineHistory>();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->title(), QStringLiteral("问题咨询记录"));
    EXPECT_EQ(records->Flag(), 1);
}

}  // namespace
}  // namespace consult_test
