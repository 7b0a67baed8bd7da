// What the news, guideline and booklet pages rely on of the web view: no script, refused links,
// pictures against the base, a content height that follows the text, a page that does not
// scroll on its own, and the policy of pages whose links leave the app.
#include "WebContentTestSupport.h"

#include "ui/Recorder.h"
#include "ui/WebView.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTextBrowser>
#include <QTextDocument>

using namespace testsupport;
using namespace webcontenttest;

namespace {

// Counts the outcomes of loads. The running total of finished loads also tells which of several
// pages loaded in turn is now showing.
struct Loads : ui::WebViewDelegate {
    int finished = 0, failed = 0;
    void webViewDidFinishLoad(ui::WebView*) override { ++finished; }
    void didFailLoadWithError(ui::WebView*, const QString&) override { ++failed; }
};

}  // namespace

TEST(WebContentWebView, PagesFromTextHeightsAndRefusedLinks)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(sample.port);
    // Declared before the view so that the delegate is still there when the view is destroyed.
    Loads d;
    ui::WebView web(ui::Rect(0, 0, 320, 200));
    web.setDelegate(&d);
    web.setScrollEnabled(false);
    web.QWidget::show();

    // If the script ran, it would replace the whole body, so the text checks below would notice.
    // The base ends in a slash, so "pics/pill.svg" resolves to /articles/pics/pill.svg; without
    // the slash, "articles" itself would be replaced.
    web.loadHTMLString(QStringLiteral("<p>一段</p><script>document.body.innerHTML='脚本'</script><img src=\"pics/pill.svg\">"),
                       QUrl(host + "/articles/"));
    ASSERT_TRUE(waitUntil([&] { return d.finished == 1; }));
    EXPECT_EQ(web.plainText().trimmed().left(2), QStringLiteral("一段"));
    EXPECT_FALSE(web.plainText().contains(QStringLiteral("脚本")));
    const QUrl picture(host + "/articles/pics/pill.svg");
    ASSERT_TRUE(waitUntil([&] { return web.textBrowser()->document()->resource(QTextDocument::ImageResource, picture).isValid(); }));
    // Measured after the picture has come, so that a late arrival cannot change the height used
    // for comparison.
    const double shortHeight = web.contentHeight();

    // More text, a taller page; the view itself never scrolls.
    web.loadHTMLString(QStringLiteral("<p>很长的一段文字，用来撑高页面。</p>").repeated(40));
    ASSERT_TRUE(waitUntil([&] { return d.finished == 2; }));
    EXPECT_GT(web.contentHeight(), shortHeight + 500);
    // An angle delta of -360 is three wheel notches of 120 downwards. It goes to the viewport,
    // where a scroll area receives its wheel events.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(web.textBrowser()->viewport(), &wheel);
    EXPECT_EQ(web.textBrowser()->verticalScrollBar()->value(), 0);
    // The same wheel movement must scroll once scrolling is allowed. This shows that the zero
    // above came from the setting and not from a page too short to move or an event that went
    // astray.
    web.setScrollEnabled(true);
    QWheelEvent again(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(web.textBrowser()->viewport(), &again);
    EXPECT_GT(web.textBrowser()->verticalScrollBar()->value(), 0);
    web.setScrollEnabled(false);

    // Links that are no web pages never load, with or without a delegate that allows them.
    const QStringList links = {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,hi"};
    web.loadHTMLString(QStringLiteral("<p>很长的一段文字</p><p><a href=\"%1\">脚本</a> <a href=\"%2\">文件</a> <a href=\"%3\">数据</a></p>")
                           .arg(links[0], links[1], links[2]));
    ASSERT_TRUE(waitUntil([&] { return d.finished == 3; }));
    // Every link is tapped twice, first with the counting delegate and then with none, so the
    // refusal cannot depend on a delegate being set.
    for (ui::WebViewDelegate* delegate : {static_cast<ui::WebViewDelegate*>(&d), static_cast<ui::WebViewDelegate*>(nullptr)}) {
        web.setDelegate(delegate);
        for (const QString& link : links) {
            tapLink(&web, link);
            settle();
            // The old text must still be showing and no history entry may have been made; either
            // would betray a load.
            EXPECT_TRUE(web.plainText().contains(QStringLiteral("很长的一段文字"))) << link.toStdString();
            EXPECT_FALSE(web.canGoBack()) << link.toStdString();
        }
    }
    // A refused link is not reported as a failed load. Only the taps made while the delegate was
    // set can be counted here.
    EXPECT_EQ(d.failed, 0);
}

TEST(WebContentWebView, TappedLinksLeaveTheAppThroughTheApplication)
{
    struct Case {
        const char* url;
        bool handedOver;
    };
    // The return value is false for all six addresses, as a tapped link never loads in the view
    // itself. Only the recorder tells the three handed to the system from the three dropped.
    const std::vector<Case> cases = {
        {"https://www.nhc.gov.cn/", true}, {"tel:0571-86690000", true},  {"mailto:a@b.cn", true},
        {"javascript:alert(1)", false},    {"file:///etc/passwd", false}, {"lanyihospital://x", false},
    };
    // The recorder is shared and keeps its entries, so it is emptied before each case; otherwise
    // the count of one case would carry over into the next.
    auto& opened = ui::Recorder::instance().openedUrls;
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_FALSE(ui::WebView::openTappedLinkOutside(QUrl(QString::fromLatin1(c.url)), ui::WebViewNavigationType::LinkClicked)) << c.url;
        EXPECT_EQ(opened.size(), c.handedOver ? 1u : 0u) << c.url;
    }
    opened.clear();
    // Loads that no tap started are allowed to go on in the view, and nothing is handed out, even
    // for an address that a tap would send outside.
    for (auto type : {ui::WebViewNavigationType::Other, ui::WebViewNavigationType::BackForward, ui::WebViewNavigationType::Reload})
        EXPECT_TRUE(ui::WebView::openTappedLinkOutside(QUrl("https://www.nhc.gov.cn/"), type));
    EXPECT_TRUE(opened.empty());
}
