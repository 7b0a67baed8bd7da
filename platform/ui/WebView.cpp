#include "WebView.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>

namespace ui {

namespace {

constexpr int kTimeoutMs = 15000;
constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

QNetworkAccessManager& manager()
{
    static auto* m = new QNetworkAccessManager();
    return *m;
}

bool isWeb(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return url.isValid() && (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest r(url);
    r.setTransferTimeout(kTimeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/5.0 (Linux) LanyiWebView/1.0"));
    return r;
}

QString decodePage(const QByteArray& body, const QString& contentType)
{
    std::optional<QStringConverter::Encoding> enc;
    const int at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString name = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        name.remove(QLatin1Char('"'));
        enc = QStringConverter::encodingForName(name.toLatin1().constData());
    }
    if (!enc)
        enc = QStringConverter::encodingForHtml(body);
    if (!enc)
        return QString::fromUtf8(body);
    QStringDecoder decoder(*enc);
    return decoder.decode(body);
}

}  // namespace

// Resources of a page come only from the web, through our own fetch: never local files, which
// a plain text document would otherwise read for a "file:" or relative address.
class PageDocument : public QTextDocument {
public:
    PageDocument(WebView* owner, QObject* parent) : QTextDocument(parent), owner_(owner) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource) {
            const QUrl url = owner_->base_.resolved(name);
            if (isWeb(url))
                owner_->fetchPicture(url);
        }
        return QVariant();
    }

private:
    WebView* owner_;
};

WebView::WebView(const Rect& frame, QWidget* parent) : View(frame, parent), browser_(new QTextBrowser(this))
{
    browser_->setDocument(new PageDocument(this, browser_));
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setGeometry(0, 0, width(), height());
    setBackgroundColor(Qt::white);
    QObject::connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { linkTapped(link); });
}

WebView::~WebView()
{
    delegate_ = nullptr;
    stopLoading();
}

void WebView::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    browser_->setGeometry(0, 0, width(), height());
}

void WebView::loadRequest(const QUrl& url)
{
    stopLoading();
    url_ = url;
    QPointer<WebView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->delegate_)
                self->delegate_->webViewDidStartLoad(self);
        },
        Qt::QueuedConnection);
    if (!isWeb(url)) {
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->delegate_)
                    self->delegate_->didFailLoadWithError(self, QStringLiteral("unsupported URL"));
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkReply* reply = manager().get(request(url));
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxPageBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    stopLoading();
    url_ = baseURL;
    QPointer<WebView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, html, baseURL] {
            if (!self)
                return;
            if (self->delegate_)
                self->delegate_->webViewDidStartLoad(self);
            if (!self)
                return;
            self->show(html, baseURL);
            if (self->delegate_)
                self->delegate_->webViewDidFinishLoad(self);
        },
        Qt::QueuedConnection);
}

void WebView::stopLoading()
{
    if (QNetworkReply* r = reply_) {
        reply_ = nullptr;
        r->disconnect(this);
        if (!r->isFinished())
            r->abort();
        r->deleteLater();
    }
}

void WebView::reload()
{
    if (isWeb(url_))
        loadRequest(url_);
}

void WebView::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != reply_)
        return;
    reply_ = nullptr;
    // An answer from the server is a page, even an error page, as in a browser.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || reply->error() == QNetworkReply::OperationCanceledError) {
        const QString error = reply->errorString();
        if (delegate_)
            delegate_->didFailLoadWithError(this, error);
        return;
    }
    const QByteArray body = reply->readAll();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QString text = decodePage(body, type);
    if (type.startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive))
        show(text.toHtmlEscaped().prepend(QLatin1String("<pre>")).append(QLatin1String("</pre>")), reply->url());
    else
        show(text, reply->url());
    html_ = text;
    if (delegate_)
        delegate_->webViewDidFinishLoad(this);
}

void WebView::show(const QString& html, const QUrl& base)
{
    html_ = html;
    base_ = base;
    pictures_.clear();
    browser_->document()->clear();
    browser_->document()->setBaseUrl(base);
    browser_->setHtml(html);
}

void WebView::fetchPicture(const QUrl& url)
{
    if (pictures_.contains(url))
        return;
    pictures_.insert(url);
    QNetworkReply* reply = manager().get(request(url));
    reply->setParent(this);  // goes with the view
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPageBytes)
            reply->abort();
    });
    QPointer<QTextDocument> doc = browser_->document();
    const QUrl page = base_;
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, url, doc, page] {
        reply->deleteLater();
        if (!doc || page != base_ || reply->error() != QNetworkReply::NoError)
            return;
        QImage img;
        if (!img.loadFromData(reply->readAll()))
            return;
        doc->addResource(QTextDocument::ImageResource, url, img);
        doc->markContentsDirty(0, doc->characterCount());
    });
}

void WebView::linkTapped(const QUrl& link)
{
    const QUrl target = base_.resolved(link);
    if (!link.fragment().isEmpty() && target.adjusted(QUrl::RemoveFragment) == base_.adjusted(QUrl::RemoveFragment)) {
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    if (isWeb(target))
        loadRequest(target);
}

bool WebView::isLoading() const { return !reply_.isNull(); }

QString WebView::plainText() const { return browser_->document()->toPlainText(); }

double WebView::contentHeight() const
{
    QTextDocument* doc = browser_->document();
    if (doc->textWidth() <= 0)
        doc->setTextWidth(browser_->viewport()->width());
    return doc->size().height();
}

void WebView::setOpaque(bool on)
{
    opaque_ = on;
    setBackgroundColor(on ? QColor(Qt::white) : QColor(Qt::transparent));
    browser_->viewport()->setAutoFillBackground(on);
    browser_->setStyleSheet(on ? QString() : QStringLiteral("QTextBrowser { background: transparent; }"));
}

void WebView::setShowsScrollIndicators(bool on)
{
    browser_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

}  // namespace ui
