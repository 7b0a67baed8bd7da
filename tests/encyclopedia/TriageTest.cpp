// The triage screens: the body map's areas, and the road from a body part to the possible
// diseases through the real request class to a loopback server.
#include "EncyclopediaTestSupport.h"

#include "encyclopedia/BodyPartSecondListController.h"
#include "encyclopedia/CheckPossibleDiseaseController.h"
#include "encyclopedia/DiseaseListController.h"
#include "encyclopedia/IntelligenceViewController.h"
#include "encyclopedia/SymptomDiseaseDetailController.h"
#include "encyclopedia/SymptomListController.h"
#include "encyclopedia/TriageSession.h"

#include "Tools/MapArea.h"

#include "core/Globals.h"
#include "store/UserDefaults.h"
#include "ui/ClassRegistry.h"

#include <QJsonArray>
#include <atomic>
#include <chrono>
#include <thread>

using namespace testsupport;
using namespace reportstest;

namespace {

// Tests the body map's areas as plain geometry, then the triage screens from a tapped body part to
// a disease page. The screen tests share a fixture that scripts the symptom and question replies,
// switches the notice off and opens the triage screen at depth 2. From there a tap pushes a
// screen, a wait checks its depth and type, and the next reply is scripted before the tap that
// asks for it. Choices pass between the screens through TriageSession's files, so the tests check
// both the request sent and what is left in the files.
TEST(BodyMap, PolygonHitTest)
{
    const struct {
        const char* coordinates;
        double x, y;
        bool hit;
    } cases[] = {
        {"0,0,10,0,10,10,0,10", 5, 5, true},        // inside
        {"0,0,10,0,10,10,0,10", 15, 5, false},      // outside
        {"0,0,10,0,10,10,0,10", 0.01, 5, true},     // just inside an edge
        {"0,0,10,0,10,10,0,10,7", 5, 5, true},      // a trailing odd number is ignored
        {"0,0,10,0,5,10", 5, 9, true},              // closed back to the first corner
        {"5", 5, 5, false},                         // fewer than two numbers: never hit
        {"", 0, 0, false},
    };
    // The message carries the coordinates and the point, because many rows use the same polygon.
    for (const auto& c : cases)
        EXPECT_EQ(MapArea(QString::fromLatin1(c.coordinates), 0).isAreaSelected(ui::Point(c.x, c.y)), c.hit)
            << c.coordinates << " at " << c.x << "," << c.y;
}

// Each picture's areas, read from the shipped lists: the centre of each area finds that area.
TEST(BodyMap, EveryShippedAreaFindsItsOwnName)
{
    for (const char* base : {"man_up", "man_down", "women_up", "women_down"}) {
        const QStringList names = bodyMapList(QString::fromLatin1(base) + "_part");
        const QStringList areas = bodyMapList(QString::fromLatin1(base) + "_positon");
        // Names and areas belong together by index, so the lists must have the same length before
        // at(i) is used on both.
        ASSERT_EQ(names.size(), areas.size()) << base;
        ASSERT_GE(names.size(), 8) << base;
        for (int i = 0; i < areas.size(); ++i) {
            const MapArea area(areas.at(i), i);
            const QRectF box = area.mapArea().boundingRect();
            // Area coordinates are in the units of the layout's picture, so an area past the right
            // or lower edge could not be fully tapped.
            EXPECT_LE(box.right(), bodyViewXib::kPictureWidth) << base << i;
            EXPECT_LE(box.bottom(), bodyViewXib::kPictureHeight) << base << i;
            // An entry is a name and an id with one comma between; a further comma would spoil the
            // id taken from it.
            EXPECT_EQ(names.at(i).split(',').size(), 2) << base << i;
            // The middle of the area's bounding box falls in it and in no other area.
            const ui::Point middle = area.mapArea().pointAtPercent(0).isNull() ? ui::Point() : ui::Point(box.center());
            // Counts only areas other than i that contain the point. With one of them, a tap there
            // could open the wrong body part.
            int hits = 0;
            for (int j = 0; j < areas.size(); ++j)
                hits += MapArea(areas.at(j), j).isAreaSelected(middle) && j != i;
            EXPECT_EQ(hits, 0) << base << " " << names.at(i).toStdString();
        }
    }
}

// The id and the question mark are QVariants because the replies mix numbers, text and null, and
// the screens have to read each of them.
QVariantMap symptom(const QVariant& id, const QString& name, const QVariant& hasQuestions)
{
    return {{"id", id}, {"symptom", name}, {"have_question", hasQuestions}};
}

QVariantMap question(const QString& title, const QVariantList& options)
{
    return {{"title", title}, {"list1", options}};
}

class TriageRoad : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> endpoint = api.use();
    Opened s;
    // Not owned here: the navigation stack keeps the screen alive. The pointer holds as long as a
    // test does not pop below depth 2.
    IntelligenceViewController* triage = nullptr;

    void SetUp() override
    {
        // Stored before the screen opens, since an alert on top would be in the way of the taps.
        store::UserDefaults::standard().setObject(QStringLiteral("1"), QStringLiteral("showNotice"));
        // Only the 1 leads to a questionnaire; null and the text "0" both mean none. In the table
        // these three stand on rows 1, 3 and 5.
        api.script("Z010002", ok({{"list", QVariantList{symptom(30, QStringLiteral("发热"), 1),
                                                         symptom("12", QStringLiteral("咳嗽"), QVariant::fromValue(nullptr)),
                                                         symptom(7, QStringLiteral("胸痛"), "0")}}}));
        // Ids come as numbers and as text, and both kinds must end up in the same list of answers
        // later.
        api.script("Z010008",
                   ok({{"list", QVariantList{question(QStringLiteral("体温最高多少度？"),
                                                      {QVariantMap{{"id", 51}, {"content", QStringLiteral("38℃以下")}},
                                                       QVariantMap{{"id", 52}, {"content", QStringLiteral("39℃以上")}}}),
                                             question(QStringLiteral("发热多久了？"),
                                                      {QVariantMap{{"id", "54"}, {"content", QStringLiteral("三天以内")}}})}}}));
        auto factory = ui::classFromString(QStringLiteral("IntelligenceViewController"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // triage.
        ASSERT_TRUE(factory);
        s = open(factory());
        triage = s.topAs<IntelligenceViewController>();
        ASSERT_NE(triage, nullptr);
    }

    // A finger on the body picture at a point of the picture.
    void tapPicture(double x, double y)
    {
        encyclopediatest::tapBody(triage->body->viewImageMap, x, y);
    }

    template <typename T = ui::ViewController>
    T* waitForTop(size_t depth)
    {
        return encyclopediatest::waitForTop<T>(s, depth);
    }

    void popTo(size_t depth)
    {
        // Pops without an animation and waits until the screen below is on top, so the next tap
        // meets the right screen.
        s.nav->popViewControllerAnimated(false);
        waitForTop(depth);
    }
};

TEST_F(TriageRoad, FromTheChestToAPossibleDisease)
{
    EXPECT_EQ(alertMessages(), QStringList());  // "不再提示" was chosen before
    EXPECT_EQ(triage->title(), QStringLiteral("智能导诊"));
    tapPicture(118, 130);  // the chest of the man's front
    // Waits for the depth only, so that the second tap comes while the new screen is still
    // opening.
    ASSERT_TRUE(s.waitForDepth(3));
    tapPicture(118, 40);  // a second tap while the first part opens is ignored
    auto* symptoms = waitForTop<BodyPartSecondListController>(3);
    ASSERT_NE(symptoms, nullptr);
    EXPECT_EQ(symptoms->title(), QStringLiteral("胸部"));
    settle();
    // A second push from the ignored tap would have made this 4.
    EXPECT_EQ(s.depth(), 3u);

    ASSERT_TRUE(api.waitForRequest("Z010002"));
    const QJsonObject asked = sentJson(api.last("Z010002"));
    EXPECT_EQ(asked.value("TX").toString(), QStringLiteral("Z010002"));
    EXPECT_TRUE(asked.value("human_body_id").isDouble());
    // The id comes from the entry "胸部,3" of the picture's list.
    EXPECT_EQ(asked.value("human_body_id").toInt(), 3);
    EXPECT_TRUE(asked.value("age").isDouble());
    EXPECT_EQ(asked.value("age").toInt(), 35);
    EXPECT_EQ(asked.value("sex").toString(), QStringLiteral("M"));
    EXPECT_EQ(asked.value("page_no").toInt(), 1);
    EXPECT_EQ(asked.value("page_size").toInt(), 500);
    // Three symptoms take seven rows: one for each symptom, one between each pair, and one at
    // either end.
    ASSERT_TRUE(waitUntil([&] { return symptoms->tableView->numberOfRowsInSection(0) == 7; }));

    // A symptom with a questionnaire: two pages, one option of each question.
    tapRow(symptoms->tableView, {0, 1});
    auto* questions = waitForTop<SymptomListController>(4);
    ASSERT_NE(questions, nullptr);
    EXPECT_EQ(questions->title(), QStringLiteral("发热"));
    ASSERT_TRUE(waitUntil([&] { return questions->quesArray.size() == 2; }));
    EXPECT_TRUE(sentJson(api.last("Z010008")).value("id").isDouble());
    EXPECT_NE(labelWithText(questions->view(), QStringLiteral("1/2")), nullptr);
    // The first option tapped twice: selected and deselected again, not an answer.
    encyclopediatest::answer(questions, {{1, 0, 0}, {0}});
    auto* chosen = waitForTop<DiseaseListController>(5);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->currentId, QStringLiteral("30"));
    EXPECT_EQ(chosen->arrayDataList, (QList<QStringList>{{"30", QStringLiteral("发热")}}));

    // Back, then a symptom without questionnaire: it replaces the one chosen before.
    tap(chosen->navigationItem().leftBarButtonItem());
    waitForTop(4);
    popTo(3);
    tapRow(symptoms->tableView, {0, 3});
    // Depth 4 and not 5, because no questionnaire comes between.
    chosen = waitForTop<DiseaseListController>(4);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->arrayDataList, (QList<QStringList>{{"12", QStringLiteral("咳嗽")}}));

    // Add another through the triage screen.
    tap(chosen->navigationItem().rightBarButtonItem());
    waitForTop(2);
    tapPicture(118, 130);  // the chest
    // The earlier symptom screen has left the stack, so the pointer is taken anew.
    symptoms = waitForTop<BodyPartSecondListController>(3);
    ASSERT_TRUE(waitUntil([&] { return symptoms->tableView->numberOfRowsInSection(0) == 7; }));
    tapRow(symptoms->tableView, {0, 5});
    chosen = waitForTop<DiseaseListController>(4);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->arrayDataList.size(), 2);

    // The first ask fails: the choices stay for a second try.
    api.script("Z010006", LoopbackApi::Reply::json({{"R", 500}, {"I", QStringLiteral("系统繁忙")}}));
    tap(buttonTitled(chosen->view(), QStringLiteral("查看可能疾病")));
    auto* possible = waitForTop<CheckPossibleDiseaseController>(5);
    ASSERT_NE(possible, nullptr);
    ASSERT_TRUE(api.waitForRequest("Z010006"));
    const QJsonObject diagnosis = sentJson(api.last("Z010006"));
    EXPECT_EQ(diagnosis.value("symptom_id_list").toString(), QStringLiteral("[7,12]"));
    // These are the answers given for symptom 30, which has been replaced since. Answers are not
    // tied to symptoms, so they are still sent.
    EXPECT_EQ(diagnosis.value("question_option_id_list").toString(), QStringLiteral("[52,54]"));
    EXPECT_EQ(diagnosis.value("age").toInt(), 35);
    EXPECT_TRUE(diagnosis.value("age").isDouble());
    EXPECT_EQ(diagnosis.value("sex").toString(), QStringLiteral("M"));
    // The files are emptied when the request starts and filled again when it fails, so the failure
    // has to arrive before they are read.
    settle();
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()).size(), 2);
    EXPECT_EQ(TriageSession::read(TriageSession::questionPath()).size(), 2);
    popTo(4);

    // One urgent mark is the text "0" and the other the number 0, to tell the two apart. The
    // second id is text and has to be sent on as a number.
    api.script("Z010006", ok({{"list", QVariantList{QVariantMap{{"id", 855}, {"name", QStringLiteral("冠状动脉性心脏病")}, {"is_hurry", "0"}},
                                                    QVariantMap{{"id", "641"}, {"name", QStringLiteral("感冒")}, {"is_hurry", 0}}}}}));
    tap(buttonTitled(chosen->view(), QStringLiteral("查看可能疾病")));
    possible = waitForTop<CheckPossibleDiseaseController>(5);
    ASSERT_NE(possible, nullptr);
    // Two diseases take 2 * 2 + 1 = 5 rows, with the diseases on rows 1 and 3.
    ASSERT_TRUE(waitUntil([&] { return possible->tableView->numberOfRowsInSection(0) == 5; }));
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()), QVariantMap());
    EXPECT_EQ(TriageSession::read(TriageSession::questionPath()), QVariantMap());
    // Only the text "0" marks the urgent one.
    auto urgentShown = [&](int row) {
        for (auto* iv : findAll<ui::ImageView>(possible->tableView->cellForRowAtIndexPath({0, row})))
            if (iv->tag() == 5)
                return !iv->isHidden();
        return false;
    };
    EXPECT_TRUE(urgentShown(1));
    EXPECT_FALSE(urgentShown(3));
    grab(s.nav->view(), QStringLiteral("triage-possible-diseases"));

    api.script("Z001006", ok({{"disease", QVariantMap{{"name", QStringLiteral("感冒")}, {"introduction", QStringLiteral("<p>甲&nbsp;乙<i>丙</i></p>")}}}}));
    tapRow(possible->tableView, {0, 3});
    auto* detail = waitForTop<SymptomDiseaseDetailController>(6);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("感冒"));
    ASSERT_TRUE(waitUntil([&] { return detail->NowHeight > 0; }));
    // toInt() gives 0 for a JSON string, so 641 also shows that the text id was sent as a number.
    EXPECT_EQ(sentJson(api.last("Z001006")).value("id").toInt(), 641);

    // Back from the possible diseases lands on the triage screen.
    popTo(5);
    // The back button skips the chosen symptoms at depth 4 and goes to depth 2, unlike a plain
    // pop.
    tap(possible->navigationItem().leftBarButtonItem());
    EXPECT_NE(waitForTop<IntelligenceViewController>(2), nullptr);
}

// Back as a person goes back: a click on the back button of the screen on top.
void tapBack(ui::ViewController* screen)
{
    auto item = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item);
    click(item->customView());
}

TEST_F(TriageRoad, ATappedBodyPartIsNoLongerShadedAfterComingBack)
{
    auto* map = triage->body->viewImageMap;
    click(map, QPointF(118, 130));  // the chest of the man's front
    // Read straight after the click, before any wait lets the new screen cover the picture.
    EXPECT_EQ(map->debugView()->areas().size(), 1u);  // shaded while its symptoms open
    auto* symptoms = waitForTop<BodyPartSecondListController>(3);
    ASSERT_NE(symptoms, nullptr);
    settle();
    tapBack(symptoms);
    waitForTop<IntelligenceViewController>(2);
    settle();
    EXPECT_TRUE(map->debugView()->areas().empty());
}

TEST_F(TriageRoad, ATappedPossibleDiseaseShowsItsPressedLookUntilItsPageCovers)
{
    api.script("Z010006", ok({{"list", QVariantList{QVariantMap{{"id", 855}, {"name", QStringLiteral("冠状动脉性心脏病")}, {"is_hurry", "1"}},
                                                    QVariantMap{{"id", "641"}, {"name", QStringLiteral("感冒")}, {"is_hurry", "1"}}}}}));
    api.script("Z001006", ok({{"disease", QVariantMap{{"name", QStringLiteral("感冒")}}}}));
    // Pushed directly, without choosing symptoms first, as only the list and its rows matter here.
    s.nav->pushViewController(std::make_shared<CheckPossibleDiseaseController>(), false);
    auto* possible = waitForTop<CheckPossibleDiseaseController>(3);
    ASSERT_NE(possible, nullptr);
    ASSERT_TRUE(waitUntil([&] { return possible->tableView->numberOfRowsInSection(0) == 5; }));
    settle();
    // Names the picture a row shows. An empty string means that the cell or its picture was not
    // found, and "?" that it shows some other picture, so a failed check tells these cases apart.
    auto look = [&](int row) {
        auto* cell = possible->tableView->cellForRowAtIndexPath({0, row});
        auto* picture = cell ? qobject_cast<ui::ImageView*>(cell->contentView()->viewWithTag(1)) : nullptr;
        if (!picture)
            return QString();
        // Compares the pixels with those of the named pictures, so it does not matter whether the
        // cell holds the same image object.
        for (const char* name : {"cell_clicked.png", "cell_normal.png"})
            if (picture->image().qimage() == ui::Image::named(QLatin1String(name)).qimage())
                return QString::fromLatin1(name);
        return QStringLiteral("?");
    };
    EXPECT_EQ(look(3), QStringLiteral("cell_normal.png"));
    // The look is read straight after this click, with no wait between, because the disease page
    // soon covers the row.
    click(possible->tableView, possible->tableView->rectForRowAtIndexPath({0, 3}).center());
    EXPECT_EQ(look(3), QStringLiteral("cell_clicked.png"));
    // Only the tapped row changes its look.
    EXPECT_EQ(look(1), QStringLiteral("cell_normal.png"));
    auto* detail = waitForTop<SymptomDiseaseDetailController>(4);
    ASSERT_NE(detail, nullptr);
    settle();
    tapBack(detail);
    waitForTop<CheckPossibleDiseaseController>(3);
    settle();
    // Once the person is back, the row must look normal again.
    EXPECT_EQ(look(3), QStringLiteral("cell_normal.png"));
}

TEST_F(TriageRoad, ALateDiagnosisReplyLeavesTheNextTriageAlone)
{
    // The first diagnosis is held at the server while the person starts over.
    std::atomic<bool> release = false;
    api.script("Z010006", [&](const LoopbackApi::Request&) {
        // Waits in steps of 5 ms, at most 2000 times, so a test that ends early holds the reply
        // for about 10 seconds and not for good.
        for (int i = 0; i < 2000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ok({{"list", QVariantList{QVariantMap{{"id", 641}, {"name", QStringLiteral("感冒")}}}}});
    });
    // Screens settle while that reply is still out.
    auto reach = [&](size_t depth) {
        // waitForTop is not used while the reply is held. This waits for the depth and for a
        // visible screen, then lets only the screens settle, as waiting for the reply too would
        // stop the test here.
        EXPECT_TRUE(waitUntil([&] { return s.depth() == depth && s.top()->isVisible(); }));
        settle(Awaiting::ScreensOnly);
    };
    tapPicture(118, 130);
    auto* symptoms = waitForTop<BodyPartSecondListController>(3);
    ASSERT_NE(symptoms, nullptr);
    ASSERT_TRUE(waitUntil([&] { return symptoms->tableView->numberOfRowsInSection(0) == 7; }));
    // Row 3 is the second symptom, id 12, which has no questionnaire and so leads straight to the
    // chosen symptoms.
    click(symptoms->tableView, symptoms->tableView->rectForRowAtIndexPath({0, 3}).center());  // 咳嗽
    auto* chosen = waitForTop<DiseaseListController>(4);
    ASSERT_NE(chosen, nullptr);
    click(buttonTitled(chosen->view(), QStringLiteral("查看可能疾病")));
    reach(5);
    auto* possible = s.topAs<CheckPossibleDiseaseController>();
    ASSERT_NE(possible, nullptr);
    ASSERT_TRUE(api.waitForRequest("Z010006"));
    // The files are emptied when the diagnosis starts, not when its reply comes. If the reply
    // emptied them, a late one would take the next triage's choices with it.
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()), QVariantMap());  // emptied at once
    EXPECT_EQ(sentJson(api.last("Z010006")).value("symptom_id_list").toString(), QStringLiteral("[12]"));
    tapBack(possible);
    reach(2);
    ASSERT_NE(s.topAs<IntelligenceViewController>(), nullptr);

    // A new triage starts empty and chooses 胸痛.
    tapPicture(118, 130);
    reach(3);
    symptoms = s.topAs<BodyPartSecondListController>();
    ASSERT_NE(symptoms, nullptr);
    ASSERT_TRUE(waitUntil([&] { return symptoms->tableView->numberOfRowsInSection(0) == 7; }));
    click(symptoms->tableView, symptoms->tableView->rectForRowAtIndexPath({0, 5}).center());
    reach(4);
    chosen = s.topAs<DiseaseListController>();
    ASSERT_NE(chosen, nullptr);
    // Only 7 is there: 12 went out with the first diagnosis and must not come back.
    EXPECT_EQ(chosen->arrayDataList, (QList<QStringList>{{"7", QStringLiteral("胸痛")}}));

    // The old reply lands now and takes nothing of it.
    release = true;
    // No longer limited to the screens, so the released reply is taken in before the file is read.
    settle();
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()).keys(), QStringList{"7"});
    click(buttonTitled(chosen->view(), QStringLiteral("查看可能疾病")));
    ASSERT_NE(waitForTop<CheckPossibleDiseaseController>(5), nullptr);
    // Both diagnoses use the same code, so the count of 2 makes sure that last() is the new one.
    ASSERT_TRUE(waitUntil([&] { return api.count("Z010006") == 2; }));
    EXPECT_EQ(sentJson(api.last("Z010006")).value("symptom_id_list").toString(), QStringLiteral("[7]"));
}

TEST_F(TriageRoad, SexAgeTurnAndListMode)
{
    // Put in directly, so that the change of sex below has something to empty.
    TriageSession::symptomChosen("12", QStringLiteral("咳嗽"));
    EXPECT_EQ(triage->body->stateNames.value(2), QStringLiteral("胸部,3"));
    tap(triage->btnTurn);
    // The tag tells which side is shown: 44 for the back, 33 for the front.
    EXPECT_EQ(triage->btnTurn->tag(), 44);
    EXPECT_EQ(triage->body->stateNames.value(2), QStringLiteral("背部,6"));
    // The picture shows the back at this point. Changing sex both swaps the body and returns to
    // the front, so the tag goes back to 33.
    tap(triage->btnSex);  // the other sex's front
    EXPECT_EQ(triage->btnTurn->tag(), 33);
    EXPECT_EQ(triage->sexLabel->text(), QStringLiteral("女"));
    EXPECT_EQ(TriageSession::sex(), QStringLiteral("F"));
    EXPECT_EQ(triage->body->stateNames.value(4), QStringLiteral("盆腔,9"));
    // Symptoms of one sex may not fit the other, so the change empties them. A mere turn of the
    // body is not tested for this.
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()), QVariantMap());
    tap(triage->btnTurn);
    EXPECT_EQ(triage->body->stateNames.value(4), QStringLiteral("臀部,10"));

    // Chosen again, so the two age taps below can show the difference between the same age and a
    // new one.
    TriageSession::symptomChosen("12", QStringLiteral("咳嗽"));
    tap(triage->btnAge);
    EXPECT_TRUE(triage->ageFlag);
    // The list starts at 16, so row 19 is 16 + 19 = 35 and the last of the 104 rows is 119.
    ASSERT_EQ(triage->tableViewList->numberOfRowsInSection(0), 104);
    tapRow(triage->tableViewList, {0, 19});  // "35": the age shown
    EXPECT_FALSE(triage->ageFlag);
    // Choosing the age already shown only closes the list and keeps the symptom.
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()).size(), 1);
    tap(triage->btnAge);
    tapRow(triage->tableViewList, {0, 0});
    EXPECT_EQ(triage->labAge->text(), QStringLiteral("16岁"));
    EXPECT_EQ(TriageSession::age(), QStringLiteral("16"));
    EXPECT_EQ(TriageSession::read(TriageSession::symptomPath()).size(), 0);

    api.script("Z010001", ok({{"list", QVariantList{QVariantMap{{"id", 1}, {"name", QStringLiteral("头部")}}}}}));
    // Opens the age list first, so that the switch to the list of body parts has something to
    // close.
    tap(triage->btnAge);
    tap(triage->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(triage->btnSex->isHidden());
    EXPECT_FALSE(triage->ageFlag);
    ASSERT_NE(triage->BodyPartFirstList, nullptr);
    // One body part takes three rows and stands on row 1.
    ASSERT_TRUE(waitUntil([&] { return triage->BodyPartFirstList->tableView->numberOfRowsInSection(0) == 3; }));
    EXPECT_EQ(sentJson(api.last("Z010001")).value("page_size").toInt(), 500);
    tapRow(triage->BodyPartFirstList->tableView, {0, 1});
    auto* symptoms = waitForTop<BodyPartSecondListController>(3);
    ASSERT_NE(symptoms, nullptr);
    EXPECT_EQ(symptoms->Id, QStringLiteral("1"));
    ASSERT_TRUE(api.waitForRequest("Z010002"));
    // The sex and age chosen beside the picture also hold when the body part comes from the list.
    EXPECT_EQ(sentJson(api.last("Z010002")).value("sex").toString(), QStringLiteral("F"));
    EXPECT_EQ(sentJson(api.last("Z010002")).value("age").toInt(), 16);
    popTo(2);
    tap(triage->navigationItem().rightBarButtonItem());
    EXPECT_FALSE(triage->btnSex->isHidden());
    // The list is only hidden, so its pointer still holds after the switch back.
    EXPECT_TRUE(triage->BodyPartFirstList->view()->isHidden());
}

TEST(TriageNotice, ShownUntilNeverAgainIsChosen)
{
    LoopbackApi api;
    auto endpoint = api.use();
    // The first round meets the notice and turns it off; the second opens a new screen with that
    // choice stored.
    for (int round = 0; round < 2; ++round) {
        Opened s = open(std::make_shared<IntelligenceViewController>());
        // Opening the screen stores the default age in both rounds, whether or not the notice
        // appears.
        EXPECT_EQ(store::UserDefaults::standard().stringForKey("age"), QStringLiteral("35"));
        if (round == 0) {
            ASSERT_NE(topAlert(), nullptr);
            EXPECT_EQ(topAlert()->buttonTitles(), (QStringList{QStringLiteral("知道了"), QStringLiteral("不再提示")}));
            EXPECT_EQ(topAlert()->message(), IntelligenceViewController::noticeText());
            // Button 1 is "不再提示", counted from 0. It is this button that ends the notice for the
            // next round.
            tapAlertButton(1);
        } else {
            // The messages are counted over both rounds, so 1 is the first round's notice and
            // nothing was added by the second.
            EXPECT_EQ(alertMessages().size(), 1);
        }
        closeAllScreens();
    }
}

}  // namespace
