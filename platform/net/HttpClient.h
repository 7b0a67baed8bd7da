#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

// The HTTP client under the request class and the picture uploads: POST only, a time-out per
// request, compressed replies accepted and inflated, the server's certificate always checked.
namespace net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    static constexpr int kDefaultTimeoutMs = 10000;

    QUrl url;
    QByteArray contentType;
    HeaderList headers;  // set as given, after the content type
    QByteArray body;
    int timeoutMs = kDefaultTimeoutMs;  // the longest the transfer may stand still
    // End as soon as a response head outside 200–299 arrives, without waiting for its body.
    bool stopOnErrorStatus = false;
    bool get = false;  // a GET of the address (content type and body unused); else a POST
};

struct HttpResponse {
    bool received = false;  // a response came back, whatever its status
    int status = 0;         // the HTTP status; 0 when nothing came back
    HeaderList headers;
    QByteArray body;        // inflated
    QString error;          // why nothing came back; for diagnostics only, never shown
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    // Starts the request; `done` runs once, later, on the calling thread (which must run an
    // event loop: the main thread in the app).
    static void post(const HttpRequest& request, Completion done);

    // Sends the request and returns once it has ended. Meanwhile the calling thread's event loop
    // keeps timers, painting and other replies going but takes no user input, so nothing on
    // screen can be closed under the caller.
    static HttpResponse postAndWait(const HttpRequest& request);

    // application/x-www-form-urlencoded: name=value pairs, everything but unreserved
    // characters percent-encoded from UTF-8.
    static QByteArray formBody(const QList<QPair<QString, QString>>& fields);
};

}  // namespace net
