// The web view on the sample server: loads, the link policy of its delegate, back history, the
// schemes it refuses, and pictures fetched over HTTP.
#include "GuideTestSupport.h"

#include "ui/WebView.h"

#include <QTextBrowser>
#include <QTextDocument>

using namespace testsupport;
using namespace guidetest;

namespace {

struct Pages : ui::WebViewDelegate {
    QStringList events;
    std::vector<std::pair<QUrl, ui::WebViewNavigationType>> asked;
    bool allowLinks = true;
    bool shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type) override
    {
        asked.emplace_back(url, type);
        return type != ui::WebViewNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidStartLoad(ui::WebView*) override { events << QStringLiteral("start"); }
    void webViewDidFinishLoad(ui::WebView*) override { events << QStringLiteral("finish"); }
    void didFailLoadWithError(ui::WebView*, const QString&) override { events << QStringLiteral("fail"); }
};

}  // namespace

TEST(WebView, LoadsFollowsLinksAndGoesBack)
{
    SampleServerScope sample;
    ASSERT_TRUE(sample.loaded);
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(sample.port);
    Pages d;
    ui::WebView web(ui::Rect(0, 0, 320, 400));
    web.setDelegate(&d);
    web.QWidget::show();

    web.loadRequest(QUrl(host + QStringLiteral("/hospitalDetail.htm?hospitalId=626")));
    ASSERT_TRUE(waitUntil([&] { return d.events.size() == 2; }));
    EXPECT_EQ(d.events, QStringList({"start", "finish"}));
    EXPECT_TRUE(web.plainText().contains(QStringLiteral("交通指南")));
    EXPECT_FALSE(web.canGoBack());
    // The page's picture comes over HTTP and lands in the page.
    const QUrl picture(host + QStringLiteral("/hospital/front.svg"));
    ASSERT_TRUE(waitUntil([&] { return web.textBrowser()->document()->resource(QTextDocument::ImageResource, picture).isValid(); }));

    // A link the delegate allows loads in place, and back returns. The hospital's page links to
    // no page of its own: the same address shown with such a link.
    const QUrl detail(host + QStringLiteral("/hospitalDetail.htm?hospitalId=626"));
    const QString disclaimer = QStringLiteral("/hospitalDisclaimer.htm?hospitalId=626");
    const QString linking = QStringLiteral("<p>交通指南</p><p><a href=\"%1\">下一页</a></p>").arg(disclaimer);
    web.loadHTMLString(linking, detail);
    ASSERT_TRUE(waitUntil([&] { return d.events.size() == 4; }));
    tapLink(&web, disclaimer);
    ASSERT_TRUE(waitUntil([&] { return web.plainText().contains(QStringLiteral("免责声明")); }));
    EXPECT_EQ(d.asked.back().second, ui::WebViewNavigationType::LinkClicked);
    EXPECT_EQ(d.asked.back().first, QUrl(host + QStringLiteral("/hospitalDisclaimer.htm?hospitalId=626")));
    ASSERT_TRUE(web.canGoBack());
    web.goBack();
    ASSERT_TRUE(waitUntil([&] { return web.plainText().contains(QStringLiteral("交通指南")); }));
    EXPECT_EQ(d.asked.back().second, ui::WebViewNavigationType::BackForward);
    EXPECT_FALSE(web.canGoBack());

    // A refused link leaves the page as it is.
    d.allowLinks = false;
    d.events.clear();
    web.loadHTMLString(linking, detail);
    ASSERT_TRUE(waitUntil([&] { return d.events.size() == 2; }));
    d.events.clear();
    tapLink(&web, disclaimer);
    settle();
    EXPECT_TRUE(d.events.isEmpty());
    EXPECT_TRUE(web.plainText().contains(QStringLiteral("交通指南")));

    // Only http and https load; pages from a string resolve against their base.
    for (const char* bad : {"file:///etc/hostname", "ftp://127.0.0.1/x", "javascript:alert(1)"}) {
        d.events.clear();
        web.loadRequest(QUrl(QString::fromLatin1(bad)));
        ASSERT_TRUE(waitUntil([&] { return d.events.size() == 2; })) << bad;
        EXPECT_EQ(d.events, QStringList({"start", "fail"})) << bad;
    }
    d.events.clear();
    web.loadHTMLString(QStringLiteral("<p>页面<img src=\"/hospital/front.svg\"><script>document.write('脚本')</script></p>"), QUrl(host + QStringLiteral("/")));
    ASSERT_TRUE(waitUntil([&] { return d.events.size() == 2; }));
    EXPECT_FALSE(web.plainText().contains(QStringLiteral("脚本")));  // scripts never run
    ASSERT_TRUE(waitUntil([&] { return web.textBrowser()->document()->resource(QTextDocument::ImageResource, picture).isValid(); }));
    EXPECT_GT(web.contentHeight(), 100);
}
