// Throughput of the sample server (in-process, a state folder of its own, logging to stderr as
// it does when run) against a minimal cpp-httplib server giving the same replies, both on
// loopback, with 1 and with 8 clients on kept-alive connections. Rounds alternate between the
// two servers; the medians and their ratio are printed. Goal: ratio ≥ 0.8 with 8 connections.
//
// Two calls: "Z012001" (the version check, no state) and "HT003004" (a patient's medical
// history, read from the database with the session checked).
#include "SampleServer.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Round {
    double perSecond = 0;
    double p99Ms = 0;
};

std::string form(const QJsonObject& envelope)
{
    return "requestData=" + httplib::detail::encode_query_param(QJsonDocument(envelope).toJson().toStdString());
}

// `clients` threads, each on one kept-alive connection, posting `body` for `seconds`.
Round measure(int port, int clients, const std::string& key, const std::string& body, double seconds)
{
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    std::atomic<long> failures{0};
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            const httplib::Headers headers{{"K", key}};
            auto& mine = latencies[static_cast<size_t>(c)];
            while (!stop) {
                const auto start = Clock::now();
                const auto res = client.Post("/api/exec/1.htm", headers, body, "application/x-www-form-urlencoded");
                if (!res || res->status != 200)
                    ++failures;
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& t : threads)
        t.join();
    std::vector<double> all;
    for (const auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Round r;
    r.perSecond = static_cast<double>(all.size()) / seconds;
    r.p99Ms = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    if (failures > 0)
        std::printf("  (%ld failed requests)\n", failures.load());
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main()
{
    // The server's request lines would flood the terminal; they still cost what they cost.
    if (!std::freopen("/dev/null", "w", stderr))
        return 1;
    QTemporaryDir state;
    lanyi::server::ServerOptions options;
    options.stateDir = state.path();
    lanyi::server::SampleServer server(options);
    int ours = -1;
    if (!server.load() || (ours = server.start(0)) < 0)
        return 1;
    const std::string key = lanyi::server::SampleServer::builtInClientKey().toStdString();

    // Sign in, and take the replies the plain server is to give.
    httplib::Client setup("127.0.0.1", ours);
    // The sample patient, with his password as the app digests it.
    const auto signedIn = setup.Post("/api/exec/1.htm", {{"K", key}},
                                     form({{"TX", "U001003"}, {"login_name", "13800138000"},
                                           {"password", lanyi::server::Accounts::sha256Hex(QStringLiteral("lanyi123"))}}),
                                     "application/x-www-form-urlencoded");
    const QString session =
        signedIn ? QJsonDocument::fromJson(QByteArray::fromStdString(signedIn->body)).object().value("S").toString() : QString();
    const std::map<std::string, std::string> bodies{
        {"Z012001", form({{"TX", "Z012001"}, {"T", "3"}, {"V", "100"}, {"S", ""}, {"D", ""}})},
        {"HT003004", form({{"TX", "HT003004"}, {"T", "3"}, {"V", "100"}, {"S", session}, {"D", ""}, {"page_no", 1}, {"page_size", 20}})},
    };
    std::map<std::string, std::string> replies;
    for (const auto& [code, body] : bodies) {
        const auto res = setup.Post("/api/exec/1.htm", {{"K", key}}, body, "application/x-www-form-urlencoded");
        replies[code] = res ? res->body : std::string();
        if (!res || QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("R").toInt() != 200) {
            std::printf("%s gave no reply to copy\n", code.c_str());
            return 1;
        }
    }

    // The baseline: the same replies, read from the form, by code.
    httplib::Server plain;
    plain.set_tcp_nodelay(true);  // as ours: no reply waits for a delayed acknowledgement
    plain.Post("/api/exec/1.htm", [&replies](const httplib::Request& req, httplib::Response& res) {
        const QJsonObject call = QJsonDocument::fromJson(QByteArray::fromStdString(req.get_param_value("requestData"))).object();
        const auto it = replies.find(call.value("TX").toString().toStdString());
        res.set_content(it == replies.end() ? std::string("{}") : it->second, "application/json; charset=utf-8");
    });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&plain] { plain.listen_after_bind(); });
    while (!plain.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    constexpr int Rounds = 5;
    constexpr double Seconds = 1.5;
    std::printf("%-9s %7s %14s %14s %9s %11s %11s\n", "call", "clients", "sample req/s", "plain req/s", "ratio", "sample p99", "plain p99");
    for (const auto& [code, body] : bodies) {
        for (int clients : {1, 8}) {
            std::vector<double> oursRate, plainRate, oursP99, plainP99;
            for (int round = 0; round < Rounds; ++round) {
                const Round a = measure(ours, clients, key, body, Seconds);
                const Round b = measure(plainPort, clients, key, body, Seconds);
                oursRate.push_back(a.perSecond);
                plainRate.push_back(b.perSecond);
                oursP99.push_back(a.p99Ms);
                plainP99.push_back(b.p99Ms);
            }
            std::printf("%-9s %7d %14.0f %14.0f %9.2f %9.2fms %9.2fms\n", code.c_str(), clients, median(oursRate), median(plainRate),
                        median(oursRate) / median(plainRate), median(oursP99), median(plainP99));
            std::fflush(stdout);
        }
    }
    plain.stop();
    plainThread.join();
    return 0;
}
