// Slow and idle clients: a few dozen of them hold no worker long enough to starve the others,
// and a request head or body that trickles in is cut off at its deadline.
#include "ServerHarness.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace lanyi::server::test {
namespace {

// True once the server has closed the connection (whatever it said before).
bool closedByServer(int fd)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

class SlowClientTest : public ServerTest {
protected:
    void adjust(ServerOptions& options) override { options.connections.requestDeadline = std::chrono::milliseconds(1500); }

    void TearDown() override
    {
        stop = true;
        if (trickler.joinable())
            trickler.join();
        for (int fd : idle)
            ::close(fd);
        for (int fd : slow)
            ::close(fd);
        ServerTest::TearDown();
    }

    std::vector<int> idle, slow;
    std::atomic<bool> stop{false};
    std::thread trickler;
};

TEST_F(SlowClientTest, SixtyFourSlowOrIdleConnectionsStarveNobody)
{
    for (int i = 0; i < 64; ++i) {
        idle.push_back(connectTo(port));
        slow.push_back(connectTo(port));
        ASSERT_GE(idle.back(), 0);
        ASSERT_GE(slow.back(), 0);
    }
    // One header line every 100 ms on each slow connection, the way a stalling client sends.
    trickler = std::thread([this] {
        for (int fd : slow)
            ::send(fd, "POST /api/exec/1.htm HTTP/1.1\r\n", 31, MSG_NOSIGNAL);
        for (int line = 0; !stop; ++line) {
            const std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
            for (int fd : slow)
                ::send(fd, header.data(), header.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // A normal request goes through at once (measured in bench/slow_clients; asserted
    // here with room for a loaded machine).
    const auto start = std::chrono::steady_clock::now();
    const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("Z012001")}});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(R(reply), 200);
    EXPECT_LT(took, std::chrono::seconds(3));

    // Neither kind keeps its worker past the deadline.
    EXPECT_TRUE(waitUntil([&] { return std::all_of(idle.begin(), idle.end(), closedByServer); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return std::all_of(slow.begin(), slow.end(), closedByServer); }, 20000));
}

// A thousand slow or idle connections, held open well past the test (their deadline is long),
// leave real requests answered at once: waiting for a head costs no worker.
class ThousandSlowTest : public SlowClientTest {
protected:
    void adjust(ServerOptions& options) override { options.connections.requestDeadline = std::chrono::seconds(60); }
};

TEST_F(ThousandSlowTest, AThousandSlowOrIdleConnectionsStarveNobody)
{
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    ::setrlimit(RLIMIT_NOFILE, &files);
    for (int i = 0; i < 500; ++i) {
        idle.push_back(connectTo(port));
        slow.push_back(connectTo(port));
        ASSERT_GE(idle.back(), 0);
        ASSERT_GE(slow.back(), 0);
    }
    trickler = std::thread([this] {
        for (int fd : slow)
            ::send(fd, "POST /api/exec/1.htm HTTP/1.1\r\n", 31, MSG_NOSIGNAL);
        for (int line = 0; !stop; ++line) {
            const std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
            for (int fd : slow)
                ::send(fd, header.data(), header.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the trickle begin

    // Each answered within the client's time-out (the worst case is measured in
    // bench/slow_clients), while every slow and idle connection is still open.
    for (int i = 0; i < 20; ++i) {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(3);
        c.set_read_timeout(3);
        const auto res = c.Post("/api/exec/1.htm", {{"K", toStd(SampleServer::builtInClientKey())}},
                                httplib::Params{{"requestData", envelopeText({{QStringLiteral("TX"), QStringLiteral("Z012001")}}, QString())}});
        ASSERT_TRUE(res) << "request " << i << " got no reply";
        EXPECT_EQ(R(parse(res)), 200);
    }
    EXPECT_FALSE(std::any_of(idle.begin(), idle.end(), closedByServer)) << "the idle ones are still held";
    EXPECT_FALSE(std::any_of(slow.begin(), slow.end(), closedByServer)) << "the slow ones are still held";
}

// A body that stalls half-way gets its answer at the deadline instead of holding on.
TEST_F(SlowClientTest, ABodyThatStallsIsAnsweredAtItsDeadline)
{
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    slow.push_back(fd);
    const std::string head = "POST /api/exec/1.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nK: " + toStd(SampleServer::builtInClientKey()) +
                             "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nrequestData=%7B";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    std::string response;
    EXPECT_TRUE(waitUntil([&] {
        char buf[2048];
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            response.append(buf, static_cast<size_t>(n));
        return n == 0;
    }, 20000));
    const size_t body = response.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << response;
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(response.substr(body + 4))).object();
    EXPECT_EQ(I(reply), QStringLiteral("请求超时"));
}

}  // namespace
}  // namespace lanyi::server::test
