#pragma once

#include "View.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

class QTextBrowser;

namespace net {
struct HttpResponse;
}

namespace ui {

class WebView;

// Why a page is about to load, as the delegate is told.
enum class WebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every load of an address; false keeps the page as it is.
    virtual bool shouldStartLoadWithRequest(WebView*, const QUrl&, WebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView*) {}
    virtual void webViewDidFinishLoad(WebView*) {}
    virtual void didFailLoadWithError(WebView*, const QString& /*error*/) {}
};

// The phone's web view, without a browser engine: a page is fetched with a plain HTTP GET through
// the app's HTTP client and shown as rich text. Page scripts never run; pictures of the page are
// fetched the same way and appear when they arrive. Each load tells the delegate start, then
// finish or fail. A tapped link is put to the delegate first; allowed web links load in place
// and can be gone back from.
class WebView : public View {
    Q_OBJECT
public:
    explicit WebView(const Rect& frame = Rect(), QWidget* parent = nullptr);
    ~WebView() override;

    // http and https only; anything else fails at once.
    void loadRequest(const QUrl& url);
    // Relative links and pictures of the text resolve against baseURL.
    void loadHTMLString(const QString& html, const QUrl& baseURL = QUrl());
    void stopLoading();
    void reload();
    bool canGoBack() const { return !back_.empty(); }
    void goBack();
    // A finger on a link of the page (relative to the page).
    void tapLink(const QUrl& link);

    // Links that may be handed to the system: web pages, telephone numbers and mail addresses.
    static bool isOutsideLink(const QUrl& url);
    // The link policy of pages whose links leave the app, for a delegate to answer with: a tapped
    // link that may be handed over opens through the application, none loads in place; every
    // other load goes on.
    static bool openTappedLinkOutside(const QUrl& url, WebViewNavigationType type);

    bool isLoading() const;
    QUrl url() const { return url_; }      // the page asked for last
    QString html() const { return html_; }  // the page's text as received
    QString plainText() const;              // what a person can read on it
    double contentHeight() const;           // of the laid-out page, in points

    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* d) { delegate_ = d; }

    // Looks: an opaque view paints its background; a transparent one lets the screen through.
    void setOpaque(bool on);
    bool isOpaque() const { return opaque_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }  // the text always reflows to the width
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setBounces(bool on) { bounces_ = on; }
    void setShowsScrollIndicators(bool on);
    // Off: the page never scrolls inside the view (its holder makes the view as tall as the page).
    void setScrollEnabled(bool on);
    bool isScrollEnabled() const { return scrollEnabled_; }

    QTextBrowser* textBrowser() const { return browser_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PageDocument;
    void show(const QString& html, const QUrl& base);
    void start(const QUrl& url, WebViewNavigationType type);
    void finished(const net::HttpResponse& response);
    void fetchPicture(const QUrl& url);

    QTextBrowser* browser_;
    WebViewDelegate* delegate_ = nullptr;
    quint64 load_ = 0;      // the load under way; answers to older ones are dropped
    bool loading_ = false;
    std::vector<QUrl> back_;
    QUrl url_;
    QUrl base_;
    QString html_;
    QSet<QUrl> pictures_;  // asked for on this page
    bool opaque_ = true;
    bool scalesPageToFit_ = false;
    bool bounces_ = true;
    bool scrollEnabled_ = true;
};

}  // namespace ui
