#include "GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace lanyi::server {
namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices so that a stopping server is noticed soon.
constexpr auto Slice = std::chrono::milliseconds(100);
constexpr auto LingerTime = std::chrono::milliseconds(1000);
constexpr std::size_t LingerBytes = 16u * 1024u * 1024u;

// Polls until the socket is ready, `until` passes (false) or `stopping` says so (false).
template <typename Stopping>
bool waitFor(socket_t sock, short events, Clock::time_point until, const Stopping& stopping)
{
    for (;;) {
        if (stopping())
            return false;
        const auto now = Clock::now();
        if (now >= until)
            return false;
        const auto left = std::min<Clock::duration>(until - now, Slice);
        pollfd p{sock, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

void addressOf(bool peer, socket_t sock, std::string& ip, int& port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    if (rc != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// One connection's socket, read through a buffer, where every read of a request gives up
// at the request's deadline.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, std::chrono::milliseconds writeTimeout, std::function<bool()> stopping)
        : sock_(sock), writeTimeout_(writeTimeout), stopping_(std::move(stopping))
    {
    }

    // Bytes of the head that came before a worker took the connection.
    void preload(const std::string& bytes)
    {
        const size_t n = std::min(bytes.size(), sizeof buffer_);
        std::memcpy(buffer_, bytes.data(), n);
        begin_ = 0;
        end_ = n;
    }

    void startRequest(Clock::time_point deadline)
    {
        deadline_ = deadline;
        timedOut_ = false;
    }
    bool timedOut() const { return timedOut_; }
    bool buffered() const { return begin_ < end_; }

    bool waitReadable(Clock::time_point until) const { return buffered() || waitFor(sock_, POLLIN, until, stopping_); }

    bool is_readable() const override
    {
        if (waitReadable(deadline_))
            return true;
        timedOut_ = Clock::now() >= deadline_;
        return false;
    }

    bool is_writable() const override { return waitFor(sock_, POLLOUT, Clock::now() + writeTimeout_, stopping_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (!buffered()) {
            if (!is_readable())
                return -1;
            // Large reads go straight through; small ones (the head, byte by byte) are buffered.
            if (size >= sizeof buffer_)
                return receive(ptr, size);
            const ssize_t n = receive(buffer_, sizeof buffer_);
            if (n <= 0)
                return n;
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(true, sock_, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(false, sock_, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    ssize_t receive(char* ptr, size_t size)
    {
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    socket_t sock_;
    std::chrono::milliseconds writeTimeout_;
    std::function<bool()> stopping_;
    Clock::time_point deadline_ = Clock::now();
    mutable bool timedOut_ = false;
    char buffer_[16384];
    size_t begin_ = 0;
    size_t end_ = 0;
};

thread_local DeadlineStream* currentStream = nullptr;
thread_local bool closeRequested = false;

constexpr std::size_t HeadBytes = 16384;  // what a head may hold; the stream's buffer takes it whole

bool headComplete(const std::string& bytes) { return bytes.find("\r\n\r\n") != std::string::npos; }

}  // namespace

// A connection between requests: no worker holds it until its next head is in.
struct GuardedHttpServer::Waiting {
    socket_t sock = INVALID_SOCKET;
    std::string bytes;              // of the next head, so far
    Clock::time_point deadline;     // dropped when nothing more comes by then
    Clock::time_point requestBy;    // the request's whole deadline, once it began
    bool begun = false;             // a byte of the request came (or it is a new connection's)
    std::size_t served = 0;
};

// Workers started on demand (a request holds one from its head to its reply), never more
// than the limit.
class GuardedHttpServer::Pool : public httplib::TaskQueue {
public:
    Pool(std::size_t max, std::atomic<std::size_t>& threads, std::atomic<std::size_t>& busy, std::function<void()> beforeShutdown)
        : max_(max), threadCount_(threads), busy_(busy), beforeShutdown_(std::move(beforeShutdown))
    {
    }

    void enqueue(std::function<void()> fn) override
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (idle_ < jobs_.size() && threads_.size() < max_) {
            threads_.emplace_back([this] { work(); });
            threadCount_ = threads_.size();
        }
        wake_.notify_one();
    }

    void shutdown() override
    {
        beforeShutdown_();
        {
            std::lock_guard lock(mutex_);
            shutdown_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threadCount_ = 0;
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                wake_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
                --idle_;
                if (jobs_.empty())
                    return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            ++busy_;
            fn();
            --busy_;
        }
    }

    const std::size_t max_;
    std::atomic<std::size_t>& threadCount_;
    std::atomic<std::size_t>& busy_;
    std::function<void()> beforeShutdown_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

enum class Read { More, Ready, Gone };

// Reads what has come of a waiting connection's head, without blocking.
Read readSome(std::string& bytes, socket_t sock)
{
    char buf[4096];
    for (;;) {
        const std::size_t room = HeadBytes - bytes.size();
        if (room == 0)
            return Read::Ready;  // too long a head: the worker answers it
        const ssize_t n = ::recv(sock, buf, std::min(room, sizeof buf), MSG_DONTWAIT);
        if (n > 0) {
            bytes.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return headComplete(bytes) ? Read::Ready : Read::More;
        if (n < 0 && errno == EINTR)
            continue;
        // The peer is done sending: a whole head still gets its answer.
        return headComplete(bytes) ? Read::Ready : Read::Gone;
    }
}

// One thread that holds every connection waiting for a head (epoll), reads what comes, and
// hands a connection to a worker once its head is in; connections that miss their deadline
// are closed here, without ever having had a worker.
class GuardedHttpServer::Waiter {
public:
    Waiter(std::size_t maxWaiting, std::function<void(Waiting)> ready)
        : max_(maxWaiting), ready_(std::move(ready)), epoll_(::epoll_create1(EPOLL_CLOEXEC)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
        thread_ = std::thread([this] { loop(); });
    }
    ~Waiter()
    {
        stop();
        ::close(epoll_);
        ::close(wake_);
    }

    // False when the connection cannot wait (stopping, or too many wait): the caller closes it.
    bool add(Waiting w)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || count_ >= max_)
                return false;
            ++count_;
            incoming_.push_back(std::move(w));
        }
        const std::uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        return true;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
        }
        const std::uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        thread_.join();
    }

private:
    void drop(std::unordered_map<int, Waiting>::iterator it, std::unordered_map<int, Waiting>& waiting, bool close)
    {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->first, nullptr);
        if (close) {
            ::shutdown(it->first, SHUT_RDWR);
            ::close(it->first);
        }
        waiting.erase(it);
        std::lock_guard lock(mutex_);
        --count_;
    }

    void loop()
    {
        std::unordered_map<int, Waiting> waiting;
        std::vector<epoll_event> events(256);
        auto nextSweep = Clock::now();
        for (;;) {
            const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), static_cast<int>(Slice.count()));
            std::deque<Waiting> arrived;
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    break;
                arrived.swap(incoming_);
            }
            for (Waiting& w : arrived) {
                const int fd = w.sock;
                epoll_event e{};
                e.events = EPOLLIN | EPOLLRDHUP;
                e.data.fd = fd;
                auto [it, fresh] = waiting.emplace(fd, std::move(w));
                if (!fresh || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) != 0)
                    drop(it, waiting, true);
            }
            const auto now = Clock::now();
            for (int i = 0; i < n; ++i) {
                const int fd = events[static_cast<std::size_t>(i)].data.fd;
                if (fd == wake_) {
                    std::uint64_t count = 0;
                    (void)!::read(wake_, &count, sizeof count);
                    continue;
                }
                const auto it = waiting.find(fd);
                if (it == waiting.end())
                    continue;
                Waiting& w = it->second;
                const std::size_t before = w.bytes.size();
                const Read r = readSome(w.bytes, w.sock);
                if (!w.begun && w.bytes.size() > before) {
                    // A kept-alive connection's next request: its deadline runs from its first byte.
                    w.begun = true;
                    w.requestBy = now + requestDeadline_;
                    w.deadline = w.requestBy;
                }
                if (r == Read::Ready) {
                    Waiting out = std::move(w);
                    drop(it, waiting, false);
                    ready_(std::move(out));
                } else if (r == Read::Gone) {
                    drop(it, waiting, true);
                }
            }
            if (now >= nextSweep) {
                for (auto it = waiting.begin(); it != waiting.end();) {
                    auto next = std::next(it);
                    if (now >= it->second.deadline)
                        drop(it, waiting, true);
                    it = next;
                }
                nextSweep = now + Slice;
            }
        }
        for (auto it = waiting.begin(); it != waiting.end(); it = waiting.begin())
            drop(it, waiting, true);
        std::lock_guard lock(mutex_);
        for (Waiting& w : incoming_) {
            ::shutdown(w.sock, SHUT_RDWR);
            ::close(w.sock);
        }
        incoming_.clear();
    }

public:
    std::chrono::milliseconds requestDeadline_{10000};

private:
    const std::size_t max_;
    std::function<void(Waiting)> ready_;
    int epoll_;
    int wake_;
    std::mutex mutex_;
    std::deque<Waiting> incoming_;
    std::size_t count_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits)
{
    new_task_queue = [this] {
        auto* pool = new Pool(limits_.maxWorkers, threads_, busy_, [this] {
            if (waiter_)
                waiter_->stop();
        });
        waiter_ = std::make_shared<Waiter>(limits_.maxWaiting, [this, pool](Waiting w) {
            auto shared = std::make_shared<Waiting>(std::move(w));
            pool->enqueue([this, shared] { serve(std::move(*shared)); });
        });
        waiter_->requestDeadline_ = limits_.requestDeadline;
        return pool;
    };
    // Only advertised in "Keep-Alive:" replies; the loop below keeps to the same numbers.
    set_keep_alive_timeout(std::chrono::ceil<std::chrono::seconds>(limits_.keepAliveIdle).count());
    set_keep_alive_max_count(limits_.requestsPerConnection);
}

void GuardedHttpServer::closeAfterReply() { closeRequested = true; }

bool GuardedHttpServer::deadlinePassed() { return currentStream && currentStream->timedOut(); }

void GuardedHttpServer::widenBacklog(int backlog)
{
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, backlog);  // a second listen() only changes the backlog
}

std::size_t GuardedHttpServer::workers() const { return threads_; }

std::size_t GuardedHttpServer::busyWorkers() const { return busy_; }

// A client that sends at once (most do) is served by the worker that has it, without a trip
// through the waiting thread: for a moment the worker gathers the head itself.
constexpr auto Grace = std::chrono::milliseconds(5);

bool GuardedHttpServer::gather(Waiting& w)
{
    const auto until = std::min(Clock::now() + Grace, w.deadline);
    for (;;) {
        const std::size_t before = w.bytes.size();
        const Read r = readSome(w.bytes, w.sock);
        if (!w.begun && w.bytes.size() > before) {
            w.begun = true;
            w.requestBy = Clock::now() + limits_.requestDeadline;
            w.deadline = w.requestBy;
        }
        if (r != Read::More)
            return r == Read::Ready;
        pollfd p{w.sock, POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
    }
}

// Runs on a worker (httplib queues each accepted socket): the new connection's deadline runs
// from the accept.
bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    // Without it each reply waits for the client's delayed acknowledgement (about 40 ms).
    const int noDelay = limits_.tcpNoDelay ? 1 : 0;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    Waiting w;
    w.sock = sock;
    w.begun = true;
    w.requestBy = Clock::now() + limits_.requestDeadline;
    w.deadline = w.requestBy;
    if (gather(w)) {
        serve(std::move(w));
        return true;
    }
    park(std::move(w));
    return true;
}

void GuardedHttpServer::park(Waiting w)
{
    const socket_t sock = w.sock;
    const std::shared_ptr<Waiter> waiter = waiter_;
    if (!waiter || !waiter->add(std::move(w)))
        finish(sock, false);
}

void GuardedHttpServer::serve(Waiting w)
{
    for (;;) {
        std::optional<Waiting> next = serveOne(std::move(w));
        if (!next)
            return;
        if (!gather(*next)) {
            park(std::move(*next));
            return;
        }
        w = std::move(*next);
    }
}

// Serves the connection's request (and any that came with it); the connection, when it is
// kept alive, to wait for its next one.
std::optional<GuardedHttpServer::Waiting> GuardedHttpServer::serveOne(Waiting w)
{
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    const socket_t sock = w.sock;
    DeadlineStream strm(sock, limits_.writeTimeout, stopping);
    strm.preload(w.bytes);
    currentStream = &strm;
    closeRequested = false;
    strm.startRequest(w.requestBy);
    bool keep = false;
    while (!stopping()) {
        const bool crowded = busy_ * 4 > limits_.maxWorkers * 3;
        const bool last = w.served + 1 >= limits_.requestsPerConnection || crowded;
        bool closed = false;
        const bool ret = process_request(strm, last, closed, nullptr);
        ++w.served;
        // A head cut off at its deadline is answered "400" and would otherwise count as done.
        if (!ret || closed || last || closeRequested || strm.timedOut())
            break;
        if (!strm.buffered()) {
            keep = true;
            break;
        }
        strm.startRequest(Clock::now() + limits_.requestDeadline);  // the next one came with it
    }
    currentStream = nullptr;
    const bool drain = closeRequested;
    closeRequested = false;
    if (keep) {
        Waiting next;
        next.sock = sock;
        next.served = w.served;
        next.deadline = Clock::now() + limits_.keepAliveIdle;
        return next;
    }
    finish(sock, drain);
    return std::nullopt;
}

void GuardedHttpServer::finish(socket_t sock, bool drain)
{
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    if (drain) {
        // The reply is out; let the client finish sending before the socket goes, or it may
        // see a reset instead of the reply.
        ::shutdown(sock, SHUT_WR);
        const auto until = Clock::now() + LingerTime;
        char sink[16384];
        std::size_t drained = 0;
        while (drained < LingerBytes && waitFor(sock, POLLIN, until, stopping)) {
            const ssize_t n = ::recv(sock, sink, sizeof sink, 0);
            if (n <= 0)
                break;
            drained += static_cast<std::size_t>(n);
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace lanyi::server
