// The catalogues of the encyclopedia: medicines, first aid and lab tests, through the real
// request class to a loopback server (and the sample server where pictures are fetched).
#include "SampleServerHere.h"

#include "EncyclopediaTestSupport.h"

#include "encyclopedia/CommonMedicineDetailController.h"
#include "encyclopedia/CommonMedicineListController.h"
#include "encyclopedia/CommonMedicineSubListController.h"
#include "encyclopedia/FirstaidDetailController.h"
#include "encyclopedia/FirstaidListController.h"
#include "encyclopedia/FirstaidListSubController.h"
#include "encyclopedia/FirstaidMedicineListController.h"
#include "encyclopedia/FullCheckListController.h"
#include "encyclopedia/FullCheckSubListController.h"
#include "encyclopedia/FullDetailViewController.h"
#include "encyclopedia/FullckeckSearchListController.h"
#include "encyclopedia/KindMedicineListController.h"
#include "encyclopedia/KindMedicineSubListController.h"
#include "encyclopedia/MedicineFirstPageController.h"
#include "encyclopedia/MedicineSearchListController.h"

#include "Tools/Categories.h"
#include "core/Settings.h"
#include "ui/ClassRegistry.h"
#include "ui/TextView.h"

#include <QApplication>
#include <QTextBrowser>
#include <QWheelEvent>
#include <QTextDocument>

using namespace testsupport;
using namespace reportstest;

namespace {

// Walks through the catalogues of medicines, first aid and lab tests as a patient would: rows are
// tapped, lists pulled up, words searched, and the requests compared with what the tapped entry
// held. entry() makes the rows that scripted answers carry, and medicinePages() serves whole lists
// page by page. Most waits are needed because the next screen and its answer arrive later than the
// tap. Ids are checked for their JSON type as well as their value, since the answers may hold them
// as text.
QVariantMap entry(const QVariant& id, const QString& name, const QVariant& relation = QVariant())
{
    QVariantMap m{{"id", id}, {"name", name}};
    // Without a relation the key is left out altogether, as in entries that are medicines, not
    // kinds.
    if (relation.isValid())
        m.insert("relation_id", relation);
    return m;
}

// Adds nothing of its own; it gives the tests below their suite name on top of the shared loopback
// fixture.
class CatalogueTest : public encyclopediatest::LoopbackScreens {};

// Goes down the tree of kinds. Only a "flag" of 1 makes the rows further kinds; with 2, with 0 or
// without the key they are medicines and open the detail page.
TEST_F(CatalogueTest, KindTreeFlagDecidesBetweenKindsAndMedicines)
{
    api.script("Z008001", ok({{"list", QVariantList{entry(1, QStringLiteral("抗感染药物"), 0)}}, {"page_count", 1}}));
    // One request serves every level, so the answer is chosen by the class id asked for.
    api.script("Z008002", [](const LoopbackApi::Request& r) {
        const int id = r.envelope.value("class_id").toInt();
        // 1 → kinds; 11 → "flag" 2; 12 → no "flag"; 13 → "flag" 0
        if (id == 1)
            return ok({{"flag", "1"}, {"list", QVariantList{entry(11, "抗生素", 1), entry(12, "抗病毒药", "1"), entry(13, "抗真菌药", 1)}}});
        // The medicine's id is ten times its class, so the detail page tells which branch was
        // taken: class 12 leads to 120.
        QVariantMap reply{{"list", QVariantList{entry(id * 10, QStringLiteral("药%1").arg(id))}}};
        if (id == 11)
            reply.insert("flag", 2);
        if (id == 13)
            reply.insert("flag", 0);
        return ok(reply);
    });
    s = open(std::make_shared<KindMedicineListController>());
    auto* top = s.topAs<KindMedicineListController>();
    ASSERT_TRUE(waitUntil([&] { return top->TableList->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(sentJson(api.last("Z008001")).value("page_size").toInt(), 50);
    tapRow(top->TableList, {0, 0});
    auto* level = waitForTop<KindMedicineSubListController>(3);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(waitUntil([&] { return level->TableList->numberOfRowsInSection(0) == 3; }));
    // The server sent the flag as the text "1" and it was read as a number.
    EXPECT_EQ(level->Flag, 1);
    const QJsonObject asked = sentJson(api.last("Z008002"));
    EXPECT_EQ(asked.value("class_id").toInt(), 1);
    // toInt() gives 0 for a value that is no number, so the type is checked too; otherwise a
    // relation sent as text would pass for 0.
    EXPECT_TRUE(asked.value("relation_id").isDouble());
    EXPECT_EQ(asked.value("relation_id").toInt(), 0);
    for (int row : {0, 1, 2}) {
        tapRow(level->TableList, {0, row});
        auto* next = waitForTop<KindMedicineSubListController>(4);
        ASSERT_NE(next, nullptr);
        // The three entries hold the relation as 1, as the text "1" and as 1. Text would read as 0
        // here, so the middle row passes only if it was turned into a number.
        EXPECT_TRUE(waitUntil([&] { return sentJson(api.last("Z008002")).value("relation_id").toInt() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return next->TableList->numberOfRowsInSection(0) == 1; }));
        EXPECT_NE(next->Flag, 1);
        tapRow(next->TableList, {0, 0});
        auto* detail = waitForTop<CommonMedicineDetailController>(5);
        ASSERT_NE(detail, nullptr) << row;
        EXPECT_EQ(detail->medicineId, (11 + row) * 10);
        // Returns to the same level for the next row, and waits until it is on top before tapping
        // again.
        s.nav->popToViewController(level, false);
        waitForTop(3);
    }
}

// The emergency medicines appear with no answer scripted for them: the names come with the app,
// and only the detail page asks the server.
TEST_F(CatalogueTest, EmergencyMedicinesIncludingCalcium)
{
    s = open(std::make_shared<FirstaidMedicineListController>());
    auto* list = s.topAs<FirstaidMedicineListController>();
    ASSERT_EQ(list->TableList->numberOfRowsInSection(0), 29);
    EXPECT_EQ(list->list_data_array.first(), QStringLiteral("肾上腺素"));
    EXPECT_EQ(list->list_data_array.last(), QStringLiteral("氢化可的松"));
    // A row in the middle whose id is negative and has to be sent just like that, then the first
    // and the last row, which would show a list of ids shifted against the names.
    const struct {
        int row;
        int id;
    } cases[] = {{18, -1}, {0, 50}, {28, 88211}};
    for (const auto& c : cases) {
        tapRow(list->TableList, {0, c.row});
        auto* detail = waitForTop<CommonMedicineDetailController>(3);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->title(), list->list_data_array.at(c.row));
        // The count guards last() while nothing has been received. The id is part of the wait
        // because the previous row's request stays the last one until the new one arrives.
        ASSERT_TRUE(waitUntil([&] { return api.count("Z008003") > 0 && sentJson(api.last("Z008003")).value("id").toInt() == c.id; }));
        EXPECT_TRUE(sentJson(api.last("Z008003")).value("id").isDouble());
        s.nav->popViewControllerAnimated(false);
        waitForTop(2);
    }
}

// Fields that are missing, null or hold only blank markup all read as "no data"; a filled one
// loses its tags.
TEST_F(CatalogueTest, MedicineRecordShowsNoDataForEmptyFields)
{
    // The dosage mixes entities that are converted with two that stay as they are: the ellipsis
    // and the space are replaced, while the misspelt one and the middle dot remain in the text.
    api.script("Z008003", ok({{"drug", QVariantMap{{"name", QStringLiteral("阿莫西林")},
                                                   {"dosage", QStringLiteral("<p>一次0.5g&hellip;&nbsp;&nbps;&middot;</p>")},
                                                   {"precautions", QStringLiteral("<p> </p>")},
                                                   {"indication", QVariant::fromValue(nullptr)}}}}));
    auto detail = std::make_shared<CommonMedicineDetailController>();
    detail->medicineId = 20001;
    s = open(detail);
    // The height grows as the fields are laid out, so a value above 0 shows that the answer has
    // been worked in.
    ASSERT_TRUE(waitUntil([&] { return detail->NowHeight > 0; }));
    QStringList texts;
    for (auto* t : findAll<ui::TextView>(detail->ScrollView))
        texts << t->text();
    // Eight fields in the order they stand on the page: the name first, the dosage fourth, the
    // rest without content.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("阿莫西林"), "暂无数据", "暂无数据", QStringLiteral("一次0.5g⋯ &nbps;&middot;"),
                                  "暂无数据", "暂无数据", "暂无数据", "暂无数据"}));
    EXPECT_EQ(detail->ScrollView->contentSize().height(), detail->NowHeight + 70);

    // An answer without the record itself must still lay out the page.
    api.script("Z008003", ok({}));
    auto bare = std::make_shared<CommonMedicineDetailController>();
    s.nav->pushViewController(bare, false);
    ASSERT_TRUE(waitUntil([&] { return bare->NowHeight > 0; }));
    for (auto* t : findAll<ui::TextView>(bare->ScrollView))
        EXPECT_EQ(t->text(), QStringLiteral("暂无数据"));
}

// A class served in pages of at most `size` rows, `total` in all (none: pages without end, each
// announcing one more).
LoopbackApi::Responder medicinePages(int total, int size = 0)
{
    // The two numbers are captured by value because the responder runs long after this function
    // has returned.
    return [total, size](const LoopbackApi::Request& r) {
        const int page = r.envelope.value("page_no").toInt();
        // A given size overrides the one asked for, which lets a test serve pages larger than
        // requested.
        const int per = size ? size : r.envelope.value("page_size").toInt();
        QVariantList rows;
        const int end = total ? std::min(page * per, total) : page * per;
        for (int i = (page - 1) * per; i < end; ++i)
            rows << entry(30000 + i, QStringLiteral("抗菌药%1").arg(i));
        // Rounds the page count up: 120 rows at 50 give (120 + 49) / 50 = 3, with rows 100 to 119
        // on the last page.
        return ok({{"list", rows}, {"page_count", total ? (total + per - 1) / per : page + 1}});
    };
}

// Loads 120 medicines in three steps. The footer has to move down with the rows and to say at the
// end that there is no more.
TEST_F(CatalogueTest, AClassOfMoreThanFiftyMedicinesGrowsAPageAtEachPullUp)
{
    api.script("Z008006", medicinePages(120));
    auto list = std::make_shared<CommonMedicineSubListController>();
    list->classid = 602;
    s = open(list);
    ui::TableView* table = list->TableList;
    // Waits for the footer as well as the rows, since it is read right below.
    ASSERT_TRUE(waitUntil([&] { return table->numberOfRowsInSection(0) == 50 && list->pager.footer; }));
    settle();
    EXPECT_EQ(api.count("Z008006"), 1);  // nothing more until the patient asks
    // Rows are 46 points high, so the footer starts at 2300 under the first 50.
    EXPECT_EQ(list->pager.footer->frame().top(), 50 * 46);

    // The second page fills up to 100 rows, the third brings the last 20.
    for (int rows : {100, 120}) {
        encyclopediatest::dragUpPastTheEnd(table);
        ASSERT_TRUE(waitUntil([&] { return table->numberOfRowsInSection(0) == rows; })) << rows;
        settle();
        const QJsonObject asked = sentJson(api.last("Z008006"));
        EXPECT_EQ(asked.value("page_no").toInt(), rows == 100 ? 2 : 3);
        EXPECT_EQ(asked.value("class_id").toInt(), 602);
        // The last row's name carries its index, which shows that pages were added at the end,
        // with none repeated or skipped.
        EXPECT_EQ(StringForKey(list->list_data_array.at(rows - 1).toMap(), "name"), QStringLiteral("抗菌药%1").arg(rows - 1));
        EXPECT_EQ(list->pager.footer->frame().top(), rows * 46);
    }
    EXPECT_EQ(list->pager.footer->statusLabel()->text(), QStringLiteral("加载完毕"));
    EXPECT_EQ(list->pager.footer->lastUpdatedLabel()->text(), QStringLiteral("已经加载全部数据"));
    encyclopediatest::dragUpPastTheEnd(table);
    // The pull after the last page asks for nothing: one request for the opening and two for the
    // pulls.
    EXPECT_EQ(api.count("Z008006"), 3);

    // The last entry is on screen and opens.
    click(table, QPointF(160, table->rectForRowAtIndexPath({0, 119}).center().y() - table->contentOffset().y()));
    auto* detail = waitForTop<CommonMedicineDetailController>(3);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->medicineId, 30119);
}

// Feeds the list from a source without an end. It has to stop at kMostRows and say so in the
// footer, and a further pull must not ask again.
TEST_F(CatalogueTest, AServerThatNeverStopsIsHeldAtTheBoundAndTheFooterSaysSo)
{
    // Pages of 100,000 rows whatever was asked, each announcing another. Such a page may take the
    // loopback server longer than the app's usual wait on a slow machine; the bound is what is tested.
    testsupport::ScopedEnv longWait("LANYI_REQUEST_TIMEOUT", QByteArray("120"));
    api.script("Z008006", medicinePages(0, 100000));
    auto list = std::make_shared<CommonMedicineSubListController>();
    s = open(list);
    ui::TableView* table = list->TableList;
    ASSERT_TRUE(waitUntil([&] { return table->numberOfRowsInSection(0) == 100000; }, 60000));
    settle();
    // Dragging through a hundred thousand rows would take forever, so a wheel event covers the
    // whole remaining distance at once. The drag then pulls past the end, which is what asks for
    // the next page.
    const auto flickToTheEnd = [&] {
        const QPoint at(160, 200);
        const int left = int(table->maxOffset().y() - table->contentOffset().y());
        QWheelEvent flick(at, table->mapToGlobal(QPointF(at)), QPoint(0, -left), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table, &flick);
        drag(table, QPointF(160, 420), QPointF(160, 60));
        settle();
    };
    flickToTheEnd();
    ASSERT_TRUE(waitUntil([&] { return table->numberOfRowsInSection(0) == CatalogueListController::kMostRows; }, 60000));
    settle();
    EXPECT_EQ(list->pager.footer->statusLabel()->text(), CatalogueListController::boundText());
    EXPECT_TRUE(isShown(list->pager.footer->statusLabel()));
    flickToTheEnd();
    // The opening and one pull; the second pull at the bound sent no request.
    EXPECT_EQ(api.count("Z008006"), 2);
    EXPECT_EQ(list->pager.footer->statusLabel()->text(), CatalogueListController::boundText());
}

// Searches from the medicine page and pulls up twice. Later pages must be asked for with the very
// word typed at the start.
TEST_F(CatalogueTest, MedicineSearchPagesWithTheSameWord)
{
    api.script("Z008004", [](const LoopbackApi::Request& r) {
        const int page = r.envelope.value("page_no").toInt();
        QVariantList rows;
        for (int i = 0; i < 20; ++i)
            rows << entry(page * 100 + i, QStringLiteral("头孢%1").arg(page * 100 + i));
        return ok({{"list", rows}, {"page_count", 3}});
    });
    s = open(std::make_shared<MedicineFirstPageController>());
    auto* first = s.topAs<MedicineFirstPageController>();
    EXPECT_EQ(first->title(), QStringLiteral("药物库"));
    EXPECT_EQ(first->pageName_array.value(2), QStringLiteral("MedicineGuidelinesListController"));
    first->searchBar->becomeFirstResponder();
    // The line break submits the search. The leading blank is there on purpose, as the word has to
    // be sent untrimmed.
    first->searchBar->typeText(QStringLiteral(" 头孢\n"));
    auto* search = waitForTop<MedicineSearchListController>(3);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->title(), QStringLiteral("药物搜索"));
    ASSERT_TRUE(waitUntil([&] { return search->detailArray.size() == 20; }));
    for (int rows : {40, 60}) {
        encyclopediatest::pullUp(search->TableList);
        ASSERT_TRUE(waitUntil([&] { return search->detailArray.size() == rows; }));
        settle();
    }
    // Goes through all requests received, the first page as well as the two that followed.
    for (const auto& r : api.received())
        EXPECT_EQ(sentJson(r).value("keyword").toString(), QStringLiteral(" 头孢"));
}

// A segment chosen while the record is still loading must decide what is shown when it arrives.
TEST_F(CatalogueTest, LabItemShowsEachSegmentsTextAndKeepsTheChosenOne)
{
    // The 400 ms delay makes sure that the segment below is tapped before the answer is there.
    api.script("Z006005", ok({{"fullcheck", QVariantMap{{"item_description", QStringLiteral("<p>介绍文字</p>")},
                                                        {"item_reference", QStringLiteral("<p>参考值文字</p>")},
                                                        {"item_value", QStringLiteral("<p>临床意义文字</p>")}}}})
                                 .delayed(400));
    auto detail = std::make_shared<FullDetailViewController>();
    detail->FullCheckId = QStringLiteral("5001");
    s = open(detail);
    // Chosen before the reply: the reply shows this segment's text.
    detail->segment->tapSegment(2);
    ASSERT_TRUE(api.waitForRequest("Z006005"));
    EXPECT_EQ(sentJson(api.last("Z006005")).value("id").toInt(), 5001);
    EXPECT_TRUE(sentJson(api.last("Z006005")).value("id").isDouble());
    // The text of segment 2 shows up without another tap, so the early choice was kept.
    ASSERT_TRUE(waitUntil([&] { return detail->WebView->plainText().contains(QStringLiteral("临床意义文字")); }));
    const struct {
        int segment;
        const char* text;
    } cases[] = {{0, "介绍文字"}, {1, "参考值文字"}, {2, "临床意义文字"}};
    // Starts with segment 0 while 2 is showing, so each tap in the loop changes the text.
    for (const auto& c : cases) {
        detail->segment->tapSegment(c.segment);
        EXPECT_TRUE(waitUntil([&] { return detail->WebView->plainText().contains(QString::fromUtf8(c.text)); }))
            << c.segment;
    }
}

// A record that is null and one that is left out both give an empty page and no leftover text.
TEST_F(CatalogueTest, RecordsWithoutTheirObjectShowBlankPages)
{
    api.script("Z006005", ok({{"fullcheck", QVariant::fromValue(nullptr)}}));
    auto item = std::make_shared<FullDetailViewController>();
    item->FullCheckId = 5001;
    s = open(item);
    ASSERT_TRUE(api.waitForRequest("Z006005"));
    // Each segment is tried, as each shows a different field of the missing record.
    for (int segment : {1, 2, 0}) {
        item->segment->tapSegment(segment);
        settle();
        EXPECT_EQ(item->WebView->plainText().trimmed(), QString()) << segment;
    }

    api.script("Z005004", ok({}));
    auto article = std::make_shared<FirstaidDetailController>();
    article->FirstAid = 301;
    s.nav->pushViewController(article, false);
    ASSERT_TRUE(api.waitForRequest("Z005004"));
    settle();
    EXPECT_EQ(article->WebView->plainText().trimmed(), QString());
}

// Submitting an empty search still opens the result screen and asks the server for its first page
// of 20.
TEST_F(CatalogueTest, LabSearchWithoutResultsReadsNoData)
{
    api.script("Z006004", ok({{"list", QVariantList()}}));
    s = open(std::make_shared<FullCheckListController>());
    auto* first = s.topAs<FullCheckListController>();
    EXPECT_EQ(first->title(), QStringLiteral("化验单解读"));
    first->searchBar->becomeFirstResponder();
    first->searchBar->typeText(QStringLiteral("\n"));
    auto* search = waitForTop<FullckeckSearchListController>(3);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(waitUntil([&] { return labelWithText(search->view(), QStringLiteral("暂无数据")) != nullptr; }));
    const QJsonObject asked = sentJson(api.last("Z006004"));
    EXPECT_EQ(asked.value("keyword").toString(), QString());
    EXPECT_EQ(asked.value("page_no").toInt(), 1);
    EXPECT_EQ(asked.value("page_size").toInt(), 20);
    // With nothing to list, the table is taken out of the view and the note stands in its place.
    EXPECT_EQ(search->TableList->superview(), nullptr);
}

// The class id arrives as the text "12" and has to leave as the number 12 when its articles are
// asked for.
TEST_F(CatalogueTest, FirstaidClassIdAsTextIsSentAsANumber)
{
    api.script("Z005001", ok({{"list", QVariantList{entry("12", QStringLiteral("意外伤害"))}}}));
    api.script("Z005002", ok({{"list", QVariantList{entry(301, QStringLiteral("烧烫伤"))}}, {"page_count", 1}}));
    // Creates the screen through the class registry by its name, so its registration is tested
    // along the way.
    s = open(ui::classFromString(QStringLiteral("FirstaidListController"))());
    auto* classes = s.topAs<FirstaidListController>();
    ASSERT_TRUE(waitUntil([&] { return classes->TableList->numberOfRowsInSection(0) == 1; }));
    tapRow(classes->TableList, {0, 0});
    auto* articles = waitForTop<FirstaidListSubController>(3);
    ASSERT_NE(articles, nullptr);
    EXPECT_EQ(articles->title(), QStringLiteral("急救列表"));
    ASSERT_TRUE(api.waitForRequest("Z005002"));
    EXPECT_TRUE(sentJson(api.last("Z005002")).value("class_id").isDouble());
    EXPECT_EQ(sentJson(api.last("Z005002")).value("class_id").toInt(), 12);
    ASSERT_TRUE(waitUntil([&] { return articles->detailArray.size() == 1; }));
    // One page in all, so there is nothing to pull up for and no footer is made.
    EXPECT_FALSE(articles->pager.footer);
}

// Uses the sample server, not scripted answers, because the article's picture has to be fetched as
// a real file.
TEST(FirstaidArticle, RelativePicturesResolveAgainstTheArticleAddress)
{
    encyclopediatest::SampleServerHere sample;
    ASSERT_TRUE(sample.start());
    auto detail = std::make_shared<FirstaidDetailController>();
    detail->FirstAid = QStringLiteral("324");  // 心肺复苏, with a picture at images/cpr.png
    Opened s = open(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->WebView->plainText().contains(QStringLiteral("胸外按压")); }));
    // Works out the picture's full address as the page should: the relative path is appended to
    // the folder of the article base address.
    const QUrl picture = QUrl(Settings::articleBaseUrl()).resolved(QUrl(QStringLiteral("images/cpr.png")));
    EXPECT_EQ(picture.path(), QStringLiteral("/articles/images/cpr.png"));
    QTextDocument* page = detail->WebView->textBrowser()->document();
    // The picture comes after the text. Until it is in, the resource converts to an empty image of
    // width 0, so the width is what the wait looks at.
    EXPECT_TRUE(waitUntil([&] {
        return page->resource(QTextDocument::ImageResource, picture).value<QImage>().width() > 0;
    }));
    grab(s.nav->view(), QStringLiteral("firstaid-article"));
}

}  // namespace
