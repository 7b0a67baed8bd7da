/*
 * Sends HTTP/1.1 requests over Qt sockets and reports each outcome through a completion, without
 * following redirects or retrying. Each request becomes an Exchange, which takes an idle
 * connection or opens one, writes the request, feeds the arriving bytes to a ResponseReader and
 * ends in finish(). Requests begun on the main thread share a pool of idle connections; those of
 * other threads do not touch it. Completions are queued to the thread that began the request, so
 * that thread must run an event loop; the waiting call runs one of its own.
 */
#include "HttpClient.h"

#include "ResponseReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <atomic>
#include <cerrno>
#include <memory>

namespace net {

namespace {

// Atomic because exchanges on several threads change it.
std::atomic<int> exchangesInFlight{0};

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A kept-alive connection is used again only while the server is sure to keep it open as well;
// servers close idle connections after a few seconds at the least.
constexpr int kIdleReuseMs = 2000;
constexpr qint64 kReadPerTurn = 256 * 1024;
constexpr int kMaxIdlePerOrigin = 4;

QString originOf(const QUrl& url)
{
    const bool tls = url.scheme() == QLatin1String("https");
    return QStringLiteral("%1://%2:%3").arg(url.scheme(), url.host(), QString::number(url.port(tls ? 443 : 80)));
}

// Connected, nothing unread, and the peer has neither closed nor sent anything since.
bool quietAndOpen(QTcpSocket* socket)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0)
        return false;
    if (auto* tls = qobject_cast<QSslSocket*>(socket); tls && !tls->isEncrypted())
        return false;
    char byte = 0;
    // Peeks without waiting or consuming. Zero means the peer has closed and a positive count
    // means unread bytes, so only "would block" shows a quiet, open connection. On TLS this sees
    // the raw records, so a closing notice also rules the socket out.
    const auto n = ::recv(static_cast<int>(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// The main thread's idle kept-alive connections, by origin.
class ConnectionPool {
public:
    static ConnectionPool& instance()
    {
        static ConnectionPool pool;
        return pool;
    }

    // Gives out the most recently used connection that is still usable and drops the unusable ones
    // met on the way; null means the caller must open its own.
    QTcpSocket* take(const QString& origin)
    {
        // Must come before the reference below is taken, because pruning can erase entries of the
        // hash.
        prune();
        QList<Idle>& list = idle_[origin];
        while (!list.isEmpty()) {
            Idle entry = list.takeLast();
            if (quietAndOpen(entry.socket))
                return entry.socket.data();
            drop(entry.socket);
        }
        return nullptr;
    }

    void put(const QString& origin, QTcpSocket* socket)
    {
        // Moved away from the exchange that used it, which is about to be deleted and would take
        // its children along.
        socket->setParent(QCoreApplication::instance());
        QList<Idle>& list = idle_[origin];
        list.append(Idle{socket, {}});
        list.last().since.start();
        // New entries go to the end, so a fifth connection to one origin pushes out the one idle
        // longest.
        while (list.size() > kMaxIdlePerOrigin)
            drop(list.takeFirst().socket);
    }

    void clear()
    {
        for (auto& list : idle_)
            for (auto& entry : list)
                drop(entry.socket);
        idle_.clear();
    }

private:
    struct Idle {
        QPointer<QTcpSocket> socket;
        QElapsedTimer since;
    };

    static void drop(QTcpSocket* socket)
    {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    }

    // Covers every origin, not just the one asked for. No timer does this: expired connections
    // stay until the next take(). One idle for 1999 ms is kept, one for 2000 ms is dropped.
    void prune()
    {
        for (auto it = idle_.begin(); it != idle_.end();) {
            it->removeIf([](const Idle& entry) {
                if (entry.socket && entry.since.elapsed() < kIdleReuseMs)
                    return false;
                drop(entry.socket);
                return true;
            });
            it = it->isEmpty() ? idle_.erase(it) : std::next(it);
        }
    }

    QHash<QString, QList<Idle>> idle_;
};

// Header text is written to the socket as it is, so a line break inside a value would end that
// header and begin another.
bool isCleanHeaderText(const QByteArray& text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// One request over one connection: sent once, its reply read, the connection then kept for the
// next request or closed.
class Exchange : public QObject {
public:
    Exchange(const HttpRequest& request, HttpClient::Completion done, bool pooled)
        : request_(request), done_(std::move(done)), pooled_(pooled), reader_(request.maxReplyBytes)
    {
        exchangesInFlight.fetch_add(1);
        // This limits silence, not the whole exchange: it restarts when the request is written,
        // when bytes go out and when bytes arrive. With 10000 ms, a reply in pieces 9 seconds
        // apart never times out.
        timer_.setSingleShot(true);
        timer_.setInterval(std::max(1, request.timeoutMs));
        connect(&timer_, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
    }

    // Covers an exchange destroyed before its completion ran; otherwise the count has already been
    // given back.
    ~Exchange() override { uncount(); }

    // Checks the request before any connection is made. A refusal here still reaches the
    // completion later, through the queue, so callers see every failure in the same way.
    void start()
    {
        const QUrl& url = request_.url;
        const QString scheme = url.scheme();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return fail(QStringLiteral("unsupported url"));
        if (!isCleanHeaderText(request_.contentType))
            return fail(QStringLiteral("bad header"));
        for (const auto& [name, value] : request_.headers)
            if (name.isEmpty() || name.contains(':') || !isCleanHeaderText(name) || !isCleanHeaderText(value))
                return fail(QStringLiteral("bad header"));
        const bool tls = scheme == QLatin1String("https");
        if (tls && !QSslSocket::supportsSsl())
            return fail(QStringLiteral("no TLS support"));

        origin_ = originOf(url);
        timer_.start();
        if (pooled_) {
            if (QTcpSocket* socket = ConnectionPool::instance().take(origin_)) {
                // An idle connection is already open and will emit no further connected signal, so
                // the request is sent straight away.
                adopt(socket);
                send();
                return;
            }
        }
        const quint16 port = static_cast<quint16>(url.port(tls ? 443 : 80));
        if (tls) {
            auto* socket = new QSslSocket(this);
            adopt(socket);
            // Waits for the end of the TLS handshake, not just for the TCP connection.
            connect(socket, &QSslSocket::encrypted, this, [this] { send(); });
            socket->connectToHostEncrypted(url.host(), port);
        } else {
            auto* socket = new QTcpSocket(this);
            adopt(socket);
            connect(socket, &QTcpSocket::connected, this, [this] { send(); });
            socket->connectToHost(url.host(), port);
        }
    }

private:
    // Takes ownership of a new or pooled socket and routes its signals here. All of them are tied
    // to `this`, which lets finish() cut them with one disconnect.
    void adopt(QTcpSocket* socket)
    {
        socket_ = socket;
        socket->setParent(this);
        // Takes effect only on a connected socket: now for a kept one, on connecting for a new one.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::connected, this, [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        // A big reply is taken a slice per turn of the loop: the screen keeps drawing meanwhile.
        socket->setReadBufferSize(kReadPerTurn);
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { timer_.start(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { closed(); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { closed(); });
    }

    void send()
    {
        // Guards against writing the request twice or after the exchange has ended, for instance
        // by a timeout while connecting.
        if (ended_ || sent_)
            return;
        sent_ = true;
        const QUrl& url = request_.url;
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        // An IPv6 address contains colons, so brackets set it apart from the port: ::1 with port
        // 8080 becomes [::1]:8080. The port is added only when the URL names one.
        if (host.contains(':'))
            host = '[' + host + ']';
        if (url.port() != -1)
            host += ':' + QByteArray::number(url.port());

        QByteArray head;
        head.reserve(256 + request_.body.size());
        head += request_.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        if (!request_.contentType.isEmpty())
            head += "Content-Type: " + request_.contentType + "\r\n";
        // Sent for an empty body too, as 0, so the server does not wait for one.
        head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
        head += "Accept-Encoding: gzip, deflate\r\n";
        for (const auto& [name, value] : request_.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        head += request_.body;
        socket_->write(head);
        timer_.start();
    }

    void read()
    {
        if (ended_ || !socket_)
            return;
        timer_.start();
        if (!reader_.feed(socket_->readAll()))
            return fail(reader_.error());
        check();
    }

    // After each step of the reply: end where it has said enough.
    void check()
    {
        if (ended_)
            return;
        if (reader_.failed())
            return fail(reader_.error());
        if (!reader_.headComplete())
            return;
        const int status = reader_.status();
        // Any status from 300 to 399, 304 included, ends as an error as soon as the head is
        // complete.
        if (status >= 300 && status <= 399)
            return fail(QStringLiteral("redirect to %1 not followed").arg(QString::fromLatin1(reader_.header("Location"))));
        // Ends at the head, leaving the response body empty. The connection is not kept, as the
        // rest of the reply may still be on its way.
        if (request_.stopOnErrorStatus && (status < 200 || status > 299)) {
            HttpResponse response;
            response.received = true;
            response.status = status;
            response.headers = reader_.headers();
            return finish(response, false);
        }
        if (!reader_.complete())
            return;
        HttpResponse response;
        response.received = true;
        response.status = status;
        response.headers = reader_.headers();
        response.body = reader_.takeBody();
        // Bytes left over on a kept connection would be taken for the start of the next reply, so
        // it is kept only when nothing is waiting.
        finish(response, pooled_ && reader_.reusable() && socket_ && socket_->bytesAvailable() == 0);
    }

    // The connection ended or failed: a reply that runs to the end of the connection is whole
    // now; anything else is a failure, and the request is not sent again.
    void closed()
    {
        // A broken connection can raise both errorOccurred and disconnected; the first to end the
        // exchange wins and the second returns here.
        if (ended_ || !socket_)
            return;
        // The read buffer is capped, so the tail of a reply may still be waiting when the
        // connection ends.
        if (socket_->bytesAvailable() > 0 && !reader_.feed(socket_->readAll()))
            return fail(reader_.error());
        if (reader_.complete())
            return check();
        // The connection was never ready for the request, as with a refused connection or a failed
        // handshake, so the socket's own error is the reason given.
        if (!sent_)
            return fail(socket_->errorString());
        const bool peerClosed = socket_->error() == QAbstractSocket::RemoteHostClosedError ||
                                socket_->state() == QAbstractSocket::UnconnectedState;
        if (peerClosed && reader_.closed())
            return check();
        fail(reader_.failed() ? reader_.error() : socket_->errorString());
    }

    void fail(const QString& why)
    {
        HttpResponse response;
        response.error = why;
        response.tooLarge = reader_.tooLarge();
        finish(response, false);
    }

    // Every ending passes through here, and `ended_` lets only the first one count.
    void finish(HttpResponse response, bool keepConnection)
    {
        if (ended_)
            return;
        response.url = request_.url;
        ended_ = true;
        timer_.stop();
        if (socket_) {
            // Comes before abort(), which can emit disconnected and would lead back into closed(),
            // and before the pool takes the socket, whose later signals do not concern this
            // exchange.
            socket_->disconnect(this);
            if (keepConnection) {
                ConnectionPool::instance().put(origin_, socket_);
            } else {
                socket_->abort();
                socket_->deleteLater();
            }
            socket_ = nullptr;
        }
        // Always later, never inside start(), and outside the socket's own signal.
        QMetaObject::invokeMethod(
            this,
            [this, response] {
                auto done = std::move(done_);
                // Deletion waits until control is back in the event loop that runs this call, so
                // the object is still valid for uncount() even if the completion runs a nested
                // loop.
                deleteLater();
                if (done)
                    done(response);
                // Counted down only now, so whatever the completion started is seen first.
                uncount();
            },
            Qt::QueuedConnection);
    }

    // Runs after the completion and again from the destructor; `counted_` makes sure only one of
    // them subtracts.
    void uncount()
    {
        if (counted_)
            exchangesInFlight.fetch_sub(1);
        counted_ = false;
    }

    HttpRequest request_;
    HttpClient::Completion done_;
    bool counted_ = true;
    bool pooled_;
    ResponseReader reader_;
    QPointer<QTcpSocket> socket_;
    QTimer timer_;
    QString origin_;
    bool sent_ = false;
    bool ended_ = false;
};

// The exchange has no parent and nobody keeps the pointer: it deletes itself once its completion
// has been called.
void start(const HttpRequest& request, HttpClient::Completion done)
{
    // Only the main thread runs for the whole life of the app; elsewhere each request has a
    // connection of its own.
    auto* exchange = new Exchange(request, std::move(done), onMainThread());
    exchange->start();
}

}  // namespace

// The method is sent as the request gives it; unlike get(), nothing is set here.
void HttpClient::post(const HttpRequest& request, Completion done) { start(request, std::move(done)); }

void HttpClient::get(const HttpRequest& request, Completion done)
{
    HttpRequest get = request;
    get.method = "GET";
    get.body.clear();
    start(get, std::move(done));
}

// Blocks the caller but keeps sockets and timers running in a local loop. The lambda may capture
// locals by reference because the loop is left by its quit(). User input is held back, so a click
// cannot start something else in the middle of the wait.
HttpResponse HttpClient::postAndWait(const HttpRequest& request)
{
    QEventLoop loop;
    HttpResponse result;
    bool ended = false;
    start(request, [&](const HttpResponse& response) {
        result = response;
        ended = true;
        loop.quit();
    });
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

// Counts requests of all threads, including those whose completion is still running.
int HttpClient::inFlight() { return exchangesInFlight.load(); }

void HttpClient::closeIdleConnections()
{
    // The pooled sockets belong to the main thread, so a call from another thread does nothing.
    if (onMainThread())
        ConnectionPool::instance().clear();
}

// Fields keep their order and duplicates stay. Names and values are encoded separately, so the
// pair "a b", "1&2" gives a%20b=1%262; a space becomes %20, not a plus sign. An empty list gives
// an empty body.
QByteArray HttpClient::formBody(const QList<QPair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name);
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}

}  // namespace net
