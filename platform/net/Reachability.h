#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace net {

// Whether a TCP connection to a host can be opened, as a stand-in for the phone's reachability
// service. Targets are "host" or "host:port" (port 80 when none is given).
class Reachability {
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    // Probes every target at once off the main thread, each within timeoutMs; `done` runs on the
    // main thread with one answer per target, in order.
    static void probe(const QStringList& targets, int timeoutMs, std::function<void(const QList<bool>&)> done);

    // Blocks the calling thread up to timeoutMs. Not for the main thread.
    static bool canConnect(const QString& target, int timeoutMs);

    // Probes started whose answers have not yet been delivered.
    static int inFlight();
};

}  // namespace net
