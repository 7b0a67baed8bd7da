#include "LoopbackApi.h"

#include "net/HttpClient.h"

#include "UploadText.h"

#include "Multipart.h"

#include "support/Screens.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

// Passes the length along, so text with a zero byte in it is not cut short.
QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The whole input goes in as one final block, which makes the compressor finish the stream. It may
// hand over its output in several pieces, so they are appended.
QByteArray gzipOf(const QByteArray& in)
{
    QByteArray out;
    httplib::detail::gzip_compressor gz;
    gz.compress(in.constData(), static_cast<size_t>(in.size()), true, [&](const char* data, size_t n) {
        out.append(data, static_cast<qsizetype>(n));
        return true;
    });
    return out;
}

// A fresh P-256 key and a self-signed certificate for 127.0.0.1, valid for a day.
struct SelfSigned {
    // Key and certificate belong to this object and are freed with it; whoever is given the
    // pointers must be gone by then.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    QByteArray pem;

    SelfSigned()
    {
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
        X509_set_version(cert, 2);
        // Taken from the clock, so certificates made at different moments normally have different
        // serial numbers.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(QDateTime::currentMSecsSinceEpoch() % 1000000007));
        // Starts a minute in the past, so that a small difference in clocks does not make the
        // certificate not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // A client that connects to an IP address looks for it in the subject alternative name.
        // CA:TRUE lets the certificate serve as its own trust root.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
                // Adds a copy, so the extension made here still has to be freed.
                X509_add_ext(cert, ext, -1);
                X509_EXTENSION_free(ext);
            }
        }
        // Signed last, because the signature covers everything set above.
        X509_sign(cert, key, EVP_sha256());
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        // The pointer leads into the BIO's own memory, so the text is copied before the BIO is
        // freed.
        const long n = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, static_cast<qsizetype>(n));
        BIO_free(bio);
    }
    ~SelfSigned()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // A copy would free the same key and certificate a second time.
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

// A TCP port bound on 127.0.0.1 but never listening: connecting to it is refused at once, and
// nothing else can take it while the process runs.
int refusedPort()
{
    // Bound on the first call and then kept, so each caller in the process gets the same port.
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose; getsockname below then tells which port it was.
        addr.sin_port = 0;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return 1;
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        return static_cast<int>(ntohs(addr.sin_port));  // fd stays open on purpose
    }();
    return port;
}

}  // namespace

// Compares without regard to case, as HTTP header names require, and returns the first match. A
// missing header and an empty one look the same to the caller.
QString LoopbackApi::Request::header(const QString& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The pointer leads into this Request's own parts, so it is good only as long as the Request lives
// unchanged. A null means there is no such part.
const LoopbackApi::Part* LoopbackApi::Request::part(const QString& name) const
{
    for (const Part& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

LoopbackApi::Reply LoopbackApi::Reply::json(const QVariantMap& object, int status)
{
    Reply r;
    r.status = status;
    r.body = QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact);
    return r;
}

LoopbackApi::Reply LoopbackApi::Reply::raw(const QByteArray& body, int status, const QByteArray& contentType)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

LoopbackApi::Reply LoopbackApi::Reply::redirect(const QString& location, int status)
{
    Reply r = raw("<html>moved</html>", status);
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

// Changes a copy, so a reply can be built in a chain such as json(...).delayed(200).gzipped()
// while the original stays as it was.
LoopbackApi::Reply LoopbackApi::Reply::delayed(int ms) const
{
    Reply r = *this;
    r.delayMs = ms;
    return r;
}

LoopbackApi::Reply LoopbackApi::Reply::gzipped() const
{
    Reply r = *this;
    r.gzip = true;
    return r;
}

struct LoopbackApi::Impl {
    // Declared before the server, so it is built first and destroyed last: the TLS server is
    // created from this key and certificate.
    std::unique_ptr<SelfSigned> tls;
    std::unique_ptr<httplib::Server> owned;
    // Plain and TLS servers are used through the same base class, so the rest of the code need not
    // know which one runs.
    httplib::Server& server;
    std::thread thread;
    int port = 0;

    explicit Impl(bool withTls)
        : tls(withTls ? std::make_unique<SelfSigned>() : nullptr),
          owned(withTls ? std::make_unique<httplib::SSLServer>(tls->cert, tls->key) : std::make_unique<httplib::Server>()),
          server(*owned)
    {
    }

    // Guards stopped, scripts, defaultReply and received, which server threads and the test's
    // thread both use.
    mutable std::mutex mutex;
    std::condition_variable stopping;  // wakes delayed replies when the server goes
    bool stopped = false;
    QMap<QString, Responder> scripts;
    Reply defaultReply;
    std::vector<Request> received;

    // Rebuilds the request as the app sent it and finds its envelope, either in the multipart part
    // requestData or in the form field of that name. If no envelope can be read, tx stays empty.
    Request record(const httplib::Request& req)
    {
        Request r;
        r.method = fromStd(req.method);
        r.path = fromStd(req.path);
        for (const auto& [key, value] : req.headers)
            r.headers.append({fromStd(key), fromStd(value)});
        r.body = bytesOf(req.body);
        // Present only on multipart requests, where the pre-routing handler put the real type
        // aside.
        const QString type = r.header(QLatin1String(multipart::kOriginalTypeHeader));
        if (!type.isEmpty()) {
            // Both the replacement type and the helper header go, then the real type returns, so a
            // test does not see the detour.
            r.headers.removeIf([](const auto& h) {
                return h.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0 ||
                       h.first.compare(QLatin1String(multipart::kOriginalTypeHeader), Qt::CaseInsensitive) == 0;
            });
            r.headers.append({QStringLiteral("Content-Type"), type});
            for (auto& p : multipart::parse(r.body, multipart::boundaryOf(type)))
                r.parts.push_back(Part{p.name, p.filename, p.contentType, std::move(p.bytes)});
            if (const Part* data = r.part(QStringLiteral("requestData")))
                r.requestData = QString::fromUtf8(data->bytes);
        } else if (req.has_param("requestData")) {
            r.requestData = fromStd(req.get_param_value("requestData"));
        }
        // The app's hand-built record texts are read as the sample server reads them.
        if (const auto envelope = lanyi::server::reader::uploadTextOf(r.requestData.toUtf8())) {
            r.envelope = envelope->toVariantMap();
            r.tx = r.envelope.value(QStringLiteral("TX")).toString();
        }
        return r;
    }

    // Runs on a server thread. The request is stored before the reply is made, so a test can see
    // it while a delayed reply is still waiting.
    void handle(const httplib::Request& req, httplib::Response& res)
    {
        const Request request = record(req);
        Responder responder;
        Reply reply;
        {
            std::lock_guard lock(mutex);
            received.push_back(request);
            // The responder is copied out and called after the lock is released, so it may itself
            // call script() or received() without a deadlock.
            responder = scripts.value(request.tx);
            reply = defaultReply;
        }
        if (responder)
            reply = responder(request);
        if (reply.delayMs > 0) {
            std::unique_lock lock(mutex);
            // Waiting releases the mutex, so other requests go on meanwhile. When the server is
            // being stopped the wait ends early and the reply is dropped.
            stopping.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopped; });
            if (stopped)
                return;
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name.toStdString(), value.toStdString());
        QByteArray body = reply.body;
        QByteArray type = reply.contentType;
        if (reply.gzip) {
            body = gzipOf(body);
            res.set_header("Content-Encoding", "gzip");
            type = "application/octet-stream";  // a type the server would not compress again
        }
        res.set_content(body.toStdString(), type.toStdString());
    }
};

LoopbackApi::LoopbackApi() : LoopbackApi(Options{false, false}) {}

LoopbackApi::LoopbackApi(Options options) : d(std::make_unique<Impl>(options.tls))
{
    d->server.set_tcp_nodelay(true);  // a reply's head and body go out at once, not 40 ms apart
    // A connection that never sends a request (a reachability probe, an exchange cut short) would
    // hold the server's stop for the library's default five seconds: one is plenty on loopback.
    d->server.set_keep_alive_timeout(1);
    // With 1 the server closes the connection after each answer; a million amounts to no limit for
    // a test.
    d->server.set_keep_alive_max_count(options.keepAlive ? 1000000 : 1);
    // Runs before the body is read. httplib would take a multipart body apart itself, so the type
    // is swapped here for a neutral one and the bytes reach record whole.
    d->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        const std::string type = req.get_header_value("Content-Type");
        if (type.rfind("multipart/form-data", 0) == 0) {
            auto& headers = const_cast<httplib::Request&>(req).headers;  // the server's own, not const
            headers.erase("Content-Type");
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(multipart::kOriginalTypeHeader, type);
        }
        // Lets the request go on to the handlers below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    d->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); });
    // Pictures and pages a reply points to: scripted under the code "" (no envelope).
    d->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); });
    // Bound before the thread starts, so the port is known to url() as soon as the constructor
    // returns.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Waits until the server really runs, so that neither a first request nor an early stop comes
    // before it.
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackApi::~LoopbackApi()
{
    // The app's kept connections closed first: no server thread then waits in keep-alive.
    net::HttpClient::closeIdleConnections();
    {
        // Set under the lock, so a handler about to wait either sees it or is already waiting when
        // the notification comes.
        std::lock_guard lock(d->mutex);
        d->stopped = true;
    }
    d->stopping.notify_all();
    // Comes after the wake-up, because a handler still sitting out its delay would hold up the
    // join below.
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString LoopbackApi::url() const
{
    return QStringLiteral("%1://%2/api/exec/1.htm").arg(d->tls ? QStringLiteral("https") : QStringLiteral("http"), hostPort());
}

// Empty for a plain server, which has no certificate.
QByteArray LoopbackApi::certificatePem() const { return d->tls ? d->tls->pem : QByteArray(); }
QString LoopbackApi::hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(d->port); }
QString LoopbackApi::refusedUrl() { return QStringLiteral("http://%1/api/exec/1.htm").arg(refusedHostPort()); }
QString LoopbackApi::refusedHostPort() { return QStringLiteral("127.0.0.1:%1").arg(refusedPort()); }

// Points the app's two addresses at this server: the API as a full URL, the probe as host and port
// alone.
std::vector<ScopedEnv> LoopbackApi::use() const
{
    std::vector<ScopedEnv> env;
    env.emplace_back("LANYI_API_URL", url().toUtf8());
    env.emplace_back("LANYI_PROBE_PUBLIC_HOST", hostPort().toUtf8());
    return env;
}

void LoopbackApi::script(const QString& tx, const Reply& reply)
{
    script(tx, [reply](const Request&) { return reply; });
}

// A later script for the same code replaces the earlier one. The empty code answers requests
// without a readable envelope.
void LoopbackApi::script(const QString& tx, Responder responder)
{
    std::lock_guard lock(d->mutex);
    d->scripts.insert(tx, std::move(responder));
}

void LoopbackApi::setDefaultReply(const Reply& reply)
{
    std::lock_guard lock(d->mutex);
    d->defaultReply = reply;
}

// Returns a copy, so the caller can go through it while new requests arrive.
std::vector<LoopbackApi::Request> LoopbackApi::received() const
{
    std::lock_guard lock(d->mutex);
    return d->received;
}

// Searches from the newest back; an empty tx takes whatever came last.
std::optional<LoopbackApi::Request> LoopbackApi::last(const QString& tx) const
{
    std::lock_guard lock(d->mutex);
    for (auto it = d->received.rbegin(); it != d->received.rend(); ++it)
        if (tx.isEmpty() || it->tx == tx)
            return *it;
    return std::nullopt;
}

int LoopbackApi::count(const QString& tx) const
{
    std::lock_guard lock(d->mutex);
    int n = 0;
    for (const Request& r : d->received)
        n += tx.isEmpty() || r.tx == tx ? 1 : 0;
    return n;
}

// Forgets the requests only; scripts and default reply stay in force.
void LoopbackApi::clearReceived()
{
    std::lock_guard lock(d->mutex);
    d->received.clear();
}

// Asks count again and again until the time is up, and returns false then. Requests already stored
// count too, so clearReceived comes first when a new one is meant.
bool LoopbackApi::waitForRequest(const QString& tx, int timeoutMs) const
{
    return waitUntil([&] { return count(tx) > 0; }, timeoutMs);
}

}  // namespace testsupport
