// A person on the sample server reaches a medicine, a first-aid article, a lab item's three
// texts and a vaccine, through the menus and through search. Screens are saved for looking at.
#include "SampleServerHere.h"

#include "EncyclopediaTestSupport.h"

#include "encyclopedia/CommonMedicineDetailController.h"
#include "encyclopedia/CommonMedicineListController.h"
#include "encyclopedia/CommonMedicineSubListController.h"
#include "encyclopedia/FirstaidDetailController.h"
#include "encyclopedia/FirstaidListController.h"
#include "encyclopedia/FirstaidListSubController.h"
#include "encyclopedia/FirstaidSearchListController.h"
#include "encyclopedia/FullCheckListController.h"
#include "encyclopedia/FullCheckSubListController.h"
#include "encyclopedia/FullCheckThirdListController.h"
#include "encyclopedia/FullDetailViewController.h"
#include "encyclopedia/FullckeckSearchListController.h"
#include "encyclopedia/HealthKnowledgeController.h"
#include "encyclopedia/KindMedicineListController.h"
#include "encyclopedia/KindMedicineSubListController.h"
#include "encyclopedia/MedicineFirstPageController.h"
#include "encyclopedia/MedicineSearchListController.h"
#include "encyclopedia/VaccineByTimeController.h"
#include "encyclopedia/VaccineByTimeListController.h"
#include "encyclopedia/VaccineController.h"
#include "encyclopedia/VaccineDetailController.h"

#include "ui/ClassRegistry.h"
#include "ui/TextView.h"

using namespace testsupport;
using namespace reportstest;

namespace {

// Walks the encyclopedia on the sample server from the menu down, row by row. The menu sits at
// depth 2 of the stack, so a screen opened from it is at 3 and the next at 4; the fixed numbers
// given to waitForTop count from there. Three of the tests go down to a record, pop back to a
// depth 3 screen and search from it, while the vaccine test compares two lists opened from one
// date picker.
class CatalogueWalk : public encyclopediatest::SampleServerScreens {
protected:
    HealthKnowledgeController* menu = nullptr;

    // The base step comes first because it starts the server, which has to be up before the menu
    // opens. The menu is made through the class registry, by name.
    void SetUp() override
    {
        SampleServerScreens::SetUp();
        s = open(ui::classFromString(QStringLiteral("HealthKnowledgeController"))());
        menu = s.topAs<HealthKnowledgeController>();
    }
    // Taps a row and returns the screen that it pushes. The rows may still be loading, so it first
    // waits until the row exists: row 1 needs at least two rows. The table must belong to the top
    // screen.
    template <typename T>
    T* tapAndWait(ui::TableView* table, int row)
    {
        // Read before the tap, since the push changes it and the wait is for exactly one screen
        // more.
        const size_t depth = s.depth();
        EXPECT_TRUE(waitUntil([&] { return table->numberOfRowsInSection(0) > row; })) << row;
        tapRow(table, {0, row});
        return waitForTop<T>(depth + 1);
    }
    // Lets the tests call search without naming the namespace, which this file does not open.
    static void search(ui::SearchBar* bar, const QString& word) { encyclopediatest::search(bar, word); }
};

TEST_F(CatalogueWalk, AMedicineByClassByKindAndBySearch)
{
    auto* first = tapAndWait<MedicineFirstPageController>(menu->TableView, 1);
    ASSERT_NE(first, nullptr);
    auto* classes = tapAndWait<CommonMedicineListController>(first->TableList, 0);
    auto* antibiotics = tapAndWait<CommonMedicineSubListController>(classes->TableList, 1);
    ASSERT_NE(antibiotics, nullptr);
    // The first page holds 50 rows. The drag past the end must add 18 to the same array, giving
    // 68, so the first page has to be in before the drag starts.
    ASSERT_TRUE(waitUntil([&] { return antibiotics->list_data_array.size() == 50; }));
    encyclopediatest::dragUpPastTheEnd(antibiotics->TableList);
    ASSERT_TRUE(waitUntil([&] { return antibiotics->list_data_array.size() == 68; }));
    auto* record = tapAndWait<CommonMedicineDetailController>(antibiotics->TableList, 0);
    ASSERT_NE(record, nullptr);
    // A positive NowHeight serves as the sign that the record is laid out; a picture taken sooner
    // could miss its content.
    ASSERT_TRUE(waitUntil([&] { return record->NowHeight > 0; }));
    shoot(QStringLiteral("medicine-record"));
    // Drops three screens at once, from depth 6 to 3. The wait matters because the next tapAndWait
    // reads the depth as its starting point.
    s.nav->popToViewController(first, false);
    waitForTop(3);

    auto* kinds = tapAndWait<KindMedicineListController>(first->TableList, 1);
    // One class serves all three levels of kinds. Flag is 1 on the first level and something else
    // on the third, whose rows open a medicine record instead of a further list.
    auto* level1 = tapAndWait<KindMedicineSubListController>(kinds->TableList, 0);
    auto* level2 = tapAndWait<KindMedicineSubListController>(level1->TableList, 0);
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(level1->Flag, 1);
    auto* level3 = tapAndWait<KindMedicineSubListController>(level2->TableList, 0);
    ASSERT_NE(level3, nullptr);
    ASSERT_TRUE(waitUntil([&] { return level3->list_data_array.size() == 4; }));
    EXPECT_EQ(level3->title(), QStringLiteral("青霉素类"));
    EXPECT_NE(level3->Flag, 1);
    shoot(QStringLiteral("medicine-kind-level3"));
    ASSERT_NE(tapAndWait<CommonMedicineDetailController>(level3->TableList, 0), nullptr);
    s.nav->popToViewController(first, false);
    waitForTop(3);

    search(first->searchBar, QStringLiteral("素"));
    auto* found = waitForTop<MedicineSearchListController>(4);
    ASSERT_NE(found, nullptr);
    // Checks both that 20 results are in and that more than one page is known.
    ASSERT_TRUE(waitUntil([&] { return found->detailArray.size() == 20 && found->pagesKnown() > 1; }));
    shoot(QStringLiteral("medicine-search"));
}

TEST_F(CatalogueWalk, AFirstAidArticleByClassAndBySearch)
{
    auto* classes = tapAndWait<FirstaidListController>(menu->TableView, 2);
    ASSERT_NE(classes, nullptr);
    // Waiting for all five classes keeps the picture from showing a half-filled list.
    ASSERT_TRUE(waitUntil([&] { return classes->TableList->numberOfRowsInSection(0) == 5; }));
    shoot(QStringLiteral("firstaid-classes"));
    auto* articles = tapAndWait<FirstaidListSubController>(classes->TableList, 1);
    ASSERT_NE(articles, nullptr);
    auto* article = tapAndWait<FirstaidDetailController>(articles->TableList, 0);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->title(), QStringLiteral("心肺复苏"));
    // The title is there as soon as the screen is, but the text may come later, so the test waits
    // for a phrase from the article's body.
    ASSERT_TRUE(waitUntil([&] { return article->WebView->plainText().contains(QStringLiteral("胸外按压")); }));
    shoot(QStringLiteral("firstaid-cpr"));
    // Goes back to the class list, not the menu, because that screen holds the search bar used
    // next.
    s.nav->popToViewController(classes, false);
    waitForTop(3);
    search(classes->searchBar, QStringLiteral("中毒"));
    auto* found = waitForTop<FirstaidSearchListController>(4);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(waitUntil([&] { return found->detailArray.size() == 4; }));
}

TEST_F(CatalogueWalk, ALabItemsThreeTextsAndASearch)
{
    auto* classes = tapAndWait<FullCheckListController>(menu->TableView, 3);
    ASSERT_NE(classes, nullptr);
    auto* subs = tapAndWait<FullCheckSubListController>(classes->TableList, 0);
    auto* items = tapAndWait<FullCheckThirdListController>(subs->TableList, 0);
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(waitUntil([&] { return items->detailArray.size() == 20 && items->pagesKnown() == 2; }));
    auto* item = tapAndWait<FullDetailViewController>(items->TableList, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), QStringLiteral("白细胞计数(WBC)"));
    // One phrase for each segment, in segment order: tapping segment 1 must bring up the text that
    // has the second phrase.
    const char* texts[] = {"反映机体抵抗感染的能力", "新生儿", "再生障碍性贫血"};
    for (int segment : {0, 1, 2}) {
        item->segment->tapSegment(segment);
        // The text is polled after each tap, and the segment number is printed if its phrase does
        // not appear.
        ASSERT_TRUE(waitUntil([&] { return item->WebView->plainText().contains(QString::fromUtf8(texts[segment])); }))
            << segment;
        shoot(QStringLiteral("lab-item-%1").arg(segment));
    }
    s.nav->popToViewController(classes, false);
    waitForTop(3);
    search(classes->searchBar, QStringLiteral("血糖"));
    auto* found = waitForTop<FullckeckSearchListController>(4);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(waitUntil([&] { return found->detailArray.size() == 2; }));
}

TEST_F(CatalogueWalk, AVaccineByBirthDate)
{
    auto* hub = tapAndWait<VaccineController>(menu->TableView, 5);
    ASSERT_NE(hub, nullptr);
    auto* picker = tapAndWait<VaccineByTimeController>(hub->TableList, 0);
    ASSERT_NE(picker, nullptr);
    // Counted back from today, so the child is two months old on whatever day the test runs. A
    // fixed date would change which vaccines are due.
    picker->datePicker->setDate(QDateTime::currentDateTime().addMonths(-2));
    shoot(QStringLiteral("vaccine-birth-date"));
    tap(buttonTitled(picker->view(), QStringLiteral("近期接种")));
    auto* soon = waitForTop<VaccineByTimeListController>(5);
    ASSERT_NE(soon, nullptr);
    ASSERT_TRUE(waitUntil([&] { return soon->list_data_array.size() > 0; }));
    // Kept as a number because the list it comes from is popped next.
    const qsizetype dueSoon = soon->list_data_array.size();
    s.nav->popViewControllerAnimated(false);
    waitForTop(4);
    tap(buttonTitled(picker->view(), QStringLiteral("全部接种")));
    auto* all = waitForTop<VaccineByTimeListController>(5);
    // Both buttons open the same class, so the row count tells them apart: the full schedule must
    // be longer than the list of vaccines due soon. No exact count is expected, as it may vary
    // with the date.
    ASSERT_TRUE(waitUntil([&] { return all->list_data_array.size() > dueSoon; }));
    shoot(QStringLiteral("vaccine-schedule"));
    auto* vaccine = tapAndWait<VaccineDetailController>(all->TableList, 0);
    ASSERT_NE(vaccine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return vaccine->NowHeight > 0; }));
    shoot(QStringLiteral("vaccine-record"));
}

}  // namespace
