// The hospital's departments and doctors: the key-list payloads, the name filter, the search and
// the doctor page with its fallbacks.
#include "ReportTestSupport.h"

#include "visit/DoctorDetailViewController.h"
#include "visit/FacultyDoctorDoctorList.h"
#include "visit/FacultyDoctorFacultyList.h"
#include "visit/FacultyDoctorSearchList.h"

#include "ui/ClassRegistry.h"
#include "ui/TextView.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using namespace testsupport;
using namespace reportstest;

namespace {

// These tests open the department, doctor and search lists and the doctor page on a navigation
// stack, feed them scripted replies and check what is shown and what was asked. Rows built here
// serve both as list replies and as the row handed to the doctor page. Replies are scripted before
// a screen opens or a row is tapped, because the screen sends its request on its own. Requests are
// read back as JSON so that the type of a value is checked as well as the value. The doctor page
// tests extend the list fixture and share its server.
QVariantMap doctor(const QVariant& id, const QString& name, const QVariant& photo = QVariant())
{
    // The photo has three forms. Left out, the key is absent; QVariant::fromValue(nullptr) counts
    // as valid and so puts a null under the key; a text gives an address. The tests use all three.
    QVariantMap d{{"id", id}, {"name", name}, {"position", QStringLiteral("主任医师")}, {"especial_skill", QStringLiteral("呼吸道感染")}};
    if (photo.isValid())
        d.insert("photo", photo);
    return d;
}

// Supplies the fake server, a fixed set of four doctors and a way to read back the names a table
// shows. Each test opens its own stack.
class DoctorsTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Declared after api because it is initialised from it, and destroyed before it for the same
    // reason.
    std::vector<ScopedEnv> endpoint = api.use();

    QVariantList someDoctors()
    {
        // The rows are mixed on purpose: capitals, an accent and Chinese for the name filter, one
        // id given as text, and one null photo beside three missing ones.
        return {doctor(1101, QStringLiteral("王建国")), doctor(1102, QStringLiteral("ANNA Lee")),
                doctor("1103", QStringLiteral("Émile Roux"), QVariant::fromValue(nullptr)), doctor(1104, QStringLiteral("Bob"))};
    }

    std::shared_ptr<FacultyDoctorDoctorList> openDoctors(Opened& s)
    {
        // The opened stack is handed back through s, so it lives as long as the caller's variable
        // and not just until this helper returns. Waiting for all four rows lets callers filter or
        // tap at once.
        api.script(QStringLiteral("Z003006"), ok({{"list", someDoctors()}}));
        auto list = std::make_shared<FacultyDoctorDoctorList>();
        list->setId(11);
        s = open(list);
        EXPECT_TRUE(waitUntil([&] { return list->TableList->numberOfRowsInSection(0) == 4; }));
        return list;
    }

    static QStringList shownNames(ui::TableView* table)
    {
        // A cell holds several labels, and the name is told apart by its text colour alone. If
        // that colour changes in the cell, this returns an empty list and the filter test fails.
        QStringList out;
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            for (auto* l : findAll<ui::Label>(table->cellForRowAtIndexPath({0, r})))
                if (l->textColor() == QColor(34, 131, 198))
                    out << l->text();
        return out;
    }
};

TEST_F(DoctorsTest, DepartmentListAsksForEveryDepartmentWithTheRightTypes)
{
    api.script(QStringLiteral("Z007002"),
               ok({{"list", QVariantList{QVariantMap{{"id", "11"}, {"name", QStringLiteral("内科")}},
                                         QVariantMap{{"id", 12}, {"name", QStringLiteral("外科")}}}}}));
    // Made by name through the class registry, so a screen that is not registered, or is
    // registered as another type, fails here.
    auto factory = ui::classFromString(QStringLiteral("FacultyDoctorFacultyList"));
    ASSERT_TRUE(factory);
    auto screen = std::dynamic_pointer_cast<FacultyDoctorFacultyList>(factory());
    ASSERT_TRUE(screen);
    Opened s = open(screen);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z007002")));
    const QJsonObject sent = sentJson(api.last());
    // Type and value are checked apart: the hospital goes out as text, while the page numbers go
    // out as JSON numbers.
    EXPECT_TRUE(sent.value("hospital_id").isString());
    EXPECT_EQ(sent.value("hospital_id").toString(), QStringLiteral("626"));
    EXPECT_TRUE(sent.value("page_no").isDouble());
    EXPECT_EQ(sent.value("page_no").toInt(), 1);
    EXPECT_TRUE(sent.value("page_size").isDouble());
    EXPECT_EQ(sent.value("page_size").toInt(), 500);
    ASSERT_TRUE(waitUntil([&] { return screen->TableList->numberOfRowsInSection(0) == 2; }));
    EXPECT_EQ(screen->title(), QStringLiteral("科室列表"));
    EXPECT_EQ(screen->SearchBar->placeholder(), QStringLiteral("请输入医生姓名"));
    EXPECT_TRUE(labelWithText(screen->TableList, QStringLiteral("内科")));

    // A department id given as text goes out as a number.
    api.script(QStringLiteral("Z003006"), ok({{"list", QVariantList{}}}));
    tapRow(screen->TableList, {0, 0});
    // Depth counts the root as well: root, departments, doctors.
    ASSERT_TRUE(s.waitForDepth(3));
    auto* doctors = s.topAs<FacultyDoctorDoctorList>();
    ASSERT_NE(doctors, nullptr);
    EXPECT_EQ(doctors->Id(), 11);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z003006")));
    const QJsonObject asked = sentJson(api.last(QStringLiteral("Z003006")));
    EXPECT_TRUE(asked.value("faculty_id").isDouble());
    EXPECT_EQ(asked.value("faculty_id").toInt(), 11);
    EXPECT_EQ(asked.value("page_no").toInt(), 1);
    EXPECT_TRUE(asked.value("page_size").isDouble());
    EXPECT_EQ(asked.value("page_size").toInt(), 500);
    EXPECT_EQ(doctors->title(), QStringLiteral("医生列表"));
}

TEST_F(DoctorsTest, EmptyOrMissingDepartmentListShowsAnEmptyTableAndNoMessage)
{
    // An empty list and a reply with no list at all must look the same to the user.
    for (const QVariantMap& body : {QVariantMap{{"list", QVariantList{}}}, QVariantMap{}}) {
        // Alerts and banners are recorded globally, so they are reset for each round; otherwise a
        // message from elsewhere would count against this screen.
        ui::Recorder::instance().reset();
        api.script(QStringLiteral("Z007002"), ok(body));
        api.clearReceived();
        auto screen = std::make_shared<FacultyDoctorFacultyList>();
        Opened s = open(screen);
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z007002")));
        // The checks below are about things that must not appear, so the test waits for the screen
        // to come to rest first.
        settle();
        EXPECT_EQ(screen->TableList->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
        EXPECT_TRUE(ui::Recorder::instance().banners.empty());
    }
}

TEST_F(DoctorsTest, NameFilterIgnoresCaseAndAccentsAndSaysWhenNothingMatches)
{
    Opened s;
    auto list = openDoctors(s);
    ui::SearchBar* bar = list->SearchBar;
    struct Step {
        QString text;  // the whole filter text after the step
        QStringList names;
        bool notice;
    };
    // The steps build on each other. "e" finds the plain e in one name and the accented capital in
    // another, "em" leaves the accented one, "emz" leaves none and shows the notice, and an
    // emptied bar brings back all four rows and hides the notice again.
    const Step steps[] = {
        {"e", {QStringLiteral("ANNA Lee"), QStringLiteral("Émile Roux")}, false},
        {"em", {QStringLiteral("Émile Roux")}, false},
        {"emz", {}, true},
        {"", {QStringLiteral("王建国"), QStringLiteral("ANNA Lee"), QStringLiteral("Émile Roux"), QStringLiteral("Bob")}, false},
        {QStringLiteral("anna"), {QStringLiteral("ANNA Lee")}, false},
        {QStringLiteral("建"), {QStringLiteral("王建国")}, false},
        {QStringLiteral("张"), {}, true},
        {QStringLiteral("bob"), {QStringLiteral("Bob")}, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.text.toStdString());
        // Type from the current text to the step's text, as a person would.
        QString now = bar->text();
        // Deletes from the end until what is left is a prefix of the target. Going from "e" to
        // "em" deletes nothing and types "m"; going from "anna" to the next step deletes all four
        // letters. It must end, since the empty text is a prefix of everything.
        while (!st.text.startsWith(now)) {
            bar->deleteBackward();
            now = bar->text();
        }
        bar->typeText(st.text.mid(now.size()));
        if (st.text.isEmpty() && !now.isEmpty())
            bar->clear();
        EXPECT_EQ(list->isSearch, !st.text.isEmpty());
        EXPECT_EQ(shownNames(list->TableList), st.names);
        // The notice label may not exist until it is first needed, so a null pointer counts as not
        // shown.
        const bool noticeShown = list->NoDataLabel && isShown(list->NoDataLabel);
        EXPECT_EQ(noticeShown, st.notice);
        if (st.notice) {
            EXPECT_EQ(list->NoDataLabel->text(), QStringLiteral("抱歉，没有你想要的结果"));
            grab(s.nav->view(), QStringLiteral("doctors-filter-none"));
        }
    }
}

TEST_F(DoctorsTest, DoctorListSearchKeyOnlyHidesTheKeyboard)
{
    Opened s;
    auto list = openDoctors(s);
    list->SearchBar->typeText(QStringLiteral("王"));
    ASSERT_TRUE(list->SearchBar->isFirstResponder());
    // The newline stands for the keyboard's search key. Here the list has already been filtered
    // while typing, so the key must neither open the results screen nor send a search.
    list->SearchBar->typeText(QStringLiteral("\n"));
    EXPECT_FALSE(list->SearchBar->isFirstResponder());
    settle();
    EXPECT_EQ(s.depth(), 2u);
    EXPECT_EQ(api.count(QStringLiteral("Z003003")), 0);
}

TEST_F(DoctorsTest, ScrollingAListHidesTheKeyboard)
{
    Opened s;
    auto list = openDoctors(s);
    list->SearchBar->becomeFirstResponder();
    ASSERT_TRUE(list->SearchBar->isFirstResponder());
    // Moves the content by code, which has to have the same effect on the keyboard as a scroll by
    // hand.
    list->TableList->setContentOffset(ui::Point(0, 20));
    EXPECT_FALSE(list->SearchBar->isFirstResponder());
}

TEST_F(DoctorsTest, DepartmentSearchOpensTheResultsWithTheTextAsTyped)
{
    api.script(QStringLiteral("Z007002"), ok({{"list", QVariantList{QVariantMap{{"id", 11}, {"name", QStringLiteral("内科")}}}}}));
    api.script(QStringLiteral("Z003003"),
               ok({{"list", QVariantList{doctor(1101, QStringLiteral("王建国"), "http://127.0.0.1:1/none.png"),
                                         doctor(1203, QStringLiteral("王一鸣"))}}}));
    auto screen = std::make_shared<FacultyDoctorFacultyList>();
    Opened s = open(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->TableList->numberOfRowsInSection(0) == 1; }));
    // The spaces are deliberate: they must survive into the keyword, untrimmed. Typing alone
    // neither filters the departments nor opens a screen; that waits for the search key.
    screen->SearchBar->typeText(QStringLiteral(" 王 "));
    EXPECT_EQ(screen->TableList->numberOfRowsInSection(0), 1);
    EXPECT_EQ(s.depth(), 2u);
    screen->SearchBar->typeText(QStringLiteral("\n"));
    ASSERT_TRUE(s.waitForDepth(3));
    auto* results = s.topAs<FacultyDoctorSearchList>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Keyword(), QStringLiteral(" 王 "));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z003003")));
    const QJsonObject sent = sentJson(api.last(QStringLiteral("Z003003")));
    EXPECT_TRUE(sent.value("keyword").isString());
    EXPECT_EQ(sent.value("keyword").toString(), QStringLiteral(" 王 "));
    EXPECT_TRUE(sent.value("hospital_id").isString());
    EXPECT_EQ(sent.value("hospital_id").toString(), QStringLiteral("626"));
    EXPECT_TRUE(sent.value("page_no").isDouble());
    EXPECT_TRUE(sent.value("page_size").isDouble());
    EXPECT_EQ(sent.value("page_size").toInt(), 10000);
    ASSERT_TRUE(waitUntil([&] { return results->TableList->numberOfRowsInSection(0) == 2; }));
    EXPECT_EQ(results->title(), QStringLiteral("医生列表"));

    // With a photo: the default picture until it arrives; without: no picture at all.
    auto photoOf = [&](int row) {
        for (auto* iv : findAll<ui::ImageView>(results->TableList->cellForRowAtIndexPath({0, row})))
            if (iv->frame().size() == ui::Size(49, 70))
                return iv;
        return static_cast<ui::ImageView*>(nullptr);
    };
    ASSERT_NE(photoOf(0), nullptr);
    EXPECT_FALSE(photoOf(0)->image().isNull());
    EXPECT_EQ(photoOf(0)->imageURL(), QUrl("http://127.0.0.1:1/none.png"));
    ASSERT_NE(photoOf(1), nullptr);
    EXPECT_TRUE(photoOf(1)->image().isNull());

    api.script(QStringLiteral("Z003007"), ok({}));
    settle(Awaiting::ScreensOnly);  // the list has slid in
    tapRow(results->TableList, {0, 1});
    ASSERT_TRUE(s.waitForDepth(4));
    // Opened from the search results, the page is titled with the doctor's name; opened from a
    // department it carries a fixed title.
    EXPECT_EQ(s.top()->title(), QStringLiteral("王一鸣"));

    // Back on the department list, the text is still in the bar.
    s.nav->popToViewController(screen.get(), false);
    EXPECT_EQ(screen->SearchBar->text(), QStringLiteral(" 王 "));
}

TEST_F(DoctorsTest, DepartmentDoctorsShowTheDefaultPictureWithoutPhotoAndOpenDoctorDetail)
{
    Opened s;
    auto list = openDoctors(s);
    // All four rows must show a picture, whether the photo key is missing or null. The search
    // results differ here: a row without a photo stays blank there.
    for (int r = 0; r < 4; ++r) {
        auto* cell = list->TableList->cellForRowAtIndexPath({0, r});
        ui::ImageView* photo = nullptr;
        for (auto* iv : findAll<ui::ImageView>(cell))
            if (iv->frame().size() == ui::Size(49, 70))
                photo = iv;
        ASSERT_NE(photo, nullptr);
        EXPECT_FALSE(photo->image().isNull()) << r;
    }
    api.script(QStringLiteral("Z003007"), ok({}));
    // Row 2 is the one whose id came as the text "1103", so the check below also covers its change
    // into a number.
    tapRow(list->TableList, {0, 2});
    ASSERT_TRUE(s.waitForDepth(3));
    auto* detail = s.topAs<DoctorDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("医生详细"));
    EXPECT_EQ(detail->ReturnData().value("name").toString(), QStringLiteral("Émile Roux"));
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z003007")));
    EXPECT_TRUE(sentJson(api.last()).value("id").isDouble());
    EXPECT_EQ(sentJson(api.last()).value("id").toInt(), 1103);
}

// ---- the doctor page ----

class DoctorDetailTest : public DoctorsTest {
protected:
    // Sets up the page as a list would, with the row, the id and the title all in place before it
    // opens, because the request needs the id. The id keeps the type it has in the row.
    std::shared_ptr<DoctorDetailViewController> openDetail(const QVariantMap& row, Opened& s)
    {
        auto d = std::make_shared<DoctorDetailViewController>();
        d->setReturnData(row);
        d->setDoctorId(row.value("id"));
        d->setTitle(QStringLiteral("医生详细"));
        s = open(d);
        return d;
    }

    static ui::TextView* textIn(QWidget* root, const QString& heading)
    {
        // Looks for the heading first and then for a text view under the same parent, so each
        // heading leads to its own box. The result is null until the box has been built, which
        // lets the tests use it as a sign that the reply has been handled.
        for (auto* l : findAll<ui::Label>(root))
            if (l->text() == heading)
                if (auto views = findAll<ui::TextView>(l->parentWidget()); !views.empty())
                    return views.front();
        return nullptr;
    }
};

TEST_F(DoctorDetailTest, DoctorIdGoesOutAsANumberWhetherTextOrNumber)
{
    // The same id as text, as an integer and as a floating-point number; each has to leave as the
    // JSON number 123.
    for (const QVariant& id : {QVariant(QStringLiteral("123")), QVariant(123), QVariant(123.0)}) {
        api.clearReceived();
        api.script(QStringLiteral("Z003007"), ok({}));
        Opened s;
        openDetail(doctor(id, QStringLiteral("王建国")), s);
        ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z003007")));
        const QJsonObject sent = sentJson(api.last());
        EXPECT_TRUE(sent.value("id").isDouble()) << id.toString().toStdString();
        EXPECT_EQ(sent.value("id").toInt(), 123);
    }
}

TEST_F(DoctorDetailTest, MissingValuesReadNoData)
{
    // The reply gives values for the ordinary clinic only: the expert time is null and the
    // remaining ones are missing. Of the six places in the text, four must therefore read as no
    // data.
    api.script(QStringLiteral("Z003007"),
               ok({{"doctor", QVariantMap{{"timeStr", QStringLiteral("周一上午")}, {"register_fee", QStringLiteral("10元")},
                                          {"expert_timeStr", QVariant::fromValue(nullptr)}}}}));
    Opened s;
    auto d = openDetail(doctor(1101, QStringLiteral("王建国")), s);
    ASSERT_TRUE(waitUntil([&] { return textIn(d->ScrollView, QStringLiteral("门诊时间")) != nullptr; }));
    // The row handed to the page does have a skill text, but the box takes its text from the
    // reply, where there is none.
    EXPECT_EQ(textIn(d->ScrollView, QStringLiteral("擅长"))->text(), QStringLiteral("暂无数据"));
    EXPECT_EQ(textIn(d->ScrollView, QStringLiteral("门诊时间"))->text(),
              QStringLiteral("名医馆门诊时间：暂无数据 \n诊疗费：暂无数据 \n\n专家门诊时间：暂无数据 \n诊疗费：暂无数据 \n\n"
                             "普通门诊时间：周一上午 \n诊疗费：10元 \n"));

    // No "doctor" at all still builds both boxes.
    api.script(QStringLiteral("Z003007"), ok({}));
    Opened t;
    auto e = openDetail(doctor(1102, QStringLiteral("李秀英")), t);
    ASSERT_TRUE(waitUntil([&] { return textIn(e->ScrollView, QStringLiteral("门诊时间")) != nullptr; }));
    // Three clinics with a time and a fee each make six places, all of them empty.
    EXPECT_EQ(textIn(e->ScrollView, QStringLiteral("门诊时间"))->text().count(QStringLiteral("暂无数据")), 6);
}

TEST_F(DoctorDetailTest, LongSkillsPushTheClinicBoxDownAndTheContentGrows)
{
    const QString shortSkill = QStringLiteral("慢性咳嗽");
    QString longSkill;
    for (int i = 0; i < 12; ++i)
        longSkill += QStringLiteral("呼吸道感染、慢性咳嗽及老年多系统疾病的综合诊治；");
    // Opens the page once for a given skill text, checks how the boxes fit together and returns
    // the height of the first box and the top of the second, so that two runs can be compared.
    auto layout = [&](const QString& skill) {
        QVariantMap info{{"especial_skill", skill}, {"timeStr", QStringLiteral("周一上午")}};
        api.script(QStringLiteral("Z003007"), ok({{"doctor", info}}));
        Opened s;
        auto d = openDetail(doctor(1101, QStringLiteral("王建国")), s);
        EXPECT_TRUE(waitUntil([&] { return textIn(d->ScrollView, QStringLiteral("门诊时间")) != nullptr; }));
        QWidget* first = textIn(d->ScrollView, QStringLiteral("擅长"))->parentWidget();
        QWidget* second = textIn(d->ScrollView, QStringLiteral("门诊时间"))->parentWidget();
        // The gap is fixed at 10: a first box at y = 100 with a height of 80 puts the second at
        // 190. The content height is the sum of both boxes plus 200, so it grows with the text
        // too.
        EXPECT_EQ(second->y(), first->y() + first->height() + 10);
        EXPECT_EQ(d->ScrollView->contentSize().height(), first->height() + second->height() + 200);
        // The whole text fits in its view.
        auto* tv = textIn(d->ScrollView, QStringLiteral("擅长"));
        // The document height is fractional and the widget height a whole number, so one pixel of
        // rounding is allowed.
        EXPECT_GE(tv->height() + 1, tv->editor()->document()->size().height());
        if (skill == longSkill)
            grab(s.nav->view(), QStringLiteral("doctor-detail-long-skill"));
        // Plain numbers are returned because the page and its widgets do not outlive this call.
        return std::pair{first->height(), second->y()};
    };
    const auto [shortHeight, shortTop] = layout(shortSkill);
    const auto [longHeight, longTop] = layout(longSkill);
    // The margin of 100 makes sure the long text really wrapped over many lines. The second box
    // must then have moved by exactly what the first one gained: growing from 80 to 300 moves it
    // by 220.
    EXPECT_GT(longHeight, shortHeight + 100);
    EXPECT_EQ(longTop - shortTop, longHeight - shortHeight);
}

TEST_F(DoctorDetailTest, HeaderStaysWhenTheRequestFails)
{
    // The failure is in the reply's own result code. The name and position come from the row
    // handed over, so they must stay, while the boxes that depend on the reply are not built.
    api.script(QStringLiteral("Z003007"), LoopbackApi::Reply::json({{"R", 404}, {"I", QStringLiteral("未找到该医生")}}));
    Opened s;
    auto d = openDetail(doctor(9999, QStringLiteral("王建国"), QVariant::fromValue(nullptr)), s);
    ASSERT_TRUE(api.waitForRequest(QStringLiteral("Z003007")));
    settle();
    EXPECT_TRUE(labelWithText(d->view(), QStringLiteral("王建国")));
    EXPECT_TRUE(labelWithText(d->view(), QStringLiteral("主任医师")));
    EXPECT_EQ(textIn(d->ScrollView, QStringLiteral("擅长")), nullptr);
    ui::ImageView* photo = nullptr;
    for (auto* iv : findAll<ui::ImageView>(d->view()))
        if (iv->frame().size() == ui::Size(49, 70))
            photo = iv;
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->image().isNull());
    // A null photo must lead to the default picture with no address set, rather than to a request
    // for an address made from null.
    EXPECT_TRUE(photo->imageURL().isEmpty());
}

}  // namespace
