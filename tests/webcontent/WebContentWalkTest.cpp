// A person on the sample server: from the home screen's "健康资讯" to a topic with its related
// articles and to an article of another tab; a medication guideline; from "健康宣教" to a booklet.
#include "WebContentTestSupport.h"

#include "app/SquareUIMethodsController.h"
#include "encyclopedia/ArticleDetailController.h"
#include "encyclopedia/ArticleShowViewController.h"
#include "encyclopedia/ArticleViewController.h"
#include "encyclopedia/HandbookListController.h"
#include "encyclopedia/MedicinGuidelinesDetailController.h"
#include "encyclopedia/MedicineGuidelinesListController.h"
#include "encyclopedia/PropagandaAndEducationController.h"

#include "ui/ClassRegistry.h"

#include <QTextBrowser>
#include <QTextDocument>

using namespace testsupport;
using namespace webcontenttest;

namespace {

// Each test gets its own sample server and its own navigation stack, with the home screen at the
// bottom. The server is declared before the stack and so outlives it: TearDown closes the screens
// first, then the members go in reverse order.
class WebContentWalk : public ::testing::Test {
protected:
    SampleServerScope sample;
    std::shared_ptr<ui::NavigationController> nav;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests may use nav without
        // checking it for null.
        ASSERT_TRUE(sample.loaded);
        ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
        nav = showScreen(ui::classFromString(QStringLiteral("SquareUIMethodsController"))());
    }
    void TearDown() override { closeAllScreens(); }

    template <typename T>
    T* top()
    {
        // Gives null when the screen on top is of another class. The raw pointer does not keep the
        // controller alive, so it must not be used once that screen has been popped.
        return dynamic_cast<T*>(nav->topViewController().get());
    }
    template <typename T>
    T* pushedBy(const std::function<void()>& action)
    {
        // The depth is taken before the action, and exactly one more screen has to appear. A
        // timeout is only noted, because a function that returns a value cannot use ASSERT; the
        // old top screen is then looked at, which usually gives null, so callers check the result.
        const size_t depth = nav->viewControllers().size();
        action();
        EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == depth + 1; }));
        settle();  // the push has settled
        return top<T>();
    }
    void openModule(int tag)
    {
        // The ASSERT below leaves only this function. The caller goes on, and pushedBy then
        // reports that no screen came.
        auto* home = top<SquareUIMethodsController>();
        ASSERT_TRUE(home);
        // Only direct children of the content view count, so a button nested deeper with the same
        // tag is not tapped.
        for (auto* b : findAll<ui::Button>(home->MainView))
            if (b->parentWidget() == home->MainView->contentView() && b->tag() == tag)
                tap(b);
    }
    bool pictureIn(ui::WebView* web, const QString& path)
    {
        // The document keys its pictures by full address, so host, port and path must match
        // exactly what the page asked for. An invalid answer may just mean that the picture has
        // not arrived yet, so callers poll this through waitUntil.
        const QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(sample.port).arg(path));
        return web->textBrowser()->document()->resource(QTextDocument::ImageResource, url).isValid();
    }
};

}  // namespace

TEST_F(WebContentWalk, ReadsATopicAndAnArticleOfAnotherTab)
{
    auto* news = pushedBy<ArticleViewController>([&] { openModule(6); });
    ASSERT_TRUE(news);
    ArticleDetailController& topics = *news->vc1;
    // Two tabs load independently, and both have to be filled before the checks and the grab
    // below.
    ASSERT_TRUE(waitUntil([&] { return topics.TArray.size() == 20 && news->vc8->TArray.size() == 6; }));
    EXPECT_TRUE(topics.pager.footer && !topics.pager.footer->isHidden());  // 25 topics: a second page waits
    // Waiting for the first topic's picture keeps the grab from depending on how fast it loads.
    ASSERT_TRUE(waitUntil([&] { return !ui::ImageCache::cached(QUrl(topics.TArray.at(0).toMap().value("big_photo").toString())).isNull(); }));
    settle();
    grab(nav->view(), "webcontent_walk_news");

    // The second topic is a long one, with related articles below it.
    auto* topic = pushedBy<ArticleShowViewController>([&] { tapRow(topics.TableView, {0, 1}); });
    // A topic is expected in a TextView, whereas the article opened further down is expected in a
    // WebView.
    ASSERT_TRUE(topic && topic->TextView);
    EXPECT_TRUE(topic->TextView->text().contains(QStringLiteral("八、结语")));
    // The related articles are waited for separately from the text, and before the scroll below,
    // which depends on the full content height.
    ASSERT_TRUE(waitUntil([&] { return topic->ListArray.size() == 4; }));
    grab(nav->view(), "webcontent_walk_topic");
    // Content height less frame height is the offset that shows the last screenful: content 1500
    // high in a frame of 500 gives 1000.
    topic->ScrollView->setContentOffset(ui::Point(0, topic->ScrollView->contentSize().height() - topic->ScrollView->frame().height()), false);
    settle();
    grab(nav->view(), "webcontent_walk_topic_end");
    // Without an animation the stack is back at the news screen before pushedBy next reads its
    // depth. The topic pointer is not to be used from here on.
    nav->popViewControllerAnimated(false);

    // 饮食保健: its articles are web pages with a picture of the server.
    tap(news->slideSwitchView_->tabButton(3));
    // The tab has to finish sliding in before a row of its table is tapped. Button 3 goes with
    // vc4, as the buttons count from 0.
    settle();
    auto* article = pushedBy<ArticleShowViewController>([&] { tapRow(news->vc4->TableView, {0, 2}); });
    ASSERT_TRUE(article && article->WebView);
    // The text comes first and the picture is fetched after it, hence two separate waits before
    // the grab.
    ASSERT_TRUE(waitUntil([&] { return article->WebView->plainText().contains(QStringLiteral("营养专家建议")); }));
    ASSERT_TRUE(waitUntil([&] { return pictureIn(article->WebView, "/news/pics/84_0_big.svg"); }));
    settle();
    grab(nav->view(), "webcontent_walk_article");
}

TEST_F(WebContentWalk, ReadsAGuideline)
{
    // The list is created by its class name and held here by a shared pointer, so it can be used
    // directly without looking it up on the stack.
    auto list = std::dynamic_pointer_cast<MedicineGuidelinesListController>(ui::classFromString(QStringLiteral("MedicineGuidelinesListController"))());
    ASSERT_TRUE(list);
    list->setTitle(QStringLiteral("用药须知"));
    // The returned pointer is dropped because list is already at hand; the call still checks that
    // the stack grew by one.
    pushedBy<MedicineGuidelinesListController>([&] { nav->pushViewController(list, true); });
    // Nothing is scrolled before this, so all 120 rows have to arrive without the list being
    // moved. The wait also makes the at(50) below valid.
    ASSERT_TRUE(waitUntil([&] { return list->list_data_array.size() == 120; }));
    EXPECT_EQ(list->list_data_array.at(50).toMap().value("title").toString(), QStringLiteral("美托洛尔：不良反应与处理"));
    grab(nav->view(), "webcontent_walk_guidelines");
    auto* detail = pushedBy<MedicinGuidelinesDetailController>([&] { tapRow(list->TableList, {0, 0}); });
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->webView->plainText().contains(QStringLiteral("阿莫西林应按医嘱")); }));
    ASSERT_TRUE(waitUntil([&] { return pictureIn(detail->webView, "/articles/pics/pill.svg"); }));
    settle();
    grab(nav->view(), "webcontent_walk_guideline");
}

TEST_F(WebContentWalk, ReadsABooklet)
{
    auto* shelf = pushedBy<PropagandaAndEducationController>([&] { openModule(3); });
    ASSERT_TRUE(shelf);
    ASSERT_TRUE(waitUntil([&] { return shelf->ArrayCommon.size() == 5 && shelf->LabNothing; }));
    // Index 4 exists only once the wait above has seen five entries.
    ASSERT_TRUE(waitUntil([&] { return !ui::ImageCache::cached(QUrl(shelf->ArrayCommon.at(4).toMap().value("pic").toString())).isNull(); }));
    settle();
    grab(nav->view(), "webcontent_walk_shelf");
    ui::Button* second = nullptr;
    // The tag alone is not relied on: the width of 118 must match as well. Tags count from 0, so 1
    // is the second booklet.
    for (auto* b : findAll<ui::Button>(shelf->ScrollView))
        if (b->tag() == 1 && b->frame().width() == 118)
            second = b;
    ASSERT_TRUE(second);
    auto* booklet = pushedBy<HandbookListController>([&] { tap(second); });
    ASSERT_TRUE(booklet);
    EXPECT_EQ(booklet->title(), QStringLiteral("住院须知"));
    ASSERT_TRUE(waitUntil([&] { return booklet->webView->plainText().contains(QStringLiteral("请点击下面的章节阅读")); }));
    // Following a link inside the booklet changes the page in the same web view; no new screen is
    // pushed.
    tapLink(booklet->webView, "page3.htm");
    ASSERT_TRUE(waitUntil([&] { return booklet->webView->plainText().contains(QStringLiteral("每位患者限一名陪护人员")); }));
    ASSERT_TRUE(waitUntil([&] { return pictureIn(booklet->webView, "/handbook/covers/2.svg"); }));
    settle();
    grab(nav->view(), "webcontent_walk_booklet");
    // The left bar button steps back through the visited pages first. This tap returns from the
    // chapter to the contents, and only the next one leaves the booklet, which brings the stack
    // down to two screens, home and shelf.
    tap(booklet->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return booklet->webView->plainText().contains(QStringLiteral("请点击下面的章节阅读")); }));
    tap(booklet->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 2; }));
}
