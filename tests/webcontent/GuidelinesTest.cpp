// Medication guidelines: the pages gathered at once and kept in page order, and an article
// whose pictures resolve against the article base address.
#include "WebContentTestSupport.h"

#include "encyclopedia/MedicinGuidelinesDetailController.h"
#include "encyclopedia/MedicineGuidelinesListController.h"

#include "ui/ClassRegistry.h"

#include <QTextBrowser>
#include <QTextDocument>

using namespace testsupport;
using namespace webcontenttest;

namespace {

// Ids run on from the given start without gaps, so a row's id tells which page it came from and
// where it belongs.
QVariantList guidelines(int from, int count)
{
    QVariantList rows;
    for (int i = from; i < from + count; ++i)
        rows << QVariantMap{{"id", i}, {"title", QStringLiteral("须知%1").arg(i)}, {"content", QStringLiteral("<p>第%1篇</p>").arg(i)}};
    return rows;
}

// Reads the id of the row at the given position, whichever that is. A position past the end gives
// 0 instead of an assertion, because value() falls back to an empty variant.
int firstId(const QVariantList& rows, int at) { return rows.value(at).toMap().value("id").toInt(); }

class GuidelinesTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> env = api.use();
    void TearDown() override { closeAllScreens(); }
};

}  // namespace

TEST_F(GuidelinesTest, PagesStandInPageOrderWhateverOrderTheyArriveIn)
{
    // 120 guidelines in three pages; page 2 answers last.
    api.script("Z002001", [](const LoopbackApi::Request& r) {
        // Derives the rows from the requested page: page 1 has ids 1 to 50, page 2 has 51 to 100,
        // and page 3 starts at (3 - 1) * 50 + 1 = 101 and ends at 120.
        const int page = r.envelope.value("page_no").toInt();
        const auto reply = ok({{"list", guidelines((page - 1) * 50 + 1, page == 3 ? 20 : 50)}, {"page_count", 3}});
        return page == 2 ? reply.delayed(1500) : reply;
    });
    EXPECT_TRUE(ui::classFromString(QStringLiteral("MedicineGuidelinesListController")));
    auto list = std::make_shared<MedicineGuidelinesListController>();
    list->setTitle(QStringLiteral("用药须知"));
    Opened o = reportstest::open(list);
    // Page 3 in first (all but always: page 2 answers 1.5 s late) stands right below page 1.
    ASSERT_TRUE(waitUntil([&] { return list->list_data_array.size() >= 70; }));
    // The wait may first look when page 2 is already in. The check therefore applies just to the
    // state with 50 + 20 rows, where index 50 is the first row after page 1.
    if (list->list_data_array.size() == 70) {
        EXPECT_EQ(firstId(list->list_data_array, 50), 101);
    }
    ASSERT_TRUE(waitUntil([&] { return list->list_data_array.size() == 120; }));
    // With ids counted from 1, every index i must hold id i + 1. The late page 2 has to be
    // inserted between the others, not appended.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(firstId(list->list_data_array, i), i + 1) << i;
    ASSERT_EQ(api.count("Z002001"), 3);
    QList<int> pages;
    for (const auto& r : api.received()) {
        const QJsonObject j = QJsonDocument::fromJson(r.requestData.toUtf8()).object();
        // The request class must send JSON numbers here, whereas the news tabs send the same keys
        // as text.
        for (const char* key : {"id", "class_id", "page_no", "page_size"})
            EXPECT_TRUE(j.value(key).isDouble()) << key;
        EXPECT_EQ(j.value("id").toInt(), 3);
        EXPECT_EQ(j.value("class_id").toInt(), 3);
        EXPECT_EQ(j.value("page_size").toInt(), 50);
        pages << j.value("page_no").toInt();
    }
    // Page 1 must go first, as its reply tells how many pages there are. The order of the other
    // two is left open, hence the sort before comparing.
    EXPECT_EQ(pages.first(), 1);
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, QList<int>({1, 2, 3}));
    EXPECT_EQ(list->TableList->cellForRowAtIndexPath({0, 0})->textLabel()->text(), QStringLiteral("须知1"));
    EXPECT_EQ(list->TableList->rectForRowAtIndexPath({0, 0}).height(), 46);
    grab(window(), "webcontent_guidelines");

    // The wheel brings the last row into sight; a click on it opens its article, titled the same
    // for every row, whose page ends 20 points above the window's bottom.
    const ui::Rect last = list->TableList->rectForRowAtIndexPath({0, 119});
    // The row's rectangle is in content coordinates, so the scroll offset is subtracted to get the
    // point to click within the visible table.
    ASSERT_TRUE(rolledIntoSight(list->TableList, last));
    click(list->TableList, last.center() - list->TableList->contentOffset());
    ASSERT_TRUE(o.waitForDepth(3));
    auto* detail = o.topAs<MedicinGuidelinesDetailController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), QStringLiteral("用药须知详细"));
    EXPECT_EQ(detail->classId, 120);
    EXPECT_EQ(detail->theTitle, QStringLiteral("须知120"));
    // Exact equality shows that the last row's own article was loaded: its content is the single
    // paragraph made for id 120.
    ASSERT_TRUE(waitUntil([&] { return detail->webView->plainText() == QStringLiteral("第120篇"); }));
    settle();
    EXPECT_EQ(detail->webView->mapTo(window(), QPoint(0, detail->webView->height())).y(), window()->height() - 20);
}

// A page count of 1 or 0 must both stop after the first request. With three pages and a failing
// second, the rows are 50 + 20 = 70 and the other pages stay usable.
TEST_F(GuidelinesTest, OnePageOrAFailedPage)
{
    struct Case {
        int pageCount;
        bool secondFails;
        int requests;
        int rows;
    };
    for (const Case c : {Case{1, false, 1, 50}, Case{0, false, 1, 50}, Case{3, true, 3, 70}}) {
        api.clearReceived();
        // The case is copied into the handler because api keeps the handler after this iteration's
        // variable is gone.
        api.script("Z002001", [c](const LoopbackApi::Request& r) {
            const int page = r.envelope.value("page_no").toInt();
            if (page == 2 && c.secondFails)
                return LoopbackApi::Reply::json({{"R", 500}, {"I", "服务器忙"}});
            return ok({{"list", guidelines((page - 1) * 50 + 1, page == 3 ? 20 : 50)}, {"page_count", c.pageCount}});
        });
        auto list = std::make_shared<MedicineGuidelinesListController>();
        Opened o = reportstest::open(list);
        ASSERT_TRUE(waitUntil([&] { return list->list_data_array.size() == c.rows; })) << c.pageCount;
        // Gives a surplus request or a late row the time to show up before the counts are checked
        // again.
        settle();
        EXPECT_EQ(api.count("Z002001"), c.requests) << c.pageCount;
        EXPECT_EQ(list->list_data_array.size(), c.rows) << c.pageCount;
        if (c.secondFails) {
            EXPECT_EQ(firstId(list->list_data_array, 50), 101);  // a gap where page 2 should be
        }
        closeAllScreens();
    }
}

TEST(GuidelineArticle, RelativePicturesResolveAgainstTheArticleBase)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    // The closing slash matters: relative addresses replace whatever follows the last slash, so
    // pics/pill.svg resolves below /articles/ and would resolve beside it without the slash.
    ScopedEnv base("LANYI_ARTICLE_BASE_URL", QStringLiteral("http://127.0.0.1:%1/articles/").arg(sample.port).toUtf8());
    auto detail = std::make_shared<MedicinGuidelinesDetailController>();
    // The article text is set directly, so the test needs neither the list nor a request for the
    // content.
    detail->contentString = QStringLiteral("<p>阿莫西林应按医嘱服用。</p><p><img src=\"pics/pill.svg\" width=\"120\"></p>");
    detail->setTitle(QStringLiteral("用药须知详细"));
    Opened o = reportstest::open(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->webView->plainText().contains("阿莫西林"); }));
    const QUrl picture(QStringLiteral("http://127.0.0.1:%1/articles/pics/pill.svg").arg(sample.port));
    // The picture arrives separately from the text, so it has its own wait. The document is asked
    // for it by the full address that the relative source should resolve to.
    ASSERT_TRUE(waitUntil([&] {
        return detail->webView->textBrowser()->document()->resource(QTextDocument::ImageResource, picture).isValid();
    }));
    grab(window(), "webcontent_guideline_article");
    closeAllScreens();
}
