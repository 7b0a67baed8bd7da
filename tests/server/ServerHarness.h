/*
 * Starts a SampleServer inside the test process, sends it requests over real HTTP and hands the
 * replies back as JSON objects. SetUp starts a server for the test; call() wraps a request in the
 * envelope, posts it and parses the answer, and a successful login() stores the session that later
 * calls send by default. The server's log and SMS callbacks fill lists guarded by one mutex, which
 * tests read as copies. Free helpers cover raw sockets, polling and reading the state database.
 */
#pragma once

// Runs the sample server in-process on a free port and talks to it the way the app does:
// the envelope as pretty-printed JSON in the form field "requestData", the key in header "K".

#include "SampleServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace lanyi::server::test {

inline const QString SamplePhone = QStringLiteral("13800138000");
inline const QString SamplePassword = QStringLiteral("lanyi123");
inline const QString NoCardPhone = QStringLiteral("13900139000");

inline QString digest(const QString& password) { return Accounts::sha256Hex(password); }

inline std::string toStd(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { startServer(VersionMode::Current); }
    // The server has to go before the members do: the mutex and the lists are declared after it,
    // so they would be destroyed first while its callbacks still refer to them.
    void TearDown() override { server.reset(); }

    // Each test has a state folder of its own; a restart keeps it.
    void startServer(VersionMode mode)
    {
        // Drops the old server first. The assignment below would destroy it only after the new one
        // was built, with both on the same state folder.
        server.reset();
        ServerOptions options;
        options.versionMode = mode;
        options.stateDir = stateDir.path();
        // Runs after the defaults, so a fixture can replace mode and folder; log and sms are set
        // afterwards and overwrite whatever it puts there.
        adjust(options);
        options.log = [this](const QString& line) {
            QMutexLocker lock(&mutex);
            logLines.append(line);
        };
        // One line per message with its parts split by spaces, such as "code 13700137000 123456";
        // the tests cut it up again at the spaces.
        options.sms = [this](const QString& what, const QString& phone, const QString& value) {
            QMutexLocker lock(&mutex);
            sms.append(what + QLatin1Char(' ') + phone + QLatin1Char(' ') + value);
        };
        server = std::make_unique<SampleServer>(options);
        QString error;
        // A failed ASSERT leaves only this method. In SetUp that skips the test body, but a test
        // that restarts the server itself carries on.
        ASSERT_TRUE(server->load(&error)) << error.toStdString();
        beforeStart();
        // Port 0 asks for a free port, so the number can change with each restart; client() reads
        // it anew for every call.
        port = server->start(0);
        ASSERT_GT(port, 0);
    }

    virtual void beforeStart() {}
    virtual void adjust(ServerOptions&) {}

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        return c;
    }

    static std::string envelopeText(QJsonObject call, const QString& session)
    {
        // The call is a copy, so the caller's object stays unchanged; these four fields replace
        // any of the same name in it.
        call.insert(QStringLiteral("T"), QStringLiteral("3"));
        call.insert(QStringLiteral("V"), QStringLiteral("100"));
        call.insert(QStringLiteral("S"), session);
        call.insert(QStringLiteral("D"), QString());
        const QByteArray json = QJsonDocument(call).toJson(QJsonDocument::Indented);
        return std::string(json.constData(), static_cast<size_t>(json.size()));
    }

    static QJsonObject parse(const httplib::Result& res)
    {
        // With no HTTP answer the object has no R, so R() gives 0 and matches no expected code. A
        // body that is not a JSON object ends the same way.
        if (!res)
            return QJsonObject{{QStringLiteral("transport"), static_cast<int>(res.error())}};
        return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    }

    // One api call as the app sends it (S defaults to this test's signed-in session).
    QJsonObject call(const QJsonObject& request, std::optional<QString> sessionValue = std::nullopt,
                     const std::string& key = toStd(SampleServer::builtInClientKey()))
    {
        httplib::Headers headers;
        // An empty key leaves the header out altogether instead of sending it blank.
        if (!key.empty())
            headers.emplace("K", key);
        auto c = client();
        return parse(c.Post("/api/exec/1.htm", headers,
                            httplib::Params{{"requestData", envelopeText(request, sessionValue.value_or(session))}}));
    }

    QJsonObject login(const QString& phone = SamplePhone, const QString& password = SamplePassword)
    {
        const QJsonObject reply = call({{QStringLiteral("TX"), QStringLiteral("U001003")},
                                        {QStringLiteral("login_name"), phone},
                                        {QStringLiteral("password"), digest(password)}});
        // A refused login keeps the earlier session, so later calls still go out as the user
        // signed in before.
        if (reply.value(QStringLiteral("R")).toInt() == 200)
            session = reply.value(QStringLiteral("S")).toString();
        return reply;
    }

    QStringList smsSent()
    {
        QMutexLocker lock(&mutex);
        return sms;
    }

    QStringList logged()
    {
        QMutexLocker lock(&mutex);
        return logLines;
    }

    QTemporaryDir stateDir;
    std::unique_ptr<SampleServer> server;
    int port = -1;
    QString session;
    QMutex mutex;
    QStringList logLines;
    QStringList sms;
};

// A plain TCP connection to the server, for what no HTTP client would send; -1 on failure.
inline int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// Polls a condition until it holds or the time is up (generous: machines may be loaded).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tried before the clock is read, so it runs at least once even with a
    // timeout of 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The first value of a query on a state folder's database, read beside the running server.
inline QVariant stateValue(const QString& stateDir, const QString& sql)
{
    // Qt keeps connections by name, so each call takes a new one: test-state-1, test-state-2 and
    // so on.
    static std::atomic<int> made{0};
    const QString name = QStringLiteral("test-state-%1").arg(++made);
    QVariant value;
    {
        // The inner scope destroys the query and the handle before removeDatabase, which needs the
        // connection to be out of use. If opening or the query fails, or there is no row, the
        // result is an invalid QVariant.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(stateDir + QStringLiteral("/state.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// Gives 0 when the field is missing or is not a number, so a code sent as text would not pass.
inline int R(const QJsonObject& reply) { return reply.value(QStringLiteral("R")).toInt(); }
inline QString I(const QJsonObject& reply) { return reply.value(QStringLiteral("I")).toString(); }

}  // namespace lanyi::server::test
