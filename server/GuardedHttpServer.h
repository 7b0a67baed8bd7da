#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace lanyi::server {

// How long a connection may hold a worker, and how many workers there are.
struct ConnectionLimits {
    // Head and body of one request must have arrived within this, however slowly they trickle.
    std::chrono::milliseconds requestDeadline{10000};
    // A kept-alive connection waits this long for its next request.
    std::chrono::milliseconds keepAliveIdle{2000};
    std::chrono::milliseconds writeTimeout{5000};
    std::size_t requestsPerConnection = 100;
    // Workers are started as requests need them, up to this many. A connection holds one only
    // from the moment its request head is in until its reply is out; waiting for a head (new
    // or kept-alive connections, slow or idle ones) costs no worker. Once three quarters are
    // busy, connections are closed after each reply instead of kept alive.
    std::size_t maxWorkers = 256;
    // Connections waiting for a head, at most; more are closed at once.
    std::size_t maxWaiting = 20000;
    // Off only to measure what it saves (bench/request_roundtrip).
    bool tcpNoDelay = true;
};

// httplib's server with what a server facing slow or idle clients needs: replies leave at
// once (TCP_NODELAY), each request has a total deadline for its head and body (not only a
// time-out per read), a kept-alive connection is let go when it idles, and connections wait
// for their request heads on one thread (epoll) rather than each on a worker, so that a
// thousand slow or idle ones cannot starve the rest.
class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits = {});

    // For a handler: ends the connection after this reply (its body was left unread). The
    // rest of what the client sends is drained for a moment, so that it reads the reply.
    static void closeAfterReply();
    // For a handler: whether the current request ran past its deadline while being read.
    static bool deadlinePassed();

    // After binding: a longer queue of connections waiting for their accept than httplib's
    // five, so that a burst of connections is not met with dropped handshakes (each costs
    // the client a second or more before it tries again).
    void widenBacklog(int backlog = 1024);

    std::size_t workers() const;
    std::size_t busyWorkers() const;

private:
    bool process_and_close_socket(socket_t sock) override;

    class Pool;    // made (and owned) by httplib for each listen
    class Waiter;  // the connections waiting for a head
    struct Waiting;
    void serve(Waiting w);
    std::optional<Waiting> serveOne(Waiting w);
    bool gather(Waiting& w);
    void park(Waiting w);
    void finish(socket_t sock, bool drain);

    ConnectionLimits limits_;
    std::atomic<std::size_t> threads_{0};
    std::atomic<std::size_t> busy_{0};
    std::shared_ptr<Waiter> waiter_;
};

}  // namespace lanyi::server
