// The encyclopedia menu and the disease library: which screens open, with which ids and titles,
// and the disease page's ten cards whatever the record holds.
#include "reports/ReportTestSupport.h"

#include "encyclopedia/BodyPartDeseaseListController.h"
#include "encyclopedia/BodyPartListController.h"
#include "encyclopedia/CommonDiseaseDetailController.h"
#include "encyclopedia/CommonDiseaseListController.h"
#include "encyclopedia/DiseaseFirstPageController.h"
#include "encyclopedia/DiseaseSearchListController.h"
#include "encyclopedia/FacultyDiseaseListController.h"
#include "encyclopedia/FacultyListController.h"
#include "encyclopedia/FacultySubListController.h"
#include "encyclopedia/HealthKnowledgeController.h"

#include "store/UserDefaults.h"
#include "ui/ClassRegistry.h"
#include "ui/SearchBar.h"
#include "ui/TextView.h"

using namespace testsupport;
using namespace reportstest;

namespace {

// Stands in for the self-test menu that another part of the app brings.
class GadgetStandIn : public ui::ViewController {};

// Opens encyclopedia screens against a loopback server whose replies the tests script, then checks
// the class, title and depth of what a tap brings up and the JSON that the screen sent.
// tapRowAndExpect goes one screen down and back() one up, so a loop can try several rows from the
// same list. A reply has to be scripted before the step that asks for it.
class LibraryTest : public ::testing::Test {
protected:
    LoopbackApi api;
    // Declared after api because its initialiser calls it, and before the screens, so that on
    // destruction the screens go first, then the environment settings, then the server.
    std::vector<ScopedEnv> endpoint = api.use();
    Opened s;

    // Does not wait for rows to load, so the caller must know that the row is already there. The
    // depth is taken before the tap to prove that exactly one screen was pushed.
    template <typename T>
    T* tapRowAndExpect(ui::TableView* table, int row)
    {
        const size_t depth = s.depth();
        tapRow(table, {0, row});
        EXPECT_TRUE(waitUntil([&] { return s.depth() == depth + 1 && s.top()->isVisible(); }));
        return s.topAs<T>();
    }

    // Pops without animation and settles, so that the next tap lands on the screen below and not
    // on one still leaving.
    void back()
    {
        const size_t depth = s.depth();
        s.nav->popViewControllerAnimated(false);
        EXPECT_TRUE(waitUntil([&] { return s.depth() == depth - 1 && s.top()->isVisible(); }));
        settle();
    }
};

TEST_F(LibraryTest, MenuOpensEachRowsScreenByName)
{
    if (!ui::classFromString(QStringLiteral("HealthGadgetController")))
        ui::registerClass(QStringLiteral("HealthGadgetController"), [] { return std::make_shared<GadgetStandIn>(); });
    auto factory = ui::classFromString(QStringLiteral("HealthKnowledgeController"));
    ASSERT_TRUE(factory);
    s = open(factory());
    auto* menu = s.topAs<HealthKnowledgeController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("健康百科"));
    ASSERT_EQ(menu->TableView->numberOfRowsInSection(0), 6);
    // The leading spaces are part of the row's text and must match too.
    EXPECT_EQ(menu->TableView->cellForRowAtIndexPath({0, 2})->textLabel()->text(), QStringLiteral("       急救库"));

    // A second tap, on the fourth row, before the first row's screen is on top: ignored.
    const QPointF offset = menu->TableView->contentOffset();
    // Row rectangles are in content coordinates while clicks are in the visible table's, hence the
    // subtraction: a centre at y 100 with the list scrolled by 30 is clicked at 70.
    doubleTap(menu->TableView, menu->TableView->rectForRowAtIndexPath({0, 0}).center() - offset,
              menu->TableView->rectForRowAtIndexPath({0, 3}).center() - offset);
    ASSERT_TRUE(waitUntil([&] { return s.depth() == 3 && s.top()->isVisible(); }));
    settle();
    // Asked again after settling, because a late push from the second tap would make the depth 4.
    // The type check below then shows that the first row won.
    EXPECT_EQ(s.depth(), 3u);
    auto* library = s.topAs<DiseaseFirstPageController>();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->title(), QStringLiteral("常见疾病"));
    back();
    tapRow(menu->TableView, {0, 4});
    ASSERT_TRUE(waitUntil([&] { return s.depth() == 3 && s.top()->isVisible(); }));
    EXPECT_TRUE(s.top()->className() == QStringLiteral("HealthGadgetController")
                || dynamic_cast<GadgetStandIn*>(s.top()));
    back();
    // The last row is not opened here; only the class name stored for it is checked.
    EXPECT_EQ(menu->ListArray.at(5).value(2), QStringLiteral("VaccineController"));

    // The menu's own left button must leave it, taking the stack from 2 to 1.
    tap(menu->navigationItem().leftBarButtonItem());
    EXPECT_TRUE(s.waitForDepth(1));
}

TEST_F(LibraryTest, LibraryRowsAndSearchOpenTheirScreens)
{
    // Seeded with a value other than the expected one, so that reading "0" afterwards proves that
    // opening the library wrote it.
    store::UserDefaults::standard().setObject(QStringLiteral("9"), QStringLiteral("sym_flag"));
    s = open(std::make_shared<DiseaseFirstPageController>());
    auto* library = s.topAs<DiseaseFirstPageController>();
    EXPECT_EQ(store::UserDefaults::standard().stringForKey(QStringLiteral("sym_flag")), QStringLiteral("0"));

    const struct {
        int row;
        const char* cls;
        const char* title;
    } rows[] = {{0, "CommonDiseaseListController", "常见疾病"}, {1, "BodyPartListController", "按部位查找"},
                {2, "FacultyListController", "按科室查找"}};
    for (const auto& r : rows) {
        tapRow(library->TableList, {0, r.row});
        ASSERT_TRUE(waitUntil([&] { return s.depth() == 3 && s.top()->isVisible(); }));
        EXPECT_EQ(s.top()->className(), QString::fromLatin1(r.cls));
        EXPECT_EQ(s.top()->title(), QString::fromUtf8(r.title));
        // Each pass expects depth 3, which holds only if the library is back on top at depth 2.
        back();
    }

    library->searchBar->becomeFirstResponder();
    // The newline at the end submits the search.
    library->searchBar->typeText(QStringLiteral("肺炎\n"));
    ASSERT_TRUE(s.waitForDepth(3));
    auto* search = s.topAs<DiseaseSearchListController>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->keyword, QStringLiteral("肺炎"));
    // The results screen can be up before its request arrives, so the request is awaited before
    // its keyword is read.
    ASSERT_TRUE(api.waitForRequest("Z001004"));
    EXPECT_EQ(sentJson(api.last("Z001004")).value("keyword").toString(), QStringLiteral("肺炎"));
}

TEST_F(LibraryTest, DepartmentRoadSendsGroupAndSubDepartmentIdsAsNumbers)
{
    s = open(std::make_shared<FacultyListController>());
    auto* groups = s.topAs<FacultyListController>();
    // The first row gives its id as text, the second has a null name and no id. Both must still
    // show as rows, and "37" must later go out as the number 37.
    api.script("Z001002", ok({{"list", QVariantList{QVariantMap{{"id", "37"}, {"class_name", QStringLiteral("呼吸内科")}},
                                                    QVariantMap{{"class_name", QVariant::fromValue(nullptr)}}}}}));
    const struct {
        int row;
        int fid;
        // The id sent does not follow the row number: row 4 sends 1 and row 0 sends 5. Row 0 comes
        // last because its pass goes one screen deeper and leaves the loop without going back.
        const char* title;
    } cases[] = {{4, 1, "其他"}, {0, 5, "内科"}};
    for (const auto& c : cases) {
        auto* sub = tapRowAndExpect<FacultySubListController>(groups->TableList, c.row);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), QString::fromUtf8(c.title));
        ASSERT_TRUE(waitUntil([&] { return sub->TableList->superview() == sub->view(); }));
        const QJsonObject sent = sentJson(api.last("Z001002"));
        // Checks the JSON type apart from the value, so an id sent as the text "5" would fail
        // here.
        EXPECT_TRUE(sent.value("class_fid").isDouble());
        EXPECT_EQ(sent.value("class_fid").toInt(), c.fid);
        if (c.row == 0) {
            EXPECT_EQ(sub->TableList->numberOfRowsInSection(0), 2);
            auto* diseases = tapRowAndExpect<FacultyDiseaseListController>(sub->TableList, 0);
            ASSERT_NE(diseases, nullptr);
            EXPECT_EQ(diseases->title(), QStringLiteral("呼吸内科"));
            ASSERT_TRUE(api.waitForRequest("Z001003"));
            EXPECT_TRUE(sentJson(api.last("Z001003")).value("class_id").isDouble());
            EXPECT_EQ(sentJson(api.last("Z001003")).value("class_id").toInt(), 37);
            break;
        }
        back();
    }
}

TEST_F(LibraryTest, CommonDiseasesOpenTheirRecords)
{
    s = open(std::make_shared<CommonDiseaseListController>());
    auto* list = s.topAs<CommonDiseaseListController>();
    // Counted without a wait and with no reply scripted, so the 30 rows must be there once the
    // screen is open.
    ASSERT_EQ(list->TableList->numberOfRowsInSection(0), 30);
    const struct {
        int row;
        qint64 id;
        // Covers the first row, the last (29 of 0 to 29) and one between, to catch ids or names
        // shifted against the rows.
        const char* name;
    } cases[] = {{0, 641, "感冒"}, {29, 477, "青光眼"}, {11, 52, "病毒性肝炎"}};
    for (const auto& c : cases) {
        auto* detail = tapRowAndExpect<CommonDiseaseDetailController>(list->TableList, c.row);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->diseaseId, c.id);
        EXPECT_EQ(detail->title(), QString::fromUtf8(c.name));
        back();
    }
}

TEST_F(LibraryTest, BodyPartRowOpensItsDiseasesWhateverTheIdType)
{
    // The same id once as text and once as a number; both rows must ask for the number 7. Scripted
    // before the screen opens, since the screen asks for its list by itself.
    api.script("Z010001", ok({{"list", QVariantList{QVariantMap{{"id", "7"}, {"name", QStringLiteral("上肢")}},
                                                    QVariantMap{{"id", 7}, {"name", QStringLiteral("手臂")}}}}}));
    s = open(std::make_shared<BodyPartListController>());
    auto* parts = s.topAs<BodyPartListController>();
    ASSERT_TRUE(waitUntil([&] { return parts->TableList->superview() == parts->view(); }));
    const QJsonObject asked = sentJson(api.last("Z010001"));
    EXPECT_EQ(asked.value("page_size").toInt(), 500);
    for (int row : {0, 1}) {
        auto* diseases = tapRowAndExpect<BodyPartDeseaseListController>(parts->TableList, row);
        ASSERT_NE(diseases, nullptr);
        // Both taps send the same id, so only the count tells their requests apart: row 0 makes it
        // 1, row 1 makes it 2. Without this wait the second pass could read the first one's
        // request.
        ASSERT_TRUE(waitUntil([&] { return api.count("Z001010") == row + 1; }));
        EXPECT_EQ(sentJson(api.last("Z001010")).value("human_body_id").toInt(), 7);
        EXPECT_TRUE(sentJson(api.last("Z001010")).value("human_body_id").isDouble());
        back();
    }
}

TEST_F(LibraryTest, DiseaseRecordWithMissingFieldsShowsTenCards)
{
    // Holds a name, an introduction with markup and a null treatment; the other fields are left
    // out altogether.
    api.script("Z001006", ok({{"disease", QVariantMap{{"name", QStringLiteral("感冒")},
                                                      {"introduction", QStringLiteral("<p>常见病&nbsp;多发病</p>")},
                                                      {"treatment", QVariant::fromValue(nullptr)}}}}));
    auto detail = std::make_shared<CommonDiseaseDetailController>();
    // Set before opening, as no list screen is there to hand the id over.
    detail->diseaseId = 641;
    s = open(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->NowHeight > 0; }));
    QStringList labels;
    for (auto* l : findAll<ui::Label>(detail->ScrollView))
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"疾病名称", "概述", "所属科室", "病因描述", "症状描述", "检查", "诊断与鉴别", "并发症",
                                   "预防", "治疗"}));
    QStringList texts;
    for (auto* t : findAll<ui::TextView>(detail->ScrollView))
        texts << t->text();
    ASSERT_EQ(texts.size(), 10);
    // The paragraph tags must be gone and the entity turned into a space.
    EXPECT_EQ(texts.at(1), QStringLiteral("常见病 多发病"));
    // The null treatment is the tenth card and must be empty, not show some word for null.
    EXPECT_EQ(texts.at(9), QString());
    // The scrolled content reaches 70 beyond NowHeight: a NowHeight of 900 would need a content
    // height of 970.
    EXPECT_EQ(detail->ScrollView->contentSize().height(), detail->NowHeight + 70);

    // A reply without any record still draws the ten cards.
    api.script("Z001006", ok({}));
    auto bare = std::make_shared<CommonDiseaseDetailController>();
    // Pushed on top of the first record, with no disease id set, so the card count below is taken
    // from this screen's own scroll view.
    s.nav->pushViewController(bare, false);
    ASSERT_TRUE(waitUntil([&] { return bare->NowHeight > 0; }));
    EXPECT_EQ(findAll<ui::TextView>(bare->ScrollView).size(), 10u);
}

}  // namespace
