// A normal api call to the sample server (in-process, default limits) on a fresh connection,
// while 64 idle connections, 64 slowly trickling ones, or both are open. Goal: within 100 ms.
#include "SampleServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

void BM_CallAmongSlowClients(benchmark::State& state)
{
    Crowd crowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the crowd settle in
    const httplib::Headers headers{{"K", lanyi::server::SampleServer::builtInClientKey().toStdString()}};
    const httplib::Params params{{"requestData", R"({"TX":"Z012001","T":"3","V":"100","S":"","D":""})"}};
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60);
        const auto res = client.Post("/api/exec/1.htm", headers, params);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!res || res->status != 200)
            state.SkipWithError("no reply");
        worst = std::max(worst, ms);
    }
    state.counters["worst_ms"] = worst;
}
// {idle, slow}
BENCHMARK(BM_CallAmongSlowClients)
    ->Args({0, 0})
    ->Args({64, 0})
    ->Args({0, 64})
    ->Args({64, 64})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    lanyi::server::ServerOptions options;
    options.log = [](const QString&) {};
    lanyi::server::SampleServer server(options);
    if (!server.load() || (port = server.start(0)) < 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
