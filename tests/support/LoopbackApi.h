#pragma once

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

// A stand-in for the hospital api server on 127.0.0.1 (a free port, a thread of its own) that
// answers each api code ("TX" of the "requestData" envelope, forms and uploads alike) as a test
// scripted it, {"R":200} otherwise, and records everything it received.
//
//     LoopbackApi api;
//     auto endpoint = api.use();  // LANYI_API_URL points at it for this scope
//     api.script("U001003", LoopbackApi::Reply::json({{"R", 200}, {"S", "s1"}}));
//     … tap the screen's button …
//     ASSERT_TRUE(api.waitForRequest("U001003"));
//     EXPECT_EQ(api.last("U001003")->envelope.value("login_name"), "13800138000");
class LoopbackApi {
public:
    struct Part {
        QString name, filename, contentType;
        QByteArray bytes;
    };

    struct Request {
        QString method, path;
        QList<QPair<QString, QString>> headers;  // as received
        QByteArray body;                         // raw, as received
        QString requestData;                     // the decoded "requestData" field or part
        QVariantMap envelope;                    // requestData as a JSON object (empty when none)
        QString tx;                              // envelope "TX"
        std::vector<Part> parts;                 // of a multipart upload, in order

        QString header(const QString& name) const;  // first value, any case; "" when absent
        const Part* part(const QString& name) const;
        bool isMultipart() const { return !parts.empty(); }
    };

    struct Reply {
        int status = 200;
        QByteArray body = R"({"R":200})";
        // httplib would brotli-compress a bare "application/json" on its own, slowly; a reply is
        // compressed only when asked (gzip).
        QByteArray contentType = "application/json; charset=utf-8";
        int delayMs = 0;     // wait before answering (past 10 s the app gives up)
        bool gzip = false;   // send the body gzip-compressed, with Content-Encoding
        QList<QPair<QByteArray, QByteArray>> headers;  // sent as well

        static Reply json(const QVariantMap& object, int status = 200);
        // A redirect (307 keeps the method and body) to the location.
        static Reply redirect(const QString& location, int status = 307);
        static Reply raw(const QByteArray& body, int status = 200,
                         const QByteArray& contentType = "text/html; charset=utf-8");
        Reply delayed(int ms) const;
        Reply gzipped() const;
    };
    using Responder = std::function<Reply(const Request&)>;  // runs on the server's thread

    struct Options {
        // Connections serve many requests, as a real server's do; the server then takes up to a
        // second to stop. Without it each request has a connection of its own.
        bool keepAlive;
        // https with a self-signed certificate for 127.0.0.1 made for this server.
        bool tls;
    };

    LoopbackApi();
    explicit LoopbackApi(Options options);
    ~LoopbackApi();
    LoopbackApi(const LoopbackApi&) = delete;
    LoopbackApi& operator=(const LoopbackApi&) = delete;

    QString url() const;       // http(s)://127.0.0.1:<port>/api/exec/1.htm
    QByteArray certificatePem() const;  // with tls: the certificate a client has to trust
    QString hostPort() const;  // 127.0.0.1:<port>
    // An endpoint where a connection is refused at once (a port held bound but not listening).
    static QString refusedUrl();
    static QString refusedHostPort();

    // For the scope of the result: LANYI_API_URL is url(), and the public host that the request
    // class probes after a failure is this server too, so tests never reach for the internet.
    [[nodiscard]] std::vector<ScopedEnv> use() const;

    void script(const QString& tx, const Reply& reply);
    void script(const QString& tx, Responder responder);
    void setDefaultReply(const Reply& reply);

    std::vector<Request> received() const;
    std::optional<Request> last(const QString& tx = QString()) const;  // the latest (of that code)
    int count(const QString& tx = QString()) const;
    void clearReceived();
    // Runs the event loop until a request of the code (any code when empty) has come in.
    bool waitForRequest(const QString& tx = QString(), int timeoutMs = 5000) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace testsupport
