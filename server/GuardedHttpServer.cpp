#include "GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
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

}  // namespace

// Workers started on demand (a connection holds one for its life), never more than the limit.
class GuardedHttpServer::Pool : public httplib::TaskQueue {
public:
    Pool(std::size_t max, std::atomic<std::size_t>& threads, std::atomic<std::size_t>& busy)
        : max_(max), threadCount_(threads), busy_(busy)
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
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits)
{
    new_task_queue = [this] { return new Pool(limits_.maxWorkers, threads_, busy_); };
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

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    // Without it each reply waits for the client's delayed acknowledgement (about 40 ms).
    const int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    DeadlineStream strm(sock, limits_.writeTimeout, stopping);
    currentStream = &strm;
    closeRequested = false;
    bool ret = false;
    // The first request's deadline runs from the accept: a silent connection goes with it.
    strm.startRequest(Clock::now() + limits_.requestDeadline);
    for (std::size_t served = 0; served < limits_.requestsPerConnection && !stopping(); ++served) {
        if (served > 0) {
            if (!strm.waitReadable(Clock::now() + limits_.keepAliveIdle))
                break;
            strm.startRequest(Clock::now() + limits_.requestDeadline);
        }
        const bool crowded = busy_ * 4 > limits_.maxWorkers * 3;
        const bool last = served + 1 == limits_.requestsPerConnection || crowded;
        bool closed = false;
        ret = process_request(strm, last, closed, nullptr);
        // A head cut off at its deadline is answered "400" and would otherwise count as done.
        if (!ret || closed || last || closeRequested || strm.timedOut())
            break;
    }
    if (closeRequested) {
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
    currentStream = nullptr;
    closeRequested = false;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ret;
}

}  // namespace lanyi::server
