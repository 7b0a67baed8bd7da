// A normal api call to the sample server (in-process, default limits) on a fresh connection,
// while idle connections, slowly trickling ones, or both are open, beside the same call to a
// minimal cpp-httplib server giving the same reply with nobody else connected. Calls alternate
// between the two; the means, the worst calls and the ratio of the means are printed.
// Goals: within 100 ms with 64 slow or idle connections, under 1 s with 1,000.
#include "SampleServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

int port = 0;

int connectTo()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? fd : (::close(fd), -1);
}

// The other clients: `idle` connections that say nothing, `slow` ones that send one header
// line every 200 ms (each reconnects when the server cuts it off at its deadline).
class Crowd {
public:
    Crowd(int idle, int slow)
    {
        for (int i = 0; i < idle; ++i)
            idle_.push_back(connectTo());
        for (int i = 0; i < slow; ++i)
            slow_.push_back(-1);
        if (slow > 0)
            trickler_ = std::thread([this] { trickle(); });
    }
    ~Crowd()
    {
        stop_ = true;
        if (trickler_.joinable())
            trickler_.join();
        for (int fd : idle_)
            ::close(fd);
    }

private:
    void trickle()
    {
        for (int line = 0; !stop_; ++line) {
            for (int& fd : slow_) {
                const std::string text = fd < 0 ? std::string("POST /api/exec/1.htm HTTP/1.1\r\n") : "X-Slow-" + std::to_string(line) + ": 1\r\n";
                if (fd < 0)
                    fd = connectTo();
                if (fd >= 0 && ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) < 0) {
                    ::close(fd);
                    fd = -1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        for (int fd : slow_)
            ::close(fd);
    }

    std::vector<int> idle_, slow_;
    std::atomic<bool> stop_{false};
    std::thread trickler_;
};

using Clock = std::chrono::steady_clock;

double callMs(int to, const httplib::Headers& headers, const httplib::Params& params, bool* answered)
{
    const auto start = Clock::now();
    httplib::Client client("127.0.0.1", to);
    client.set_read_timeout(60);
    client.set_tcp_nodelay(true);
    const auto res = client.Post("/api/exec/1.htm", headers, params);
    *answered = res && res->status == 200;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main()
{
    lanyi::server::ServerOptions options;
    options.log = [](const QString&) {};
    lanyi::server::SampleServer server(options);
    if (!server.load() || (port = server.start(0)) < 0)
        return 1;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 8192));
    ::setrlimit(RLIMIT_NOFILE, &files);

    const httplib::Headers headers{{"K", lanyi::server::SampleServer::builtInClientKey().toStdString()}};
    const httplib::Params params{{"requestData", R"({"TX":"Z012001","T":"3","V":"100","S":"","D":""})"}};
    httplib::Client setup("127.0.0.1", port);
    const auto reply = setup.Post("/api/exec/1.htm", headers, params);
    if (!reply)
        return 1;
    const std::string body = reply->body;
    httplib::Server plain;
    plain.set_tcp_nodelay(true);
    plain.Post("/api/exec/1.htm", [&body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json; charset=utf-8"); });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&plain] { plain.listen_after_bind(); });
    while (!plain.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    constexpr int Calls = 200;
    std::printf("%6s %6s %13s %13s %11s %11s %7s\n", "idle", "slow", "sample mean", "plain mean", "sample max", "plain max", "ratio");
    for (const auto& [idle, slow] : std::vector<std::pair<int, int>>{{0, 0}, {64, 0}, {0, 64}, {64, 64}, {1000, 0}, {0, 1000}, {500, 500}}) {
        Crowd crowd(idle, slow);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the crowd settle in
        double oursSum = 0, plainSum = 0, oursMax = 0, plainMax = 0;
        int lost = 0;
        for (int i = 0; i < Calls; ++i) {
            bool answered = false;
            const double a = callMs(port, headers, params, &answered);
            lost += !answered;
            const double b = callMs(plainPort, headers, params, &answered);
            oursSum += a;
            plainSum += b;
            oursMax = std::max(oursMax, a);
            plainMax = std::max(plainMax, b);
        }
        std::printf("%6d %6d %11.3fms %11.3fms %9.1fms %9.1fms %7.2f%s\n", idle, slow, oursSum / Calls, plainSum / Calls, oursMax, plainMax,
                    oursSum / plainSum, lost ? " (calls lost)" : "");
        std::fflush(stdout);
    }
    plain.stop();
    plainThread.join();
    return 0;
}
