/*
 * Serves an HTTP api on the loopback address, together with hospital pages, uploaded pictures and
 * static files. load() must succeed before start(): it fills the registry and installs the routes,
 * and start() then runs the listening loop in a thread of its own until stop(). An api call passes
 * through handleApi, which checks the key and the declared size before reading the body, and then
 * through run, which wraps the route's handler in a transaction. The handlers hold a plain pointer
 * to the one Impl, so it must outlive that thread.
 */
#include "SampleServer.h"

#include "ApiFamilies.h"
#include "GuardedHttpServer.h"
#include "Multipart.h"
#include "RequestReader.h"
#include "Uploads.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <semaphore>
#include <thread>

namespace lanyi::server {
namespace {

// A form body holds one envelope; an upload one picture besides.
constexpr qint64 MaxFormBody = 1024 * 1024;
// The 256 KiB beyond the picture leave room for the envelope and the part headers, so that a
// picture of the full permitted size can still arrive.
constexpr qint64 MaxUploadBody = Uploads::MaxPictureBytes + 256 * 1024;
// Bodies above this wait for one of a few slots, so that many large ones at once cannot fill
// the memory: at most BigBodySlots of them are held at a time.
constexpr qint64 BigBody = 64 * 1024;
constexpr std::ptrdiff_t BigBodySlots = 8;
constexpr int PicturesPerUpload = 1;
const char* const JsonType = "application/json; charset=utf-8";
const char* const HtmlType = "text/html; charset=utf-8";

QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string toStd(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string jsonText(const QJsonObject& o)
{
    const QByteArray b = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string errorPage(int status)
{
    const QString title = status == 404 ? QStringLiteral("页面不存在") : QStringLiteral("请求错误");
    // The two-argument arg() fills %1 and %2 in one pass and leaves %3 for the status, so 404
    // gives the title twice and then "(404)".
    return toStd(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                "<body><p>%2 (%3)</p></body></html>")
                     .arg(title, title)
                     .arg(status));
}

QJsonObject badFormat() { return fail(Result::BadRequest, QStringLiteral("请求数据格式错误")); }
QJsonObject badClient() { return fail(Result::BadClient, QStringLiteral("客户端校验失败")); }

QJsonObject tooLarge(bool upload)
{
    // The limit is shown in whole megabytes, as the division drops any remainder.
    return fail(Result::TooLarge, upload ? QStringLiteral("图片过大，请选择%1MB以内的图片").arg(Uploads::MaxPictureBytes / (1024 * 1024))
                                         : QStringLiteral("提交的内容过多，请删减后再试"));
}

// Request lines go to stderr in batches from a thread of their own, so that no handler
// waits on the terminal and the lines of parallel calls never interleave.
class LogWriter {
public:
    LogWriter() : thread_([this] { loop(); }) {}
    // The flag is set under the mutex, so the loop cannot miss it between testing its condition
    // and going to sleep. The join then waits until the last batch is written.
    ~LogWriter()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void write(const QByteArray& line)
    {
        std::lock_guard lock(mutex_);
        // The limit is tested before the append, so the last accepted line may run past it. After
        // that, whole lines are dropped until the loop takes the batch.
        if (pending_.size() < MaxPending)
            pending_ += line;
        // Below FlushAt nobody is woken; the timeout in loop() picks the lines up.
        if (pending_.size() >= FlushAt)
            wake_.notify_one();
    }

private:
    static constexpr qsizetype FlushAt = 64 * 1024;
    static constexpr qsizetype MaxPending = 16 * 1024 * 1024;  // a stalled terminal costs lines, not memory

    void loop()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The wait also ends after 100 ms with the condition still false, which is how a few
            // short lines reach the terminal without filling a batch.
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_ || pending_.size() >= FlushAt; });
            QByteArray out;
            // The swap empties the shared buffer in one short step, so callers of write() are held
            // up by it and not by the slow output below.
            out.swap(pending_);
            // Read under the same lock as the swap, so lines written before the stop are in this
            // final batch.
            const bool last = stopping_;
            lock.unlock();
            if (!out.isEmpty()) {
                std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stderr);
                std::fflush(stderr);
            }
            if (last)
                return;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    QByteArray pending_;
    bool stopping_ = false;
    // Declared last because members are built in order: the thread starts at once and uses the
    // mutex, the condition and the buffer above.
    std::thread thread_;
};

}  // namespace

struct SampleServer::Impl {
    // The options are moved into the context and the connection limits read back from there, so
    // context must stay declared before http.
    explicit Impl(ServerOptions options) : context(std::move(options)), http(context.options().connections) {}

    ServerContext context;
    ApiRegistry registry;
    GuardedHttpServer http;
    std::counting_semaphore<BigBodySlots> bigBodies{BigBodySlots};
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = -1;
    QString clientKey;
    bool loaded = false;
    // The writer is made at the first line that needs it, so a server with its own log callback
    // starts no log thread. The flag keeps parallel first calls from making two. Both members are
    // mutable because log() is const.
    mutable std::once_flag logWriterMade;
    mutable std::unique_ptr<LogWriter> logWriter;

    void log(const QString& line) const
    {
        const QString stamped = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line;
        // A callback runs directly on the thread that logs, so it must cope with parallel calls.
        if (context.options().log) {
            context.options().log(stamped);
            return;
        }
        std::call_once(logWriterMade, [this] { logWriter = std::make_unique<LogWriter>(); });
        logWriter->write((stamped + QLatin1Char('\n')).toUtf8());
    }

    // The scheme, host and port the client used, for URLs in replies. A Host header that is
    // not a plain host name or address is not echoed back.
    QString baseUrl(const httplib::Request& req) const
    {
        // "localhost:8080" and "[::1]:80" pass. A missing header, or one with a slash or a blank,
        // falls back to the loopback address and the bound port.
        static const QRegularExpression hostRe(QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
        const QString host = fromStd(req.get_header_value("Host"));
        if (hostRe.match(host).hasMatch())
            return QStringLiteral("http://") + host;
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    // Refusals go out with HTTP status 200 as well; the client reads the outcome from "R" in the
    // body. The code in tx is used for the log line alone.
    void reply(httplib::Response& res, const QString& tx, const QJsonObject& body)
    {
        res.status = 200;
        res.set_content(jsonText(body), JsonType);
        log(QStringLiteral("%1 %2").arg(tx.isEmpty() ? QStringLiteral("-") : tx).arg(body.value(QStringLiteral("R")).toInt()));
    }

    // A refusal before the body was read whole: the connection ends after it.
    void refuseUnread(httplib::Response& res, const QJsonObject& body)
    {
        // Part of the body may still be on its way. On a connection kept open, those bytes would
        // be taken for the start of the next request.
        GuardedHttpServer::closeAfterReply();
        res.set_header("Connection", "close");
        reply(res, QString(), body);
    }

    void handleApi(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
    {
        const QString uploadType = fromStd(req.get_header_value(multipart::kOriginalTypeHeader));
        const bool upload = !uploadType.isEmpty();
        const bool hasKey = req.has_header("K");
        // A wrong key is refused whatever the body; a missing one only a form may not lack.
        if ((hasKey && !Accounts::sameText(fromStd(req.get_header_value("K")), clientKey)) || (!hasKey && !upload)) {
            refuseUnread(res, badClient());
            return;
        }

        const qint64 cap = upload ? MaxUploadBody : MaxFormBody;
        bool lengthOk = true;
        // A missing length counts as 0, and the reading callback below then enforces the cap. Text
        // that is no number, or one too large for 64 bits, clears lengthOk and is answered as a
        // format error, not as too large.
        const qint64 declared = req.has_header("Content-Length")
            ? QByteArray::fromStdString(req.get_header_value("Content-Length")).toLongLong(&lengthOk)
            : 0;
        if (!lengthOk || declared < 0 || declared > cap) {
            refuseUnread(res, lengthOk && declared > cap ? tooLarge(upload) : badFormat());
            return;
        }
        // The slot is held until the reply, while the body and its pictures are in memory.
        const bool big = declared > BigBody;
        // A declared length of 65536 needs no slot, 65537 does. The wait is bounded by the request
        // deadline, after which the client is told that the server is busy.
        if (big && !bigBodies.try_acquire_for(context.options().connections.requestDeadline)) {
            refuseUnread(res, fail(Result::Busy, QStringLiteral("系统繁忙，请稍后再试")));
            return;
        }
        // The pointer owns the slot, not the semaphore: its deleter gives the slot back on every
        // way out of this function. For a small body it is null, and unique_ptr then skips the
        // deleter.
        const std::unique_ptr<std::counting_semaphore<BigBodySlots>, void (*)(std::counting_semaphore<BigBodySlots>*)> slot(
            big ? &bigBodies : nullptr, [](std::counting_semaphore<BigBodySlots>* s) { s->release(); });
        QByteArray body;
        body.reserve(static_cast<qsizetype>(declared));
        bool over = false;
        const bool read = reader([&body, &over, cap](const char* data, size_t length) {
            // The size is tested before the append, so the buffer never passes the cap. With
            // 1048000 bytes held and a form cap of 1048576, a chunk of 1000 is refused, and
            // returning false ends the reading.
            over = body.size() + static_cast<qint64>(length) > cap;
            if (!over)
                body.append(data, static_cast<qsizetype>(length));
            return !over;
        });
        if (!read) {
            // The cap comes first because the callback's own stop also shows up as a failed read.
            // What is left is a passed deadline or a broken body.
            if (over)
                refuseUnread(res, tooLarge(upload));
            else if (GuardedHttpServer::deadlinePassed())
                refuseUnread(res, fail(Result::BadRequest, QStringLiteral("请求超时")));
            else
                refuseUnread(res, badFormat());
            return;
        }
        reader::ApiBody parsed = reader::readApiBody(body, uploadType);
        // The raw body is let go before the handler runs, since the parsed parts are all that is
        // needed from here on.
        body = QByteArray();
        if (!parsed.envelope) {
            // The body was read whole, so this and the later refusals use reply() and need not end
            // the connection.
            reply(res, QString(), badFormat());
            return;
        }

        ApiCall call;
        call.body = *parsed.envelope;
        call.tx = textOf(call.body.value(QStringLiteral("TX"))).trimmed();
        call.baseUrl = baseUrl(req);
        call.client = fromStd(req.remote_addr);
        static const QRegularExpression codeRe(QStringLiteral("^[A-Za-z0-9]{1,32}$"));
        // Only 1 to 32 letters or digits reach the log as sent. Other text, such as a code with a
        // line break in it, is logged as "?". The route lookup still uses the code itself.
        const QString shownCode = codeRe.match(call.tx).hasMatch() ? call.tx : QStringLiteral("?");

        const ApiRoute* route = registry.find(call.tx);
        if (!route) {
            reply(res, shownCode, fail(Result::UnknownApi, QStringLiteral("不支持的接口")));
            return;
        }
        const bool uploadRoute = route->access == Access::Upload;
        // A multipart body got past the first check without a key, before its route was known. Now
        // that it is, only an upload route may go on without one.
        if (!hasKey && !uploadRoute) {
            reply(res, shownCode, badClient());
            return;
        }
        if (!parsed.attachments.empty() && !uploadRoute) {
            reply(res, shownCode, fail(Result::BadRequest, QStringLiteral("该接口不接受图片")));
            return;
        }
        // Empty parts count here too, so one picture beside an empty part is refused.
        if (parsed.attachments.size() > PicturesPerUpload) {
            reply(res, shownCode, fail(Result::BadRequest, QStringLiteral("每次只能上传一张图片")));
            return;
        }
        for (Attachment& a : parsed.attachments) {
            if (a.data.isEmpty())
                continue;  // the app sends an empty picture part when there is no picture
            if (!Uploads::pictureType(a.data)) {
                reply(res, shownCode, fail(Result::BadRequest, QStringLiteral("只能上传PNG或JPEG图片")));
                return;
            }
            // The cap on the whole body includes room for other parts, so the picture needs a
            // check of its own.
            if (a.data.size() > Uploads::MaxPictureBytes) {
                reply(res, shownCode, tooLarge(true));
                return;
            }
            const auto name = Uploads::newName(a.data);
            if (!name) {
                reply(res, shownCode, fail(Result::BadRequest, QStringLiteral("只能上传PNG或JPEG图片")));
                return;
            }
            // run() takes the file name back from the end of this URL, so the name must remain its
            // last path segment.
            a.url = call.baseUrl + QStringLiteral("/uploads/") + *name;
            call.attachments.push_back(std::move(a));
        }
        reply(res, shownCode, run(*route, call));
    }

    // The call in a transaction of its own: a writing call's changes (its pictures with them)
    // are kept only when it is accepted and the commit is on disk; anything else rolls back.
    QJsonObject run(const ApiRoute& route, ApiCall& call)
    {
        const QJsonObject busy = fail(Result::Internal, QStringLiteral("系统繁忙，请稍后再试"));
        try {
            // The session is settled before the transaction opens, so a call without a valid one
            // never reaches the handler.
            if (route.needsSession()) {
                const auto user = context.accounts().sessionUser(textOf(call.body.value(QStringLiteral("S"))), true);
                if (!user)
                    return fail(Result::NotSignedIn, QStringLiteral("登录已失效，请重新登录"));
                call.userId = *user;
            }
            // A picture has to be stored even if its route is not marked as writing, so it makes
            // the call a writing one.
            const bool writes = route.writes || !call.attachments.empty();
            Transaction transaction(context.db(), writes);
            QJsonObject answer = route.handler(call, context);
            // A handler may leave "R" out to mean success. It is filled in before the test below,
            // where a missing value would read as 0.
            if (!answer.contains(QStringLiteral("R")))
                answer.insert(QStringLiteral("R"), Result::Ok);
            if (answer.value(QStringLiteral("R")).toInt() != Result::Ok)
                return answer;
            // The pictures are stored only after the handler has accepted the call, and before the
            // commit, so one that fails leaves none of the call's changes behind.
            for (const Attachment& a : call.attachments) {
                if (!context.uploads().keep(a.url.section(QLatin1Char('/'), -1), a.data, call.userId))
                    return busy;
            }
            // A reading call has nothing to commit, and its transaction simply ends with the
            // scope.
            if (writes && !transaction.commit())
                return busy;
            return answer;
        } catch (const std::exception& e) {
            // The exception text goes to the log, cut to 300 characters, while the client gets the
            // general busy answer.
            log(QStringLiteral("%1 failed: %2").arg(call.tx.left(32), QString::fromUtf8(e.what()).left(300)));
            return busy;
        }
    }

    // Pages rendered for one hospital, "/hospitalXxx.htm?hospitalId=626", from data/pages/.
    void handleHospitalPage(const httplib::Request& req, httplib::Response& res)
    {
        // The route's pattern admits letters only, so the page name cannot carry a slash or dots
        // into the file path.
        const QString page = fromStd(req.matches[1]);
        const QString file = context.fixtures().path(QStringLiteral("pages/") + page + QStringLiteral(".htm"));
        QFile f(file);
        // Another hospital's id gets the same 404 as a missing page, and its file is not even
        // opened.
        if (fromStd(req.get_param_value("hospitalId")) != context.hospital().hospitalId() || !f.open(QIODevice::ReadOnly)) {
            res.status = 404;
            res.set_content(errorPage(404), HtmlType);
            return;
        }
        const QByteArray html = f.readAll();
        res.set_content(std::string(html.constData(), static_cast<size_t>(html.size())), HtmlType);
    }

    void handleUpload(const httplib::Request& req, httplib::Response& res)
    {
        // The pattern gives 32 hex digits and the extension separately; joined again, they form
        // the name under which the picture is looked up.
        const QString name = fromStd(req.matches[1]) + QLatin1Char('.') + fromStd(req.matches[2]);
        const auto picture = context.uploads().find(name);
        if (!picture) {
            res.status = 404;
            res.set_content(errorPage(404), HtmlType);
            return;
        }
        res.set_content(std::string(picture->constData(), static_cast<size_t>(picture->size())),
                        name.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg");
    }
};

SampleServer::SampleServer(ServerOptions options)
{
    if (options.dataDir.isEmpty())
        options.dataDir = defaultDataDir();
    // The key from the options comes first, then the environment variable, then the built-in one.
    // It is copied here because the options are moved away below.
    QString key = options.clientKey;
    if (key.isEmpty())
        key = qEnvironmentVariable("LANYI_CLIENT_KEY");
    if (key.isEmpty())
        key = builtInClientKey();
    d = std::make_unique<Impl>(std::move(options));
    d->clientKey = key;
}

// The listening thread must have ended before Impl is destroyed, as its handlers still point into
// it.
SampleServer::~SampleServer() { stop(); }

QString SampleServer::defaultDataDir() { return QStringLiteral(LANYI_SERVER_DATA_DIR); }

QString SampleServer::defaultStateDir() { return QStringLiteral(LANYI_SERVER_STATE_DIR); }

QString SampleServer::builtInClientKey() { return QStringLiteral("6A1F3C9E0B7D4E2A8C5F1D3B9E7A0C4D"); }

ApiRegistry& SampleServer::registry() { return d->registry; }

int SampleServer::port() const { return d->port; }

// Calling it again after a success does nothing and returns true. On failure it returns false,
// with the reason in error unless that is null, and start() keeps refusing.
bool SampleServer::load(QString* error)
{
    if (d->loaded)
        return true;
    try {
        d->context.load();
        registerAllFamilies(d->registry, d->context);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (!QDir(d->context.fixtures().wwwDir()).exists()) {
        if (error)
            *error = QStringLiteral("missing folder %1").arg(d->context.fixtures().wwwDir());
        return false;
    }

    Impl* impl = d.get();
    httplib::Server& http = impl->http;
    // The api endpoint bounds its bodies itself (with a reply the app can show); other
    // paths take no body worth keeping.
    http.set_payload_max_length(static_cast<size_t>(MaxUploadBody));
    // Uploads are read as plain bodies and split by our own reader (see Multipart.h).
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // This runs before the library reads the body. With the type replaced, the library leaves
        // the multipart body unsplit, and handleApi finds the real type, with its boundary, in the
        // extra header. Other requests pass unchanged.
        const std::string type = req.get_header_value("Content-Type");
        if (type.rfind("multipart/form-data", 0) == 0) {
            auto& headers = const_cast<httplib::Request&>(req).headers;  // the server's own request
            headers.erase("Content-Type");
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(multipart::kOriginalTypeHeader, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Post("/api/exec/1.htm", [impl](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& reader) { impl->handleApi(req, res, reader); });
    http.Get(R"(/(hospital[A-Za-z]+)\.htm)",
             [impl](const httplib::Request& req, httplib::Response& res) { impl->handleHospitalPage(req, res); });
    http.Get(R"(/uploads/([0-9a-f]{32})\.(png|jpg))",
             [impl](const httplib::Request& req, httplib::Response& res) { impl->handleUpload(req, res); });
    // Pictures and pages under www/; the library refuses paths that climb out of it.
    http.set_mount_point("/", toStd(impl->context.fixtures().wwwDir()));
    for (const char* ext : {"htm", "html"})
        http.set_file_extension_and_mimetype_mapping(ext, HtmlType);
    http.set_file_extension_and_mimetype_mapping("amr", "audio/amr");
    // Replies that already have a body, such as the 404 pages made by the handlers, are left
    // alone. This fills in those the library refuses by itself.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content(errorPage(res.status), HtmlType);
    });
    // Api calls log themselves (code and result); everything else by path, never by query.
    http.set_logger([impl](const httplib::Request& req, const httplib::Response& res) {
        if (req.path != "/api/exec/1.htm")
            impl->log(QStringLiteral("%1 %2 %3").arg(fromStd(req.method), fromStd(req.path)).arg(res.status));
    });
    // Set only once every route is in place, since start() relies on it.
    d->loaded = true;
    return true;
}

int SampleServer::start(int port)
{
    // A joinable thread means that the server was started and not yet stopped, so a second start
    // is refused and the first keeps its port.
    if (!d->loaded || d->thread.joinable())
        return -1;
    const std::string host = "127.0.0.1";
    // Port 0 lets the system choose a free port, and the return value tells which one it was.
    if (port == 0) {
        d->port = d->http.bind_to_any_port(host);
    } else {
        d->port = d->http.bind_to_port(host, port) ? port : -1;
    }
    if (d->port <= 0) {
        d->port = -1;
        return -1;
    }
    d->http.widenBacklog();
    // Cleared before the thread starts; clearing it later could wipe out the sign of a loop that
    // ended at once, and the wait below would never finish.
    d->listenEnded = false;
    d->thread = std::thread([impl = d.get()] {
        impl->http.listen_after_bind();
        impl->listenEnded = true;
    });
    // stop() only reaches a loop that is already running.
    while (!d->http.is_running() && !d->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop ended before it was seen running. The thread is joined so that a later start() is
    // not refused, and the caller gets -1.
    if (d->listenEnded) {
        d->thread.join();
        d->port = -1;
    }
    return d->port;
}

// Without a running thread this does nothing, so an explicit stop followed by the destructor's is
// harmless. Otherwise it returns only when the listening loop has ended.
void SampleServer::stop()
{
    if (!d->thread.joinable())
        return;
    d->http.stop();
    d->thread.join();
}

}  // namespace lanyi::server
