/*
 * Sends one call to the api server as a form post and passes the reply to a success or an error
 * handler. The overloads and setOKVPostNotice all end in the long setOKVPostDict, which moves to
 * the main thread, completes the parameters, turns them into JSON, shows the spinner and posts.
 * One completion serves synchronous and asynchronous calls: it saves the response, has
 * parseReplyBody read the body and ends in handleReply, where "R" 200 means success. Its closures
 * hold a shared pointer to the request, so the object must be owned by a shared_ptr. GetData and
 * responseDictionary read the saved response later.
 */
#include "OKVNetRequest.h"

#include "Tools/Categories.h"
#include "Tools/GeneralClass.h"
#include "core/Globals.h"
#include "core/Session.h"
#include "core/Settings.h"

#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "ui/Dispatch.h"
#include "ui/Recorder.h"
#include "ui/Spinner.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <cmath>

// Every api call's outcome: its code, "R", the HTTP status and why nothing came back. Never a
// body, a session or a key. QT_LOGGING_RULES="lanyi.api.debug=true" shows the calls that went well.
Q_LOGGING_CATEGORY(lcApi, "lanyi.api", QtInfoMsg)

namespace {

// Walks nested lists and maps, so one bad leaf rejects the whole value: a map with a list that
// holds a QByteArray gives false. ChangeIntoJSON asks this first, because Qt's own conversion
// would quietly turn such a leaf into text or null.
bool isJsonWritable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:  // a missing value goes out as null
    case QMetaType::Nullptr:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no NaN or infinity; Qt would write null in their place.
        return std::isfinite(value.toDouble());
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList:
        for (const QVariant& v : value.toList())
            if (!isJsonWritable(v))
                return false;
        return true;
    case QMetaType::QVariantMap:
        for (const QVariant& v : value.toMap())
            if (!isJsonWritable(v))
                return false;
        return true;
    case QMetaType::QVariantHash:
        for (const QVariant& v : value.toHash())
            if (!isJsonWritable(v))
                return false;
        return true;
    default:
        return false;
    }
}

// Smaller replies are read at once; larger ones on a background queue.
constexpr qsizetype kParseOnMainThreadBytes = 256 * 1024;

// After a transport failure: can the device reach the internet, and the api server?
void showNoReplyNotice(std::shared_ptr<OKVNetRequest> request, int notice)
{
    if (notice != 0 && notice != 1)
        return;  // nothing would be shown
    // The order matters: the answers below are read by position, 0 for the public host and 1 for
    // the server.
    const QStringList targets{Settings::probePublicHost(), Settings::probeServerHost()};
    net::Reachability::probe(targets, net::Reachability::kDefaultTimeoutMs,
                             [request = std::move(request), notice](const QList<bool>& reachable) {
                                 // value() gives false for a missing index, so a shorter result
                                 // counts as unreachable.
                                 const bool internet = reachable.value(0);
                                 const bool server = reachable.value(1);
                                 // Neither reachable blames the connection, internet alone means
                                 // maintenance. Once the server answers, even with the public host
                                 // silent, the last branch reports a plain transfer failure.
                                 if (!internet && !server)
                                     request->ShowNotice(QStringLiteral("网络断开"), QStringLiteral("请检查您的网络连接！"), 0, notice);
                                 else if (internet && !server)
                                     request->ShowNotice(QStringLiteral("系统提示"), QStringLiteral("系统正在维护中。。。"), 0, notice);
                                 else
                                     request->ShowNotice(QStringLiteral("提示"), QStringLiteral("数据传输失败！"), 0, notice);
                             });
}

}  // namespace

struct OKVNetRequest::Impl {
    QUrl url;
    QString requestData;  // the JSON text of the form field "requestData"
    net::HeaderList headers;
    net::HttpResponse response;
    // Written only by the overloads that take okv::Options; the long forms use whatever value it
    // has.
    bool rowsAsRead = false;

    // What GetData and the completion do, on a reply read already.
    void handleReply(OKVNetRequest& self, const std::optional<QVariantMap>& reply, int notice, const NetBlock& netBlock,
                     const NetError& netError)
    {
        // ReadInteger accepts the number 200 and the text "200" alike.
        if (reply && ReadInteger(reply->value(QStringLiteral("R"))) == 200) {
            if (netBlock)
                netBlock(*reply);
        } else {
            // The notice goes out before the error handler runs. An unreadable reply has no "I" to
            // show, so its text is empty.
            self.ShowNotice(QStringLiteral("提示"), reply ? StringForKey(*reply, QStringLiteral("I")) : QString(), 0, notice);
            // An unreadable reply passes an invalid QVariant, which ReadInteger turns into code 0.
            if (netError)
                netError(static_cast<int>(ReadInteger(reply ? reply->value(QStringLiteral("R")) : QVariant())), reply);
        }
        // Comes after the handlers, so the spinner stays up while they work.
        removeSpinner(self);
    }

    void removeSpinner(OKVNetRequest& self)
    {
        // spinnerView is a QPointer and turns null by itself if the spinner was destroyed
        // elsewhere.
        if (!self.spinnerView)
            return;
        self.spinnerView->stopAnimating();
        self.spinnerView->hide();
        self.spinnerView->deleteLater();
        // deleteLater leaves the object alive until the event loop gets to it, so the pointer is
        // cleared here; a second call then finds nothing to do.
        self.spinnerView = nullptr;
    }
};

OKVNetRequest::OKVNetRequest(const QUrl& url) : d(std::make_unique<Impl>()) { d->url = url; }

OKVNetRequest::~OKVNetRequest()
{
    // Covers a request that is dropped while its spinner is still up. The deletion is left to the
    // event loop of the spinner's thread.
    if (spinnerView)
        spinnerView->deleteLater();
}

std::shared_ptr<OKVNetRequest> OKVNetRequest::requestWithURL(const QUrl& url)
{
    // make_shared cannot reach the private constructor, hence the plain new. The shared_ptr is
    // what makes shared_from_this work later.
    return std::shared_ptr<OKVNetRequest>(new OKVNetRequest(url));
}

std::shared_ptr<OKVNetRequest> OKVNetRequest::initWithURL(const QUrl& url, const QVariantList& KeysAndObjects)
{
    auto request = requestWithURL(url);
    // With five items, i = 0 and i = 1 insert the pairs (0, 1) and (2, 3); i = 2 gives 5 < 5 and
    // stops, so item 4 is not used.
    for (qsizetype i = 0; 2 * i + 1 < KeysAndObjects.size(); ++i)
        request->postDictionary.insert(KeysAndObjects[2 * i].toString(), KeysAndObjects[2 * i + 1]);
    return request;
}

void OKVNetRequest::setOKVPostDict(const QVariantMap& dict, const QString& ShowLabel, int SetNotice, int SetNetWork,
                                   int SetProcess, int SetEncrypt, int SetCache, NetBlock netBlock, NetError netError)
{
    // A request is never started with an unknown mode, so it shows nothing either (a spinner
    // would otherwise stay for good).
    if (SetNetWork < 0 || SetNetWork > 3)
        return;
    const bool synchronous = SetNetWork <= 1;

    // Screens that work on a background queue still get their spinner and handlers on the main thread.
    if (!ui::isMainThread()) {
        // Keeps the request alive until the queued call has run. The arguments are captured by
        // value, since an asynchronous caller may have returned by then.
        auto self = shared_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] { self->setOKVPostDict(dict, ShowLabel, SetNotice, SetNetWork, SetProcess, SetEncrypt, SetCache, netBlock, netError); },
            synchronous ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
        // The whole call is repeated on the main thread with the same arguments. A synchronous
        // caller blocks in invokeMethod until it ends, so the main thread must not be waiting for
        // that caller.
        return;
    }

    QVariantMap body = dict;
    // Inserted after the caller's parameters, so an envelope value replaces a caller's value of
    // the same key.
    for (const auto& [key, value] : Envelope::head())
        body.insert(key, value);
    // Set last, so "D" goes out empty whatever the caller or the envelope put there.
    body.insert(QStringLiteral("D"), QStringLiteral(""));

    d->headers = {{QByteArrayLiteral("K"), Settings::clientKey().toUtf8()}};
    const std::optional<QString> json = ChangeIntoJSON(body);
    // Empty when the parameters cannot be written as JSON; the test of json further down stops
    // such a call before it is posted.
    d->requestData = json.value_or(QString());

    // A style outside the range, such as okv::NoSpinner (11), shows none. From here on each way
    // out has to take the spinner down again.
    if (SetProcess >= 0 && SetProcess < ui::Spinner::kStyleCount)
        ShowWq(SetProcess);

    auto self = shared_from_this();
    // Runs once the reply is handled; `then` ends a synchronous wait.
    const QString code = dict.value(QStringLiteral("TX")).toString().left(32);
    // Shared by both modes. It calls `then` last on every path, because a synchronous caller's
    // event loop runs until that call.
    auto completed = [self, netBlock, netError, SetNotice, code](const net::HttpResponse& response, std::function<void()> then) {
        // Saved before any handler runs, so a handler can already use GetData or
        // responseDictionary.
        self->d->response = response;
        if (!response.received) {
            qCWarning(lcApi).noquote() << code << "no reply:" << (response.tooLarge ? QStringLiteral("reply too large") : response.error);
            // Here the handler comes before the notice, the reverse of handleReply.
            if (netError)
                netError(1, std::nullopt);
            self->d->removeSpinner(*self);
            if (response.tooLarge)
                self->ShowNotice(QStringLiteral("提示"), QStringLiteral("返回的数据过多，无法显示！"), 0, SetNotice);
            else
                showNoReplyNotice(self, SetNotice);
            if (then)
                then();
            return;
        }
        // Captures everything by value, since for a large body it runs after the completion has
        // returned.
        auto handle = [self, netBlock, netError, SetNotice, then, code, status = response.status](const std::optional<QVariantMap>& reply) {
            if (!reply)
                qCInfo(lcApi).noquote() << code << "HTTP" << status << "reply unreadable";
            else if (const qint64 r = ReadInteger(reply->value(QStringLiteral("R"))); r != 200)
                qCInfo(lcApi).noquote() << code << "HTTP" << status << "R" << r;
            else
                qCDebug(lcApi).noquote() << code << "HTTP" << status << "R" << r;
            self->d->handleReply(*self, reply, SetNotice, netBlock, netError);
            if (then)
                then();
        };
        const bool rowsAsRead = self->d->rowsAsRead;
        // A body of 262,143 bytes is read here and now; one of 262,144 already goes to the
        // background queue.
        if (response.body.size() < kParseOnMainThreadBytes) {
            handle(parseReplyBody(response.body, rowsAsRead));
            return;
        }
        // A list of thousands of rows takes a while to read; the screen keeps drawing meanwhile.
        ui::dispatchBackground([body = response.body, handle, rowsAsRead] {
            // Only the parsing happens here; handlers and spinner belong to the main thread. The
            // shared_ptr lets the closure be copied without copying the result.
            auto reply = std::make_shared<std::optional<QVariantMap>>(parseReplyBody(body, rowsAsRead));
            ui::dispatchMain([handle, reply] { handle(*reply); });
        });
    };

    if (!json) {
        // Nothing that could be sent: fail as a request that got no answer, without asking the
        // network why.
        auto failed = [self, netError, SetNotice] {
            if (netError)
                netError(1, std::nullopt);
            self->d->removeSpinner(*self);
            self->ShowNotice(QStringLiteral("提示"), QStringLiteral("数据传输失败！"), 0, SetNotice);
        };
        // A synchronous caller expects its handler to have run on return; an asynchronous one gets
        // the failure through the main queue.
        if (synchronous)
            failed();
        else
            ui::dispatchMain(failed);
        return;
    }

    net::HttpRequest request;
    request.url = d->url;
    request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");
    request.headers = d->headers;
    request.body = net::HttpClient::formBody({{QStringLiteral("requestData"), d->requestData}});
    request.maxReplyBytes = Settings::maxReplyBytes();
    request.timeoutMs = Settings::requestTimeoutMs();

    if (!synchronous) {
        // The empty function is why the completion tests `then` before calling it.
        net::HttpClient::post(request, [completed](const net::HttpResponse& response) { completed(response, {}); });
        return;
    }
    // Synchronous: the handler has run when this returns; the screen takes no input meanwhile.
    QEventLoop loop;
    // quit() has no effect on a loop that is not running yet. If the completion ran inside post(),
    // exec() would wait for a quit that had already passed, so the flag skips it.
    bool ended = false;
    // loop and ended are captured by reference, which holds because this frame stays until `then`
    // has run.
    net::HttpClient::post(request, [&, completed](const net::HttpResponse& response) {
        completed(response, [&] {
            ended = true;
            loop.quit();
        });
    });
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void OKVNetRequest::setOKVPostDict(const QVariantMap& dict, const okv::Options& options, NetBlock netBlock,
                                   NetError netError)
{
    // Stored in the request because the long form has no parameter for it; the completion reads it
    // when the reply arrives.
    d->rowsAsRead = options.rowsAsRead;
    setOKVPostDict(dict, QString(), options.notice, options.network, options.process, okv::NoEncrypt, okv::NoCache,
                   std::move(netBlock), std::move(netError));
}

std::shared_ptr<OKVNetRequest> OKVNetRequest::request() { return requestWithURL(QUrl(Settings::apiUrl())); }

void OKVNetRequest::setOKVPostNotice(int SetNotice, int SetNetWork, int SetProcess, int SetEncrypt, int SetCache,
                                     NetBlock netBlock, NetError netError, const QVariantList& NetItems)
{
    Q_UNUSED(NetItems);
    // Sends the pairs collected by initWithURL, or whatever was put into postDictionary since.
    setOKVPostDict(postDictionary, QString(), SetNotice, SetNetWork, SetProcess, SetEncrypt, SetCache,
                   std::move(netBlock), std::move(netError));
}

void OKVNetRequest::setOKVPostNotice(const okv::Options& options, NetBlock netBlock, NetError netError,
                                     const QVariantList& NetItems)
{
    d->rowsAsRead = options.rowsAsRead;
    setOKVPostNotice(options.notice, options.network, options.process, okv::NoEncrypt, okv::NoCache,
                     std::move(netBlock), std::move(netError), NetItems);
}

// Works on the response saved by the completion, so it is of use only after the reply has come.
// Any "R" but 200 shows the reply's "I" as a notice and returns nothing.
std::optional<QVariantMap> OKVNetRequest::GetData(int notice, const QString& apiName)
{
    Q_UNUSED(apiName);
    const std::optional<QVariantMap> reply = responseDictionary();
    if (reply && ReadInteger(reply->value(QStringLiteral("R"))) == 200)
        return responseDictionary();
    ShowNotice(QStringLiteral("提示"), reply ? StringForKey(*reply, QStringLiteral("I")) : QString(), 0, notice);
    return std::nullopt;
}

std::optional<QString> OKVNetRequest::ChangeIntoJSON(const QVariantMap& dict)
{
    if (!isJsonWritable(dict))
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dict)).toJson(QJsonDocument::Indented));
}

// Parses the saved body anew at each call and leaves rowsAsRead at false, so the rows come back as
// maps even for a list screen.
std::optional<QVariantMap> OKVNetRequest::responseDictionary() const
{
    // The HTTP client has inflated a compressed body already.
    return parseReplyBody(d->response.body);
}

// Touches no request state, which lets the completion call it from the background queue.
std::optional<QVariantMap> OKVNetRequest::parseReplyBody(const QByteArray& body, bool rowsAsRead)
{
    if (body.isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A parse error gives a null document, so broken JSON and a top-level array both end here.
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue list = object.value(QLatin1String("list"));
    // The plain conversion turns every nested object into a map. It also serves when "list" is
    // missing or is no array.
    if (!rowsAsRead || !list.isArray())
        return object.toVariantMap();
    QVariantMap reply;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != QLatin1String("list"))
            reply.insert(it.key(), it.value().toVariant());
    // Each row shares the parsed object instead of becoming a map of its own.
    const QJsonArray array = list.toArray();
    QVariantList rows;
    rows.reserve(array.size());
    // Rows that are not objects, such as numbers or texts, are converted as usual.
    for (const QJsonValue& row : array)
        rows.append(row.isObject() ? QVariant::fromValue(row.toObject()) : row.toVariant());
    reply.insert(QStringLiteral("list"), rows);
    return reply;
}

void OKVNetRequest::ShowWq(int style)
{
    ui::Window* window = ui::Window::key();
    if (!window)
        return;  // nothing to put it on (no screen yet)
    // A request has at most one spinner; without this, a second call would lose track of the first
    // one.
    d->removeSpinner(*this);
    auto* spinner = new ui::Spinner(style, Qt::red);
    spinner->setCenter(ui::Point(window->width() / 2.0, window->height() / 2.0));
    window->addOverlay(spinner);
    spinner->startAnimating();
    spinnerView = spinner;
    if (auto* r = ui::Recorder::active())
        ++r->spinnersShown;
}

void OKVNetRequest::ShowNotice(const QString& title, const QString& setContent, int setResult, int setType)
{
    GeneralClass::ShowNotice(title, setContent, setResult, setType);
}

void OKVNetRequest::ShowVrk(const QString& title, const QString& message, int setType)
{
    GeneralClass::ShowVrk(title, message, setType);
}
