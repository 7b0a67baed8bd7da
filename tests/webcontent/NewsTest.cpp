// Health news against a loopback api: the eight tab requests, the rows of a tab, paging, and
// the article page in its two forms.
#include "WebContentTestSupport.h"

#include "encyclopedia/ArticleDetailController.h"
#include "encyclopedia/ArticleShowViewController.h"
#include "encyclopedia/ArticleViewController.h"

#include "core/Settings.h"

#include "ui/ClassRegistry.h"
#include "ui/Recorder.h"

using namespace testsupport;
using namespace webcontenttest;

namespace {

// Each test opens the news screen through openNews, which scripts the replies, and then uses
// openArticle to go from a tab's row to its article. Both share the navigation state kept in
// opened.
class NewsTest : public ::testing::Test {
protected:
    LoopbackApi api;
    std::vector<ScopedEnv> env = api.use();
    void TearDown() override { closeAllScreens(); }

    // The news screen with tab 1 answering `topics` and every other tab three rows.
    std::shared_ptr<ArticleViewController> openNews(const QVariantList& topics, int topicPages = 1)
    {
        // The replies must be in place before the screen opens, because opening it sends the first
        // request of all eight tabs at once.
        api.script("Z002001", ok({{"list", topics}, {"page_count", topicPages}}));
        api.script("Z002004", ok({{"list", articles(3, 500)}, {"page_count", 1}}));
        auto news = std::make_shared<ArticleViewController>();
        opened = reportstest::open(news);
        // Returns when every tab has its rows, not just the visible one. Tests that count requests
        // or replace a script afterwards depend on no first page being outstanding.
        EXPECT_TRUE(waitUntil([&] {
            if (!news->vc1 || news->vc1->TArray.size() != topics.size())
                return false;
            for (const auto& tab : {news->vc2, news->vc3, news->vc4, news->vc5, news->vc6, news->vc7, news->vc8})
                if (tab->TArray.size() != 3)
                    return false;
            return true;
        }));
        return news;
    }

    // Opens the article of a row by a double tap and checks that exactly one page was pushed. The
    // depth is taken beforehand, so it works from any level of the stack.
    ArticleShowViewController* openArticle(ArticleDetailController& tab, int row)
    {
        const size_t depth = opened.depth();
        // A double tap on the row: the second before the article is on top.
        const QPointF at = tab.TableView->rectForRowAtIndexPath({0, row}).center() - tab.TableView->contentOffset();
        doubleTap(tab.TableView, at, at);
        EXPECT_TRUE(opened.waitForDepth(depth + 1));
        // A second push caused by the second tap could come later than the first, so the depth is
        // checked again once things are quiet.
        settle();
        EXPECT_EQ(opened.depth(), depth + 1);
        return opened.topAs<ArticleShowViewController>();
    }

    // Kept in the fixture so that the navigation outlives openNews and can be replaced when a test
    // opens another screen.
    Opened opened;
};

}  // namespace

TEST_F(NewsTest, OpeningSendsEightFirstPagesWithTheirKeys)
{
    EXPECT_TRUE(ui::classFromString(QStringLiteral("ArticleViewController")));
    auto news = openNews(articles(2));
    EXPECT_EQ(news->title(), QStringLiteral("健康资讯"));
    // One request for the topics and seven for the other tabs.
    ASSERT_EQ(api.count(), 8);
    QStringList sent;
    for (const auto& r : api.received()) {
        const QJsonObject j = QJsonDocument::fromJson(r.requestData.toUtf8()).object();
        // Every value goes out as text.
        for (const char* key : {"class_id", "page_no", "page_size"})
            EXPECT_TRUE(j.value(key).isString()) << key;
        EXPECT_EQ(j.value("page_no").toString(), "1");
        EXPECT_EQ(j.value("page_size").toString(), "20");
        sent << j.value("TX").toString() + ":" + j.value("class_id").toString();
    }
    // The order in which the tabs ask is not part of the contract, so the list is sorted and
    // compared with an alphabetical one.
    sent.sort();
    EXPECT_EQ(sent, QStringList({"Z002001:2", "Z002004:83", "Z002004:84", "Z002004:85", "Z002004:87", "Z002004:89",
                                 "Z002004:96", "Z002004:97"}));
    // The tabs in order, the first one chosen.
    QStringList titles;
    for (int i = 0; i < 8; ++i)
        titles << news->slideSwitchView_->tabButton(i)->currentTitle();
    EXPECT_EQ(titles, QStringList({"健康专题", "疾病防治", "热点新闻", "饮食保健", "健身美容", "妇婴保健", "中医中药", "心理健康"}));
    EXPECT_TRUE(news->slideSwitchView_->tabButton(0)->isSelected());
    // The second tab carries its class as text. The first has no Id at all, although its request
    // goes out with class 2 under a different code.
    EXPECT_EQ(news->vc2->Id, QStringLiteral("97"));
    EXPECT_FALSE(news->vc1->Id.has_value());
    // Choosing a tab shows its page; nothing more is asked. The sixth lies to the right of
    // the strip until it is scrolled to.
    scrollIntoView(news->slideSwitchView_->tabButton(5));
    tap(news->slideSwitchView_->tabButton(5));
    // Pages stand side by side, each 320 wide, so tab index 5 is reached at an offset of 1600.
    ASSERT_TRUE(waitUntil([&] { return news->slideSwitchView_->rootScrollView()->contentOffset().x() == 5 * 320; }));
    EXPECT_TRUE(news->slideSwitchView_->tabButton(5)->isSelected());
    // Still the eight requests from opening: the tab's rows were already loaded.
    EXPECT_EQ(api.count(), 8);
    grab(window(), "webcontent_news_tab6");
}

TEST_F(NewsTest, HeadlineAndRowsOfATab)
{
    // The first row becomes the headline; the rest cover a missing summary, a given one, null
    // values and a summary too long for its label.
    QVariantList rows = articles(1);
    rows << article(2, "冬季进补有讲究", "<p>&ldquo;冬季&rdquo;&nbsp;进补<br/>要因人而异</p>")  // no summary: the text stands in
         << article(3, "第三篇", "<p>正文</p>", "这是摘要");
    rows << QVariantMap{{"id", 4}, {"title", QVariant()}, {"content", QVariant()}};  // nulls read as empty
    rows << article(5, "长摘要", "", QStringLiteral("规律作息、合理膳食、适量运动、戒烟限酒。").repeated(4));
    auto news = openNews(rows);
    ArticleDetailController& tab = *news->vc1;
    // The headline is 213 high like its picture, and its title occupies 183 to 213, over the
    // picture's lower edge. Ordinary rows are 70 high.
    EXPECT_EQ(tab.TableView->rectForRowAtIndexPath({0, 0}).height(), 213);
    EXPECT_EQ(tab.TableView->rectForRowAtIndexPath({0, 1}).height(), 70);
    EXPECT_FALSE(tab.ActivityIndicator->isAnimating());

    ui::TableViewCell* head = tab.TableView->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(head);
    ui::Label* headTitle = cellLabel(head, "文章1");
    ASSERT_TRUE(headTitle);
    EXPECT_EQ(headTitle->frame(), ui::Rect(8, 183, 304, 30));
    EXPECT_TRUE(headTitle->font().bold());
    EXPECT_EQ(findAll<ui::ImageView>(head->contentView()).at(0)->frame(), ui::Rect(0, 0, 320, 213));

    ui::TableViewCell* row = tab.TableView->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(row);
    // Without a summary the content is turned into plain text: entities become characters, the
    // non-breaking space shows as a space, and the line break vanishes without leaving a gap.
    EXPECT_EQ(cellTexts(row), QStringList({"冬季进补有讲究", "\u201C冬季\u201D 进补要因人而异"}));
    EXPECT_EQ(cellLabel(row, "冬季进补有讲究")->frame(), ui::Rect(108, 5, 190, 20));
    EXPECT_EQ(cellLabel(row, "\u201C冬季\u201D 进补要因人而异")->frame(), ui::Rect(108, 24, 190, 35));
    EXPECT_EQ(cellTexts(tab.TableView->cellForRowAtIndexPath({0, 2})), QStringList({"第三篇", "这是摘要"}));
    // Null values still produce both labels, with empty text.
    EXPECT_EQ(cellTexts(tab.TableView->cellForRowAtIndexPath({0, 3})), QStringList({"", ""}));
    // A long summary shows two lines.
    ui::TableViewCell* longRow = tab.TableView->cellForRowAtIndexPath({0, 4});
    ASSERT_TRUE(longRow);
    // The second label of a row is the summary; the first is the title.
    EXPECT_EQ(findAll<ui::Label>(longRow->contentView()).at(1)->shownLines().size(), 2);

    grab(window(), "webcontent_news_tab1");
    // One page in all: no footer, and a pull asks nothing.
    EXPECT_FALSE(tab.pager.footer);
    pullUp(tab.TableView);
    // Nothing is expected to happen, so the test waits for quiet before counting; otherwise a late
    // request would be missed.
    settle();
    EXPECT_EQ(api.count("Z002001"), 1);
}

TEST_F(NewsTest, APullAsksTheNextPageUntilTheLast)
{
    auto news = openNews(articles(3), 2);
    ArticleDetailController& tab = *news->vc1;
    // With a second page announced, the footer exists from the first reply on, visible and not
    // loading.
    ASSERT_TRUE(tab.pager.footer);
    EXPECT_FALSE(tab.pager.footer->isHidden());
    EXPECT_FALSE(tab.pager.loading);
    // Replaces the reply after page 1 is in, so the pull receives different rows. Ids starting at
    // 100 make them recognisable.
    api.script("Z002001", ok({{"list", articles(2, 100)}, {"page_count", 2}}));
    pullUp(tab.TableView);
    ASSERT_TRUE(waitUntil([&] { return tab.TArray.size() == 5; }));
    EXPECT_EQ(sentJson(api.last("Z002001")).value("page_no").toString(), "2");
    // Index 3 is the first row after the original three, so id 100 there proves that the new page
    // was appended rather than put in place of the old one.
    EXPECT_EQ(tab.TArray.at(3).toMap().value("id").toInt(), 100);
    EXPECT_EQ(tab.pager.footer->statusLabel()->text(), QStringLiteral("加载完毕"));
    // The footer must move down with the longer content, or it would cover the new rows.
    EXPECT_EQ(tab.pager.footer->frame().y(), tab.TableView->contentSize().height());
    // Page 2 of 2 is loaded, so a further pull must leave the request count at 2.
    pullUp(tab.TableView);
    settle();
    EXPECT_EQ(api.count("Z002001"), 2);
}

TEST_F(NewsTest, ATopicShowsCleanTextAndRelatedArticles)
{
    auto news = openNews({article(1001, "春季过敏防护", "<p>&nbsp;&nbsp;花粉&ldquo;季节&rdquo;</p><p>出门戴口罩</p>")});
    QVariantList related = {article(1002, "相关一", "<p>相关<a href=\"https://www.nhc.gov.cn/\">链接</a> <a href=\"javascript:alert(1)\">脚本</a> "
                                                  "<a href=\"file:///etc/passwd\">文件</a></p>", "相关摘要"),
                            article(1003, "相关二", "<p>二</p>")};
    // Scripted before the article opens, since the topic page asks for its related articles on its
    // own.
    api.script("Z002003", ok({{"list", related}}));
    ArticleShowViewController* page = openArticle(*news->vc1, 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->haveList);
    EXPECT_EQ(page->title(), QStringLiteral("健康专题"));
    // A topic uses the text view and has no web view; the text has lost its leading spaces and its
    // paragraphs are joined.
    ASSERT_TRUE(page->TextView);
    EXPECT_FALSE(page->WebView);
    EXPECT_EQ(page->TextView->text(), QStringLiteral("花粉\u201C季节\u201D出门戴口罩"));
    ASSERT_TRUE(api.waitForRequest("Z002003"));
    // The id arrived as a number and must go back as a number; the text "1001" would not be equal.
    EXPECT_EQ(sentJson(api.last("Z002003")).value("id"), QJsonValue(1001));  // as the server sent it
    ASSERT_TRUE(waitUntil([&] { return page->TableList->numberOfRowsInSection(0) == 2; }));
    ui::TableViewCell* row = page->TableList->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(cellLabel(row, "相关一")->frame(), ui::Rect(106, 5, 200, 20));
    // The layout below the text depends on its measured height h. The related list starts at h +
    // 325 and the content ends at h + 595, which leaves 270 points from the top of the list to the
    // end.
    const double h = ArticleShowViewController::textHeight(page->TextView->text());
    EXPECT_EQ(page->TableList->frame().y(), h + 325);
    EXPECT_EQ(page->ScrollView->contentSize().height(), h + 595);
    grab(window(), "webcontent_news_topic");

    // The source button opens the App Store page and the article stays.
    ui::Recorder::instance().openedUrls.clear();
    tap(buttonTitled(page->view(), "禾悦健康"));
    ASSERT_EQ(ui::Recorder::instance().openedUrls.size(), 1u);
    EXPECT_EQ(ui::Recorder::instance().openedUrls.at(0), QUrl(Settings::sourceAppStoreUrl()));
    EXPECT_EQ(opened.top(), page);

    EXPECT_TRUE(rolledIntoSight(page->ScrollView, page->TableList->frame()));  // the last related article too
    // A related article opens as a web page, never with a list of its own.
    const size_t depth = opened.depth();
    tapRow(page->TableList, {0, 0});
    ASSERT_TRUE(opened.waitForDepth(depth + 1));
    auto* relatedPage = opened.topAs<ArticleShowViewController>();
    ASSERT_TRUE(relatedPage && relatedPage->WebView);
    EXPECT_FALSE(relatedPage->haveList);
    EXPECT_FALSE(relatedPage->TableList);
    ASSERT_TRUE(waitUntil([&] { return relatedPage->WebView->plainText().contains("相关"); }));
    settle();
    // Still one request, the one sent by the topic itself: the related page asked for no list of
    // its own.
    EXPECT_EQ(api.count("Z002003"), 1);
    // Its links leave the app; others are dropped.
    ui::Recorder::instance().openedUrls.clear();
    // The web address is handed to the system, while the script and file links must do nothing.
    // The text is checked afterwards to show that the page has not navigated away.
    for (const char* link : {"https://www.nhc.gov.cn/", "javascript:alert(1)", "file:///etc/passwd"})
        tapLink(relatedPage->WebView, link);
    EXPECT_EQ(ui::Recorder::instance().openedUrls, std::vector<QUrl>({QUrl("https://www.nhc.gov.cn/")}));
    EXPECT_TRUE(relatedPage->WebView->plainText().contains("相关"));
}

TEST_F(NewsTest, ALongTopicIsShownWhole)
{
    // Sixty numbered paragraphs, so that the ending identifies the last one and a cut anywhere
    // would show.
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("<p>第%1段：保持规律作息，合理膳食，适量运动，戒烟限酒。</p>").arg(i + 1);
    auto news = openNews({article(7, "长文", text)});
    ArticleShowViewController* page = openArticle(*news->vc1, 0);
    ASSERT_TRUE(page && page->TextView);
    const double h = ArticleShowViewController::textHeight(page->TextView->text());
    // Makes sure that the sample really is long before the frame is compared; the view is then as
    // high as the text plus 50.
    EXPECT_GT(h, 1500);
    EXPECT_EQ(page->TextView->frame().height(), h + 50);
    EXPECT_TRUE(page->TextView->text().endsWith(QStringLiteral("第60段：保持规律作息，合理膳食，适量运动，戒烟限酒。")));
}

TEST_F(NewsTest, AnArticleOfAnotherTabIsAWebPageAsTallAsItsText)
{
    auto news = openNews(articles(1));
    QVariantList rows = {article(31, "短文", "<h3>短文</h3><p>一段。</p>"),
                         article(32, "长文", QStringLiteral("<p>很长的一段文字。</p>").repeated(80))};
    // Comes after openNews because that helper scripts this code itself with three plain rows and
    // would overwrite the reply.
    api.script("Z002004", ok({{"list", rows}, {"page_count", 1}}));
    // A fresh news screen, so that every tab has these rows.
    closeAllScreens();
    auto again = std::make_shared<ArticleViewController>();
    opened = reportstest::open(again);
    ASSERT_TRUE(waitUntil([&] { return again->vc3->TArray.size() == 2; }));
    // The third tab's page, chosen by its button.
    tap(again->slideSwitchView_->tabButton(2));
    // The third tab has index 2, so its page is in place at an offset of 640. Tapping a row before
    // that could hit the page sliding by.
    ASSERT_TRUE(waitUntil([&] { return again->slideSwitchView_->rootScrollView()->contentOffset().x() == 2 * 320; }));
    settle(Awaiting::ScreensOnly);
    // From here on the counts belong to the two article pages alone.
    api.clearReceived();
    ArticleShowViewController* shortPage = openArticle(*again->vc3, 0);
    ASSERT_TRUE(shortPage && shortPage->WebView);
    EXPECT_EQ(shortPage->title(), QStringLiteral("热点新闻"));
    EXPECT_FALSE(shortPage->haveList);
    ASSERT_TRUE(waitUntil([&] { return shortPage->WebView->plainText().contains("一段。"); }));
    // The view gets its height after the page has loaded, so the test waits until the outer
    // content equals that height plus 320.
    ASSERT_TRUE(waitUntil([&] { return shortPage->ScrollView->contentSize().height() == shortPage->WebView->frame().height() + 320; }));
    const double shortHeight = shortPage->WebView->frame().height();
    EXPECT_EQ(shortHeight, shortPage->WebView->contentHeight());
    // Back to the tab, so that the next row can be tapped and openArticle measures its depth from
    // the list again.
    opened.nav->popViewControllerAnimated(false);

    ArticleShowViewController* longPage = openArticle(*again->vc3, 1);
    ASSERT_TRUE(longPage && longPage->WebView);
    ASSERT_TRUE(waitUntil([&] { return longPage->WebView->plainText().contains("很长的一段文字"); }));
    // Waits for the height to follow the text; read too early, it could still be the height from
    // before loading.
    ASSERT_TRUE(waitUntil([&] { return longPage->WebView->frame().height() == longPage->WebView->contentHeight(); }));
    EXPECT_GT(longPage->WebView->frame().height(), shortHeight + 1000);
    // The page grows to its full height and leaves scrolling to the outer scroll view.
    EXPECT_FALSE(longPage->WebView->isScrollEnabled());
    // Neither article asked for related ones, which is what sets these tabs apart from the topics.
    EXPECT_EQ(api.count("Z002003"), 0);
}
