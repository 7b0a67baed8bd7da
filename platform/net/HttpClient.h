#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

// The HTTP client under the request class, the picture uploads and the web view: a time-out per
// request, compressed replies accepted and inflated, the server's certificate always checked.
// A request goes out at most once: a connection that breaks before the reply is a failure, never
// a reason to send again. Redirects are not followed, and a reply has a size limit.
namespace net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr qint64 kDefaultMaxReplyBytes = qint64(32) << 20;

    QUrl url;
    QByteArray method = "POST";  // or "GET", for pages and pictures
    QByteArray contentType;
    HeaderList headers;  // set as given, after the content type
    QByteArray body;
    int timeoutMs = kDefaultTimeoutMs;  // the longest the transfer may stand still
    // End as soon as a response head outside 200–299 arrives, without waiting for its body.
    bool stopOnErrorStatus = false;
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;  // the inflated body; beyond it nothing is kept
};

struct HttpResponse {
    bool received = false;  // a response came back, whatever its status
    int status = 0;         // the HTTP status; 0 when nothing came back
    HeaderList headers;
    QByteArray body;        // inflated
    QString error;          // why nothing came back; for diagnostics only, never shown
    bool tooLarge = false;  // the reply passed maxReplyBytes (received stays false)
    QUrl url;               // where the answer came from: the request's own, as no redirect is followed
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    // Starts the request; `done` runs once, later, on the calling thread (which must run an
    // event loop: the main thread in the app).
    static void post(const HttpRequest& request, Completion done);
    // The same as a GET of the URL (pages and pictures); the body is not sent.
    static void get(const HttpRequest& request, Completion done);

    // Sends the request and returns once it has ended. Meanwhile the calling thread's event loop
    // keeps timers, painting and other replies going but takes no user input, so nothing on
    // screen can be closed under the caller.
    static HttpResponse postAndWait(const HttpRequest& request);

    // application/x-www-form-urlencoded: name=value pairs, everything but unreserved
    // characters percent-encoded from UTF-8.
    static QByteArray formBody(const QList<QPair<QString, QString>>& fields);

    // Exchanges started and not yet ended, their completion included: what a caller that waits
    // for the app to have nothing under way (a test, say) must see drop to zero.
    static int inFlight();
    // Closes the kept-alive connections at once (the server then need not wait out its keep-alive).
    static void closeIdleConnections();
};

}  // namespace net
