// A person on the sample server: reaches a disease record by each of the four roads, and runs
// the triage from each of the four body pictures. Screens are saved for looking at.
#include "SampleServerHere.h"

#include "EncyclopediaTestSupport.h"

#include "encyclopedia/BodyPartDeseaseListController.h"
#include "encyclopedia/BodyPartListController.h"
#include "encyclopedia/BodyPartSecondListController.h"
#include "encyclopedia/CheckPossibleDiseaseController.h"
#include "encyclopedia/CommonDiseaseDetailController.h"
#include "encyclopedia/CommonDiseaseListController.h"
#include "encyclopedia/DiseaseFirstPageController.h"
#include "encyclopedia/DiseaseListController.h"
#include "encyclopedia/DiseaseSearchListController.h"
#include "encyclopedia/FacultyDiseaseListController.h"
#include "encyclopedia/FacultyListController.h"
#include "encyclopedia/FacultySubListController.h"
#include "encyclopedia/HealthKnowledgeController.h"
#include "encyclopedia/IntelligenceViewController.h"
#include "encyclopedia/SymptomDiseaseDetailController.h"
#include "encyclopedia/SymptomListController.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/ListShape.h"
#include "Tools/MapArea.h"
#include "store/UserDefaults.h"
#include "ui/ClassRegistry.h"
#include "ui/TextView.h"

#include <QPainter>
#include <QPen>

using namespace testsupport;
using namespace reportstest;

namespace {

// Walks the encyclopedia and triage screens on the sample server, tapping or typing at each step
// and waiting for the screen that this opens. The roads of one walk share a navigation stack, so
// the depths given to waitForTop hold only if each road first goes back to its starting screen.
// Lists fill when their replies arrive, so most rows are tapped after a wait for rows or for an
// exact size. One test goes round the screens and sends the symptom request for each picture area
// directly. Most screens are also saved as pictures along the way, which no check reads.
class EncyclopediaWalk : public encyclopediatest::SampleServerScreens {
protected:
    // Accepts a null table, so it can be polled before the table has been made.
    static bool hasRows(ui::TableView* t) { return t && t->numberOfRowsInSection(0) > 0; }

    // An ASSERT that fails in here leaves only this helper; the walk that called it goes on.
    void expectRecord(const QString& name)
    {
        // The depth is read at the moment of the call, so the tap must already have pushed the
        // record. This lets the same helper serve records at depths 5, 6 and 7.
        auto* detail = waitForTop<CommonDiseaseDetailController>(s.depth());
        ASSERT_NE(detail, nullptr);
        // NowHeight above zero is the sign that the record has been laid out; the text views are
        // counted only after that.
        ASSERT_TRUE(waitUntil([&] { return detail->NowHeight > 0; }));
        const auto texts = findAll<ui::TextView>(detail->ScrollView);
        ASSERT_EQ(texts.size(), 10u);
        // The name is expected in the first of the ten text views.
        EXPECT_EQ(texts.front()->text(), name);
    }
};

TEST_F(EncyclopediaWalk, FourRoadsToADiseaseRecord)
{
    // The screen is made from its registered class name, so the walk also fails if the name is
    // missing from the registry.
    s = open(ui::classFromString(QStringLiteral("HealthKnowledgeController"))());
    auto* menu = s.topAs<HealthKnowledgeController>();
    shoot(QStringLiteral("encyclopedia-menu"));
    tapRow(menu->TableView, {0, 0});
    auto* library = waitForTop<DiseaseFirstPageController>(3);
    ASSERT_NE(library, nullptr);
    shoot(QStringLiteral("encyclopedia-library"));

    // 1: search, three pages of "炎".
    library->searchBar->becomeFirstResponder();
    // The newline at the end acts as the search key and starts the search.
    library->searchBar->typeText(QStringLiteral("炎\n"));
    auto* search = waitForTop<DiseaseSearchListController>(4);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(waitUntil([&] { return hasRows(search->TableList); }));
    EXPECT_EQ(search->pagesKnown(), 3);
    shoot(QStringLiteral("encyclopedia-search"));
    tapRow(search->TableList, {0, 0});
    // The search list is still on the stack under the record, so its rows can be read after the
    // tap.
    const QString first = StringForKey(search->detailArray.at(0).toMap(), "name");
    expectRecord(first);
    shoot(QStringLiteral("encyclopedia-search-record"));
    // Takes off the record and the search list in one step and leaves the library on top for the
    // next road.
    s.nav->popToViewController(library, false);
    waitForTop(3);

    // No match at all.
    library->searchBar->setText(QString());
    // Empties the field first, so that the second search does not begin with the first one's text.
    library->searchBar->becomeFirstResponder();
    library->searchBar->typeText(QStringLiteral("不存在的病\n"));
    auto* none = waitForTop<DiseaseSearchListController>(4);
    ASSERT_TRUE(waitUntil([&] { return labelWithText(none->view(), QStringLiteral("暂无数据")) != nullptr; }));
    shoot(QStringLiteral("encyclopedia-search-none"));
    s.nav->popToViewController(library, false);
    waitForTop(3);

    // 2: common diseases, 慢性支气管炎 with every HTML remnant.
    tapRow(library->TableList, {0, 0});
    auto* common = waitForTop<CommonDiseaseListController>(4);
    tapRow(common->TableList, {0, 1});
    expectRecord(QStringLiteral("慢性支气管炎"));
    shoot(QStringLiteral("encyclopedia-common-record"));
    s.nav->popToViewController(library, false);
    waitForTop(3);

    // 3: by body part: 胸部 has more than one page.
    tapRow(library->TableList, {0, 1});
    auto* parts = waitForTop<BodyPartListController>(4);
    ASSERT_TRUE(waitUntil([&] { return hasRows(parts->TableList); }));
    shoot(QStringLiteral("encyclopedia-body-parts"));
    tapRow(parts->TableList, {0, 2});
    auto* partDiseases = waitForTop<BodyPartDeseaseListController>(5);
    ASSERT_TRUE(waitUntil([&] { return hasRows(partDiseases->TableList); }));
    EXPECT_EQ(partDiseases->title(), QStringLiteral("胸部"));
    EXPECT_GT(partDiseases->pagesKnown(), 1);
    tapRow(partDiseases->TableList, {0, 3});
    expectRecord(StringForKey(partDiseases->detailArray.at(3).toMap(), "name"));
    s.nav->popToViewController(library, false);
    waitForTop(3);

    // 4: by department: 内科 → 呼吸内科, three pages.
    tapRow(library->TableList, {0, 2});
    auto* groups = waitForTop<FacultyListController>(4);
    tapRow(groups->TableList, {0, 0});
    auto* subs = waitForTop<FacultySubListController>(5);
    ASSERT_TRUE(waitUntil([&] { return hasRows(subs->TableList); }));
    shoot(QStringLiteral("encyclopedia-sub-departments"));
    tapRow(subs->TableList, {0, 0});
    auto* diseases = waitForTop<FacultyDiseaseListController>(6);
    // Page 1 has to be in before the first pull, as a pull during a running request asks for
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return diseases->detailArray.size() == 20; }));
    EXPECT_EQ(diseases->title(), QStringLiteral("呼吸内科"));
    EXPECT_EQ(diseases->pagesKnown(), 3);
    shoot(QStringLiteral("encyclopedia-department-diseases"));
    // Pages of 20, 20 and 6 rows give 46 in all. Each pull is waited for before the next, and the
    // short last page is counted too.
    for (int rows : {40, 46}) {
        encyclopediatest::pullUp(diseases->TableList);
        ASSERT_TRUE(waitUntil([&] { return diseases->detailArray.size() == rows; }));
        settle();
    }
    // Row 45 is the last of the 46 and lies far below the visible part, so it is scrolled into
    // view before the picture and the tap.
    diseases->TableList->scrollToRowAtIndexPath({0, 45}, false);
    shoot(QStringLiteral("encyclopedia-department-all-loaded"));
    tapRow(diseases->TableList, {0, 45});
    expectRecord(StringForKey(diseases->detailArray.at(45).toMap(), "name"));
}

// Every body part of the four pictures has symptoms on the sample server for that sex.
TEST_F(EncyclopediaWalk, EveryAreaOfThePicturesHasSymptoms)
{
    // Only the first element names std::pair; the others in braces are converted to its type.
    for (const auto& [base, sex] : {std::pair{"man_up", "M"}, {"man_down", "M"}, {"women_up", "F"}, {"women_down", "F"}}) {
        for (const QString& entry : bodyMapList(QString::fromLatin1(base) + "_part")) {
            bool done = false;
            // Stays at -1 if the request fails. The failure handler only sets done, so the wait
            // ends at once and the check below reports the area.
            int count = -1;
            // An entry is a name and an id with a comma between, so "胸部,3" gives section 1 = "3"
            // and human_body_id 3. One request is finished before the next is sent.
            OKVNetRequest::request()->setOKVPostDict(
                {{"TX", "Z010002"}, {"page_no", 1}, {"page_size", 500}, {"human_body_id", entry.section(',', 1).toLongLong()},
                 {"age", 35}, {"sex", QString::fromLatin1(sex)}},
                okv::Quiet, [&](const QVariantMap& reply) {
                    count = int(ListForKey(reply).size());
                    done = true;
                },
                [&](int, const std::optional<QVariantMap>&) { done = true; });
            ASSERT_TRUE(waitUntil([&] { return done; }));
            EXPECT_GT(count, 0) << base << " " << entry.toStdString();
        }
    }
}

TEST_F(EncyclopediaWalk, TriageFromEachPicture)
{
    // Keeps the notice from opening over the body picture. It has to be stored before the screen
    // opens.
    store::UserDefaults::standard().setObject(QStringLiteral("1"), QStringLiteral("showNotice"));
    s = open(ui::classFromString(QStringLiteral("IntelligenceViewController"))());
    auto* triage = s.topAs<IntelligenceViewController>();
    shoot(QStringLiteral("triage-man-front"));
    // A debug picture: the areas drawn over the body, to see that they match.
    auto paintAreas = [&](const QString& name) {
        // copy() makes separate pixels, so the red outlines do not end up in the picture on the
        // screen.
        QImage picture = triage->body->viewImageMap->image().qimage().copy();
        QPainter p(&picture);
        // Areas are given in the units of the layout's picture size, while the image may have more
        // pixels. The scale brings both together.
        p.scale(picture.width() / bodyViewXib::kPictureWidth, picture.height() / bodyViewXib::kPictureHeight);
        p.setPen(QPen(Qt::red, 1));
        for (const auto& area : triage->body->viewImageMap->areas())
            p.drawPath(area->mapArea());
        // The painter has to let go of the image before it is saved.
        p.end();
        picture.save(QStringLiteral(LANYI_SCREENSHOT_DIR "/%1.png").arg(name));
    };
    paintAreas(QStringLiteral("triage-areas-man-front"));

    // The order matters, as each road starts from the picture the last one left: turning gives the
    // man's back, changing sex gives the woman's front, turning again gives her back. The point
    // 118, 245 is used on two pictures and must find a different part on each.
    const struct {
        const char* picture;
        double x, y;
        const char* part;
    } roads[] = {{"man-front", 118, 190, "腹部"}, {"man-back", 118, 245, "臀部"}, {"woman-front", 118, 245, "盆腔"},
                 {"woman-back", 118, 130, "背部"}};
    for (const auto& road : roads) {
        const QString picture = QString::fromLatin1(road.picture);
        if (picture == "man-back" || picture == "woman-back")
            tap(triage->btnTurn);
        if (picture == "woman-front")
            tap(triage->btnSex);
        // The new picture and its areas have to be in place before they are painted and tapped.
        settle();
        paintAreas(QStringLiteral("triage-areas-") + picture);
        encyclopediatest::tapBody(triage->body->viewImageMap, road.x, road.y);
        auto* symptoms = waitForTop<BodyPartSecondListController>(3);
        ASSERT_NE(symptoms, nullptr) << road.picture;
        EXPECT_EQ(symptoms->title(), QString::fromUtf8(road.part));
        ASSERT_TRUE(waitUntil([&] { return hasRows(symptoms->tableView); }));
        shoot(QStringLiteral("triage-symptoms-") + picture);
        s.nav->popViewControllerAnimated(false);
        waitForTop(2);
    }

    // The chest of the man's front: 咳嗽 with its questionnaire, then the possible diseases.
    tap(triage->btnSex);
    encyclopediatest::tapBody(triage->body->viewImageMap, 118, 130);
    auto* symptoms = waitForTop<BodyPartSecondListController>(3);
    ASSERT_TRUE(waitUntil([&] { return hasRows(symptoms->tableView); }));
    // Entries stand on the odd rows, with a row between them, so row 1 is the first symptom.
    tapRow(symptoms->tableView, {0, 1});  // 咳嗽
    auto* questions = waitForTop<SymptomListController>(4);
    ASSERT_NE(questions, nullptr);
    ASSERT_TRUE(waitUntil([&] { return questions->quesArray.size() == 3; }));
    shoot(QStringLiteral("triage-questionnaire"));
    // Options are counted from 0: the second option of question one, the third of question two,
    // and no answer to question three, which must not stop the triage.
    encyclopediatest::answer(questions, {{1}, {2}, {}});
    auto* chosen = waitForTop<DiseaseListController>(5);
    ASSERT_NE(chosen, nullptr);
    shoot(QStringLiteral("triage-chosen-symptoms"));
    tap(buttonTitled(chosen->view(), QStringLiteral("查看可能疾病")));
    auto* possible = waitForTop<CheckPossibleDiseaseController>(6);
    ASSERT_TRUE(waitUntil([&] { return hasRows(possible->tableView) && possible->arrayDataList.size() > 2; }));
    shoot(QStringLiteral("triage-possible-diseases-sample"));
    tapRow(possible->tableView, {0, 1});
    auto* detail = waitForTop<SymptomDiseaseDetailController>(7);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return detail->NowHeight > 0; }));
    shoot(QStringLiteral("triage-disease"));
}

}  // namespace
