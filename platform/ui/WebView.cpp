/*
 * Fetches a page over HTTP, or takes its text directly, adjusts its style sheet and shows it in a
 * QTextBrowser. A load runs from start() through the HTTP reply to finished() and show(), while
 * loadHTMLString() goes to show() from the event loop. Each load takes a fresh number from load_,
 * and a reply carrying an older number is dropped, so stopping or replacing a load needs no
 * cancelling. While text is laid out, PageDocument asks for pictures, which fetchPicture() adds to
 * the document when they arrive. base_ is the address of the page on show, url_ the one asked for
 * last; they differ while a load is under way.
 */
#include "WebView.h"

#include "Application.h"
#include "net/HttpClient.h"

#include <QEvent>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>

#include <optional>

namespace ui {

namespace {

constexpr int kTimeoutMs = 15000;
// Applies to the page and to each of its pictures separately.
constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

// A host is required, so an address with a web scheme but nothing to connect to is refused.
bool isWeb(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return url.isValid() && (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

// Tries the charset of the Content-Type header, then what the page itself declares, then UTF-8. A
// charset name the converter does not know counts as none and falls through to the next step.
QString decodePage(const QByteArray& body, const QString& contentType)
{
    std::optional<QStringConverter::Encoding> enc;
    const int at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // Skips the 8 characters of "charset=" and stops at the next parameter: charset="utf-8";
        // x=1 gives utf-8 once the quotes are gone.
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

// A length of a page's style sheet in pixels; em counts in the given font size.
std::optional<double> pixels(const QString& value, double em)
{
    // Percentages, "auto" and the empty string do not match, so callers can pass a missing value
    // straight in and get nullopt.
    static const QRegularExpression length(QStringLiteral(R"(^([+-]?(?:\d+\.?\d*|\.\d+))(px|em|rem|pt)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = length.match(value.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const double n = m.captured(1).toDouble();
    const QString unit = m.captured(2).toLower();
    // A bare number is a length only when it is zero: "0" gives 0, "12" gives nothing.
    if (unit.isEmpty())
        return n == 0 ? std::optional<double>(0) : std::nullopt;
    if (unit == QLatin1String("px"))
        return n;
    // 12pt becomes 16 pixels.
    if (unit == QLatin1String("pt"))
        return n * 4 / 3;
    return n * em;
}

// The offsets count in the exact string given to rulesOf(); adaptStyle() uses them to edit that
// string in place.
struct Rule {
    QStringList selectors;
    QList<std::pair<QString, QString>> declarations;  // name (lower case), value
    qsizetype bodyStart = 0, bodyLength = 0;          // of the declarations in the sheet
};

QList<Rule> rulesOf(const QString& sheet)
{
    static const QRegularExpression rule(QStringLiteral(R"(([^{}]+)\{([^{}]*)\})"));
    QList<Rule> out;
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Rule r;
        // Lower case and single spaces let adaptStyle() compare selectors as plain strings: "H1,
        // BODY" gives "h1" and "body".
        for (const QString& sel : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            r.selectors << sel.simplified().toLower();
        for (const QString& decl : m.captured(2).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype colon = decl.indexOf(QLatin1Char(':'));
            // Only the first colon splits, so a value may hold colons of its own. A piece with no
            // colon, or with nothing before it, is dropped.
            if (colon > 0)
                r.declarations.append({decl.left(colon).trimmed().toLower(), decl.mid(colon + 1).trimmed()});
        }
        r.bodyStart = m.capturedStart(2);
        r.bodyLength = m.capturedLength(2);
        out << r;
    }
    return out;
}

// The last declaration of a name wins, as in CSS; a missing one gives an empty string.
QString valueOf(const Rule& r, const QString& name)
{
    QString v;
    for (const auto& [n, value] : r.declarations)
        if (n == name)
            v = value;
    return v;
}

// The rich-text engine knows a page's simple style sheet except for two things a phone's browser
// does: text-indent in em (it reads pixels only), and the body's margin and padding (it has a
// fixed document margin). The first is rewritten in pixels; the second is handed back for the
// document's margins.
struct PageStyle {
    QString html;
    // Margin and padding added together; unset when no body rule gives a usable one, and the
    // document then keeps its own margin.
    std::optional<QMarginsF> bodyBox;
};

// Copies the page piece by piece, putting each rewritten sheet in place of the old one. The body's
// font size, margin and padding carry over from one style block to the next, so later blocks
// override earlier ones.
PageStyle adaptStyle(const QString& html)
{
    // The lazy middle group ends at the first closing tag; a greedy one would swallow everything
    // between two style blocks.
    static const QRegularExpression styleBlock(QStringLiteral(R"((<style\b[^>]*>)(.*?)(</style\s*>))"),
                                               QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption);
    PageStyle out;
    double bodyFont = 16;
    std::optional<QMarginsF> margin, padding;
    // Reads the CSS shorthand of one to four lengths, where a missing side copies its opposite or
    // the top: "10px 5px" gives top and bottom 10, right and left 5. One unreadable part voids the
    // whole value.
    auto box = [&](const QString& value) -> std::optional<QMarginsF> {
        QList<double> v;
        for (const QString& part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto p = pixels(part, bodyFont);
            if (!p)
                return std::nullopt;
            v << *p;
        }
        if (v.isEmpty() || v.size() > 4)
            return std::nullopt;
        const double top = v[0], right = v.value(1, top), bottom = v.value(2, top), left = v.value(3, right);
        return QMarginsF(left, top, right, bottom);
    };
    qsizetype done = 0;
    for (auto it = styleBlock.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString sheet = m.captured(2);
        // Comments go first, since a brace or semicolon inside one would mislead rulesOf(). The
        // space keeps the words on either side apart, and all rule offsets count in this shortened
        // sheet.
        sheet.replace(comment, QStringLiteral(" "));
        const QList<Rule> rules = rulesOf(sheet);
        for (const Rule& r : rules) {
            // Only the plain selector counts; "body p" styles something else.
            if (!r.selectors.contains(QLatin1String("body")))
                continue;
            // Read before the margins because their em lengths count in it: with font-size 1.5em,
            // bodyFont is 24 and a margin of 1em is 24 pixels.
            if (const auto f = pixels(valueOf(r, QStringLiteral("font-size")), 16))
                bodyFont = *f;
            for (const char* side : {"margin", "padding"}) {
                std::optional<QMarginsF>& target = QLatin1String(side) == QLatin1String("margin") ? margin : padding;
                const QString name = QString::fromLatin1(side);
                // The shorthand goes in first and the single sides then adjust it: margin 10px
                // with margin-left 0 gives 10 on three sides and 0 on the left.
                if (const QString all = valueOf(r, name); !all.isEmpty())
                    target = box(all);
                const char* const sides[] = {"-top", "-right", "-bottom", "-left"};
                for (int i = 0; i < 4; ++i) {
                    const auto p = pixels(valueOf(r, name + QLatin1String(sides[i])), bodyFont);
                    if (!p)
                        continue;
                    QMarginsF b = target.value_or(QMarginsF());
                    if (i == 0) b.setTop(*p);
                    if (i == 1) b.setRight(*p);
                    if (i == 2) b.setBottom(*p);
                    if (i == 3) b.setLeft(*p);
                    target = b;
                }
            }
        }
        // Rewritten from the last rule back, so earlier offsets hold.
        for (auto r = rules.crbegin(); r != rules.crend(); ++r) {
            const QString indent = valueOf(*r, QStringLiteral("text-indent"));
            if (indent.isEmpty())
                continue;
            // An em of indent is the rule's own font size, or the body's if it sets none. With a
            // body of 16, font-size 1.5em makes 24, and an indent of 2em becomes 48px.
            const double em = pixels(valueOf(*r, QStringLiteral("font-size")), bodyFont).value_or(bodyFont);
            const auto p = pixels(indent, em);
            // An indent that cannot be read, such as a percentage, stays as written.
            if (!p)
                continue;
            QString body = sheet.mid(r->bodyStart, r->bodyLength);
            // The name must follow the start or a semicolon, which the replacement puts back; the
            // semicolon after the value is not part of the match.
            static const QRegularExpression declaration(QStringLiteral(R"((^|;)\s*text-indent\s*:[^;]*)"),
                                                        QRegularExpression::CaseInsensitiveOption);
            body.replace(declaration, QStringLiteral("\\1 text-indent: %1px").arg(*p));
            sheet.replace(r->bodyStart, r->bodyLength, body);
        }
        // Takes the untouched text up to and including the opening style tag, then the new sheet.
        // The closing tag is copied by the next round or by the tail after the loop.
        out.html += html.mid(done, m.capturedStart(2) - done) + sheet;
        done = m.capturedEnd(2);
    }
    out.html += html.mid(done);
    if (margin || padding) {
        // A browser's body keeps 8 pixels of margin unless the page says otherwise.
        const QMarginsF m = margin.value_or(QMarginsF(8, 8, 8, 8)), p = padding.value_or(QMarginsF());
        // The document's frame has a single margin, so both are added: padding 10px alone gives 8
        // + 10 = 18 on each side.
        out.bodyBox = m + p;
    }
    return out;
}

}  // namespace

// Resources of a page come only from the web, through our own fetch: never local files, which
// a plain text document would otherwise read for a "file:" or relative address.
class PageDocument : public QTextDocument {
public:
    // The document is a child of the browser, which is a child of the view, so a plain pointer to
    // the owner is enough.
    PageDocument(WebView* owner, QObject* parent) : QTextDocument(parent), owner_(owner) {}

protected:
    // Called when the document needs a resource it does not hold. It answers with nothing at once,
    // and a picture is added later by fetchPicture(). The base class is not called, as its loader
    // could read files.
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
    // The browser must not follow links itself; anchorClicked is still sent and leads to
    // tapLink().
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    // A phone's web view takes no keyboard focus: a tapped link would keep a dotted focus frame.
    browser_->setFocusPolicy(Qt::NoFocus);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setGeometry(0, 0, width(), height());
    browser_->viewport()->installEventFilter(this);
    browser_->installEventFilter(this);
    setBackgroundColor(Qt::white);
    QObject::connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { tapLink(link); });
}

WebView::~WebView()
{
    // Cleared first, so nothing during destruction can call the delegate.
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
    // Asked before anything changes, so a refusal leaves the current page, and a load under way,
    // untouched.
    if (delegate_ && !delegate_->shouldStartLoadWithRequest(this, url, WebViewNavigationType::Other))
        return;
    // Loading the same address again adds no entry to go back to.
    if (isWeb(url_) && url_ != url)
        back_.push_back(url_);
    start(url, WebViewNavigationType::Other);
}

// Common path of the loads by address. The callers have already asked the delegate and updated
// back_.
void WebView::start(const QUrl& url, WebViewNavigationType)
{
    stopLoading();
    url_ = url;
    const quint64 mine = ++load_;
    loading_ = true;
    QPointer<WebView> self(this);
    // Queued, so the delegate hears of the start only after the call that began the load has
    // returned.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->delegate_)
                self->delegate_->webViewDidStartLoad(self);
        },
        Qt::QueuedConnection);
    if (!isWeb(url)) {
        // Queued behind the start notice, so the delegate gets start before failure here too.
        QMetaObject::invokeMethod(
            this,
            [self, mine] {
                if (!self || mine != self->load_)
                    return;
                self->loading_ = false;
                if (self->delegate_)
                    self->delegate_->didFailLoadWithError(self, QStringLiteral("unsupported URL"));
            },
            Qt::QueuedConnection);
        return;
    }
    net::HttpRequest req;
    req.url = url;
    req.timeoutMs = kTimeoutMs;
    req.maxReplyBytes = kMaxPageBytes;
    req.headers = {{"User-Agent", "Mozilla/5.0 (Linux) LanyiWebView/1.0"}};
    // The reply may come after the view is gone or has moved on; the guarded pointer and the
    // number catch both.
    net::HttpClient::get(req, [self, mine](const net::HttpResponse& response) {
        if (self && mine == self->load_)
            self->finished(response);
    });
}

// The delegate is not asked for permission, and back_ and loading_ play no part. If another load
// or stopLoading() comes before the queued call runs, the text is never shown.
void WebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    stopLoading();
    url_ = baseURL;
    const quint64 mine = ++load_;
    QPointer<WebView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, html, baseURL, mine] {
            if (!self || mine != self->load_)
                return;
            if (self->delegate_)
                self->delegate_->webViewDidStartLoad(self);
            // The delegate may have destroyed the view in the call above.
            if (!self)
                return;
            self->show(html, baseURL);
            if (self->delegate_)
                self->delegate_->webViewDidFinishLoad(self);
        },
        Qt::QueuedConnection);
}

// The delegate hears neither finish nor failure of a load stopped this way.
void WebView::stopLoading()
{
    // The transfer ends on its own; its answer no longer reaches the page.
    ++load_;
    loading_ = false;
}

void WebView::reload()
{
    if (!isWeb(url_))
        return;
    if (delegate_ && !delegate_->shouldStartLoadWithRequest(this, url_, WebViewNavigationType::Reload))
        return;
    start(url_, WebViewNavigationType::Reload);
}

void WebView::goBack()
{
    if (back_.empty())
        return;
    // A copy, since pop_back() below destroys the entry. The entry goes only once the delegate
    // agrees, and start() is used so that the page being left is not pushed: from C with A and B
    // behind it, B loads and A remains.
    const QUrl previous = back_.back();
    if (delegate_ && !delegate_->shouldStartLoadWithRequest(this, previous, WebViewNavigationType::BackForward))
        return;
    back_.pop_back();
    start(previous, WebViewNavigationType::BackForward);
}

void WebView::finished(const net::HttpResponse& response)
{
    loading_ = false;
    // An answer from the server is a page, even an error page, as in a browser.
    if (!response.received) {
        if (delegate_)
            delegate_->didFailLoadWithError(this, response.error);
        return;
    }
    QString type;
    for (const auto& [name, value] : response.headers)
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            type = QString::fromLatin1(value);
    const QString text = decodePage(response.body, type);
    // Relative links count from the address the reply reports, if it has one; url_ keeps the
    // address asked for.
    const QUrl base = response.url.isValid() ? response.url : url_;
    // Escaping shows any tags as text, and the pre element keeps the line breaks.
    if (type.startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive))
        show(text.toHtmlEscaped().prepend(QLatin1String("<pre>")).append(QLatin1String("</pre>")), base);
    else
        show(text, base);
    // show() stored the wrapped form of a plain text; html() is to give the text as received.
    html_ = text;
    if (delegate_)
        delegate_->webViewDidFinishLoad(this);
}

void WebView::show(const QString& html, const QUrl& base)
{
    // base_ and pictures_ must be set before setHtml(), which can already ask for pictures through
    // loadResource().
    html_ = html;
    base_ = base;
    pictures_.clear();
    browser_->document()->clear();
    browser_->document()->setBaseUrl(base);
    const PageStyle style = adaptStyle(html);
    browser_->setHtml(style.html);
    // Done after setHtml(), which rebuilds the document and its root frame format.
    if (style.bodyBox) {
        QTextFrame* root = browser_->document()->rootFrame();
        QTextFrameFormat f = root->frameFormat();
        f.setLeftMargin(style.bodyBox->left());
        f.setTopMargin(style.bodyBox->top());
        f.setRightMargin(style.bodyBox->right());
        f.setBottomMargin(style.bodyBox->bottom());
        root->setFrameFormat(f);
    }
}

void WebView::fetchPicture(const QUrl& url)
{
    // The document may ask again for a picture it still lacks; without this set each request would
    // start another fetch. A failed picture is not retried until show() empties the set.
    if (pictures_.contains(url))
        return;
    pictures_.insert(url);
    net::HttpRequest req;
    req.url = url;
    req.timeoutMs = kTimeoutMs;
    req.maxReplyBytes = kMaxPageBytes;
    QPointer<WebView> self(this);
    QPointer<QTextDocument> doc = browser_->document();
    // The page's address is compared, not load_: stopping or starting a load changes the number
    // while this page is still on show and can use its pictures.
    const QUrl page = base_;
    net::HttpClient::get(req, [self, doc, page, url](const net::HttpResponse& response) {
        if (!self || !doc || page != self->base_ || !response.received || response.status != 200)
            return;
        QImage img;
        if (!img.loadFromData(response.body))
            return;
        // Stored under the resolved address, by which the document looks it up.
        doc->addResource(QTextDocument::ImageResource, url, img);
        // The picture's size was unknown until now, so the whole text is laid out again.
        doc->markContentsDirty(0, doc->characterCount());
    });
}

void WebView::tapLink(const QUrl& link)
{
    const QUrl target = base_.resolved(link);
    if (delegate_ && !delegate_->shouldStartLoadWithRequest(this, target, WebViewNavigationType::LinkClicked))
        return;
    // A link within the page on show only scrolls: no fetch, no entry in back_.
    if (!link.fragment().isEmpty() && target.adjusted(QUrl::RemoveFragment) == base_.adjusted(QUrl::RemoveFragment)) {
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    // Other targets, such as a telephone number, do nothing here; a delegate can act on them when
    // asked above.
    if (isWeb(target)) {
        if (isWeb(url_))
            back_.push_back(url_);
        start(target, WebViewNavigationType::LinkClicked);
    }
}

bool WebView::isOutsideLink(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    // These addresses have no host, so the number or mailbox in the path is checked instead.
    if (s == QLatin1String("tel") || s == QLatin1String("mailto"))
        return url.isValid() && !url.path().isEmpty();
    return isWeb(url);
}

bool WebView::openTappedLinkOutside(const QUrl& url, WebViewNavigationType type)
{
    if (type != WebViewNavigationType::LinkClicked)
        return true;
    if (isOutsideLink(url))
        Application::shared().openURL(url);
    return false;
}

// True only from start() until its answer or a stop; text given to loadHTMLString() never sets it.
bool WebView::isLoading() const { return loading_; }

QString WebView::plainText() const { return browser_->document()->toPlainText(); }

double WebView::contentHeight() const
{
    QTextDocument* doc = browser_->document();
    // Without a width the lines would not wrap and the height would come out too small.
    if (doc->textWidth() <= 0)
        doc->setTextWidth(browser_->viewport()->width());
    return doc->size().height();
}

void WebView::setOpaque(bool on)
{
    opaque_ = on;
    // The view, the browser's viewport and the browser's style each paint a background, so all
    // three must change together.
    setBackgroundColor(on ? QColor(Qt::white) : QColor(Qt::transparent));
    browser_->viewport()->setAutoFillBackground(on);
    browser_->setStyleSheet(on ? QString() : QStringLiteral("QTextBrowser { background: transparent; }"));
}

void WebView::setScrollEnabled(bool on)
{
    scrollEnabled_ = on;
    browser_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Back to the top, because with the wheel blocked a page left halfway down could not be moved
    // back.
    if (!on)
        browser_->verticalScrollBar()->setValue(0);
}

// A wheel over a page that cannot move goes on to the view that holds it.
bool WebView::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the event from the browser, and ignoring it makes Qt offer it to the
    // parent. The viewport's parent is the browser itself, so both need the filter.
    if (!scrollEnabled_ && (watched == browser_->viewport() || watched == browser_) && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return View::eventFilter(watched, event);
}

// Hiding the bar does not stop the wheel: eventFilter() goes by scrollEnabled_, which stays as it
// is.
void WebView::setShowsScrollIndicators(bool on)
{
    browser_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

}  // namespace ui
