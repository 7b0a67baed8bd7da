/*
 * Tests whether hosts accept TCP connections, without holding up the caller. A probe hands each
 * target to a small thread pool, where a blocking connect test runs; the results meet in one
 * shared block under a mutex. The task that finishes last posts the whole answer list to the
 * application object's thread. A counter follows each batch from its start until its callback has
 * returned.
 */
#include "Reachability.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>

namespace net {

namespace {

std::atomic<int> probesInFlight{0};

// Probes wait on name look-ups and connects; they get threads of their own so that they never
// hold up, or wait behind, the app's background work.
QThreadPool& probePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        // A fifth target waits for a free thread, and its time-out starts only when its own test
        // runs.
        p->setMaxThreadCount(4);
        p->setExpiryTimeout(30000);
        // A probe under way when the app ends must finish while the application object
        // still exists (its sockets and its answer need it).
        qAddPostRoutine([] {
            probePool().clear();
            probePool().waitForDone();
        });
        return p;
    }();
    return *pool;
}

}  // namespace

bool Reachability::canConnect(const QString& target, int timeoutMs)
{
    // With the leading slashes QUrl reads the text as an authority: "host:8080" gives host "host"
    // and port 8080, instead of "host" being taken for a scheme.
    const QUrl parsed(QStringLiteral("//") + target.trimmed());
    const QString host = parsed.host();
    if (host.isEmpty())
        return false;
    const int port = parsed.port(80);

    QTcpSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(host, static_cast<quint16>(port));
    deadline.start(timeoutMs);
    // A quit() before exec() has no effect, so a connect already settled by now must skip the
    // loop.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    const bool ok = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return ok;
}

int Reachability::inFlight() { return probesInFlight.load(); }

void Reachability::probe(const QStringList& targets, int timeoutMs, std::function<void(const QList<bool>&)> done)
{
    struct Shared {
        std::mutex mutex;
        QList<bool> answers;
        qsizetype remaining = 0;
        std::function<void(const QList<bool>&)> done;
    };
    auto shared = std::make_shared<Shared>();
    shared->answers = QList<bool>(targets.size(), false);
    shared->remaining = targets.size();
    shared->done = std::move(done);

    probesInFlight.fetch_add(1);
    auto deliver = [shared] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared] {
                if (shared->done)
                    shared->done(shared->answers);
                // Lowered after the callback, so inFlight() still counts the batch while `done`
                // runs.
                probesInFlight.fetch_sub(1);
            },
            Qt::QueuedConnection);
    };
    if (targets.isEmpty()) {
        deliver();
        return;
    }
    for (qsizetype i = 0; i < targets.size(); ++i) {
        probePool().start([shared, deliver, i, target = targets[i], timeoutMs] {
            const bool ok = canConnect(target, timeoutMs);
            std::lock_guard lock(shared->mutex);
            shared->answers[i] = ok;
            // With three targets the count goes 2, 1, 0, and whichever task reaches 0 delivers.
            if (--shared->remaining == 0)
                deliver();
        });
    }
}

}  // namespace net
