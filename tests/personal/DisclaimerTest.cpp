// The disclaimer page and the web view under it, against a loopback web server.
#include "app/DisclaimerController.h"
#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Label.h"
#include "ui/Spinner.h"
#include "ui/WebView.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace testsupport;

namespace {

// Checks a page screen, and the web view it is built on, against an HTTP server running on a
// thread of the test process. The screen tests set LANYI_WEB_HOST before opening the screen, then
// wait for what the spinner, label and web view show. The server notes each request before
// answering it, so a test can also check what was asked for. Handlers run off the test's thread,
// which is why the reply delay is atomic and the list of paths sits behind a mutex. The last two
// tests drive ui::WebView directly and count its delegate calls.
const char* kPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>免责声明</title>
<style>h1 { color: #003f98; }</style>
<script>document.write("脚本运行了");</script></head>
<body><h1>服务条款与免责声明</h1><p>本客户端提供的信息仅供参考。</p>
<p><img src="/pic.png" width="20" height="20"> <a href="/second.htm">下一页</a></p></body></html>)";

// A loopback web server: pages by path, each reply optionally held back.
class PageServer {
public:
    // Binds before the thread starts, so port_ is already set when a test calls base().
    PageServer()
    {
        // One request per connection, so no idle connection keeps a worker busy while the server
        // is being stopped.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The inner block ends the lock before the delay below; otherwise paths() would
                // block for as long as a reply is held back.
                std::lock_guard lock(mutex_);
                // A request for /hospitalDisclaimer.htm with hospitalId=626 is stored as
                // "/hospitalDisclaimer.htm?hospitalId=626"; without parameters the bare path is
                // stored, with no question mark.
                paths_.push_back(req.path + (req.params.empty() ? "" : "?" + query(req)));
            }
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            if (req.path == "/hospitalDisclaimer.htm") {
                res.set_content(kPage, "text/html; charset=utf-8");
            } else if (req.path == "/second.htm") {
                // The type names no charset here, unlike the first page, so reading this Chinese
                // text back also covers a reply without one.
                res.set_content("<p>第二页</p>", "text/html");
            } else if (req.path == "/pic.png") {
                const QByteArray png = ui::Image::withColor(Qt::red, ui::Size(4, 4)).pngData();
                res.set_content(png.toStdString(), "image/png");
            } else {
                res.status = 404;
                res.set_content("<h1>404</h1>", "text/html");
            }
        });
        // The system picks a free port, so test runs side by side do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The other thread turns this true; waiting for it means that the first request, and the
        // destructor's stop(), meet a running server.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PageServer()
    {
        // stop() has to come first: the thread sits in listen_after_bind() until then, and join()
        // alone would never return.
        server_.stop();
        thread_.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    std::vector<std::string> paths() const
    {
        // The copy is made under the lock, because a handler may append while the caller is still
        // reading.
        std::lock_guard lock(mutex_);
        return paths_;
    }
    std::atomic<int> delayMs{0};

private:
    // Joins the parsed parameters as k=v pairs. The first gets no "&" because q is still empty:
    // a=1 and b=2 give "a=1&b=2". Values are not escaped again.
    static std::string query(const httplib::Request& req)
    {
        std::string q;
        for (const auto& [k, v] : req.params)
            q += (q.empty() ? "" : "&") + k + "=" + v;
        return q;
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

// Each test gets its own server. It is declared before the screen, so it is destroyed after the
// fixture has let go of the screen.
class DisclaimerTest : public ::testing::Test {
protected:
    PageServer pages;
    std::shared_ptr<DisclaimerController> screen;

    // Set LANYI_WEB_HOST before calling this. The plain controller underneath gives the screen
    // something to be popped back to.
    std::shared_ptr<ui::NavigationController> open()
    {
        auto nav = showScreen(std::make_shared<ui::ViewController>());
        screen = std::make_shared<DisclaimerController>();
        nav->pushViewController(screen, false);
        return nav;
    }
};

TEST_F(DisclaimerTest, LoadsTheHospitalsPageWithASpinnerMeanwhile)
{
    ScopedEnv host("LANYI_WEB_HOST", pages.base().toUtf8());
    // Holds the reply back so that the spinner can be caught turning; it must be set before open()
    // sends the request.
    pages.delayMs = 300;
    open();
    EXPECT_EQ(screen->title(), QStringLiteral("免责声明"));
    ASSERT_TRUE(waitUntil([&] { return screen->round->isAnimating() && isShown(screen->round); }));
    ASSERT_TRUE(waitUntil([&] { return !screen->webView->isLoading(); }));
    settle();
    EXPECT_FALSE(screen->round->isAnimating());
    EXPECT_FALSE(isShown(screen->round));
    // front() on an empty vector is undefined, so the test stops here if nothing was requested.
    ASSERT_FALSE(pages.paths().empty());
    EXPECT_EQ(pages.paths().front(), "/hospitalDisclaimer.htm?hospitalId=626");
    EXPECT_EQ(screen->webView->url(), QUrl(pages.base() + "/hospitalDisclaimer.htm?hospitalId=626"));
    EXPECT_TRUE(screen->webView->plainText().contains(QStringLiteral("本客户端提供的信息仅供参考。")));
    // The script in kPage contains this text, so its absence shows both that the script did not
    // run and that its source was not displayed as text.
    EXPECT_FALSE(screen->webView->plainText().contains(QStringLiteral("脚本运行了")));
    EXPECT_EQ(screen->label->alpha(), 0.0);
    EXPECT_EQ(screen->webView->frame(), ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64));
    grab(window(), QStringLiteral("disclaimer_loaded"));
}

TEST_F(DisclaimerTest, UnreachableHostShowsTheFadingFailureNotice)
{
    ScopedEnv host("LANYI_WEB_HOST", ("http://" + LoopbackApi::refusedHostPort()).toUtf8());
    open();
    // Shown at once, then fading out over 2 seconds.
    ASSERT_TRUE(waitUntil([&] { return screen->label->alpha() > 0.9; }));
    EXPECT_FALSE(screen->round->isAnimating());
    EXPECT_EQ(screen->label->text(), QStringLiteral("加载失败..."));
    grab(window(), QStringLiteral("disclaimer_failed"));
    // It fades: seen between shown and gone on its way out.
    bool fading = false;
    // The condition is polled, and fading remembers any value strictly between 0 and 1. Samples of
    // 1.0, 0.4 and 0.0 set it; a jump from 1.0 to 0.0 would end the wait with it still false. The
    // limit is far longer than the fade.
    EXPECT_TRUE(waitUntil([&] {
        const double alpha = screen->label->alpha();
        fading = fading || (alpha > 0.0 && alpha < 1.0);
        return alpha == 0.0;
    }, 10000));
    EXPECT_TRUE(fading);
    EXPECT_EQ(screen->label->frame().size(), ui::Size(100, 30));
    EXPECT_EQ(screen->label->center(), ui::Rect(0, 0, 320, ui::Window::screenHeight() - 64).center());
}

TEST_F(DisclaimerTest, LeavingWhileLoadingIsSafe)
{
    ScopedEnv host("LANYI_WEB_HOST", pages.base().toUtf8());
    // The reply must still be outstanding when the screen is popped, or the test would cover an
    // ordinary exit.
    pages.delayMs = 300;
    auto nav = open();
    settle(Awaiting::ScreensOnly);
    nav->popViewControllerAnimated(false);
    // The weak pointer is taken before the fixture drops its own reference. After the pop, a load
    // that kept the screen alive would show as gone not having expired.
    std::weak_ptr<DisclaimerController> gone = screen;
    screen.reset();
    settle();
    EXPECT_TRUE(gone.expired());
}

// The web view itself: a delegate that counts what it hears.
struct Listener : ui::WebViewDelegate {
    // Totals over the whole test, not per load, so each wait names the next total.
    int started = 0, finished = 0, failed = 0;
    void webViewDidStartLoad(ui::WebView*) override { ++started; }
    void webViewDidFinishLoad(ui::WebView*) override { ++finished; }
    void didFailLoadWithError(ui::WebView*, const QString&) override { ++failed; }
};

TEST_F(DisclaimerTest, WebViewLoadsStringsFetchesPicturesAndFollowsLinks)
{
    ui::WebView web(ui::Rect(0, 0, 320, 400));
    Listener listener;
    web.setDelegate(&listener);
    web.QWidget::show();

    // The page comes from the string, but its "/pic.png" and "/second.htm" resolve against this
    // base and so lead to the test server.
    web.loadHTMLString(QString::fromUtf8(kPage), QUrl(pages.base() + "/hospitalDisclaimer.htm"));
    ASSERT_TRUE(waitUntil([&] { return listener.finished == 1; }));
    EXPECT_EQ(listener.started, 1);
    EXPECT_GT(web.contentHeight(), 40);
    // The picture comes from the page's server, relative to the base.
    ASSERT_TRUE(waitUntil([&] {
        // The finish count does not tell whether the picture has arrived, so the document is
        // polled until it holds one.
        return web.textBrowser()->document()->resource(QTextDocument::ImageResource, QUrl(pages.base() + "/pic.png")).isValid();
    }));

    tapLink(&web, QStringLiteral("/second.htm"));
    ASSERT_TRUE(waitUntil([&] { return listener.finished == 2; }));
    EXPECT_EQ(web.url(), QUrl(pages.base() + "/second.htm"));
    EXPECT_TRUE(web.plainText().contains(QStringLiteral("第二页")));

    // A server's error page is still a page; a scheme other than the web's is a failure.
    web.loadRequest(QUrl(pages.base() + "/missing.htm"));
    // The 404 reply raises the finish count to 3 and leaves failed at 0.
    ASSERT_TRUE(waitUntil([&] { return listener.finished == 3; }));
    web.loadRequest(QUrl(QStringLiteral("file:///etc/hostname")));
    ASSERT_TRUE(waitUntil([&] { return listener.failed == 1; }));
    // The string, the link, the missing page and the file address make four starts: three finished
    // and one failed, so the refused scheme is announced as started too.
    EXPECT_EQ(listener.started, 4);
}

TEST_F(DisclaimerTest, WebViewNeverReadsLocalFiles)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("local.png"));
    // A real picture must exist on disk; otherwise the checks below would pass merely because
    // there was nothing to read.
    ASSERT_TRUE(ui::Image::withColor(Qt::blue, ui::Size(4, 4)).qimage().save(picture));
    ui::WebView web(ui::Rect(0, 0, 320, 400));
    Listener listener;
    web.setDelegate(&listener);
    // Absolute and relative to a local base alike.
    web.loadHTMLString(QStringLiteral("<p>x<img src=\"%1\"><img src=\"local.png\"></p>").arg(QUrl::fromLocalFile(picture).toString()),
                       QUrl::fromLocalFile(dir.path() + QLatin1Char('/')));
    ASSERT_TRUE(waitUntil([&] { return listener.finished == 1; }));
    // Gives a picture fetch time to complete, so that the checks do not pass just by being early.
    settle();
    QTextDocument* doc = web.textBrowser()->document();
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("local.png"))).isValid());
}

}  // namespace
