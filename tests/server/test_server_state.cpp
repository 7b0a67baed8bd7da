// The state folder: what patients did outlives a restart, the fixtures stay untouched, and a
// write killed at any moment leaves a readable file.
#include "ServerHarness.h"

#include "StateStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace lanyi::server::test {
namespace {

QByteArray folderDigest(const QString& dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name)) {
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(name.toUtf8() + f.readAll());
    }
    return hash.result();
}

class StateTest : public ServerTest {
protected:
    // A free source of the first doctor that has one.
    std::pair<QString, QString> freeSource()
    {
        for (const QString& doctor : {QStringLiteral("1101"), QStringLiteral("1102"), QStringLiteral("1201")}) {
            const QJsonArray dates = call({{QStringLiteral("TX"), QStringLiteral("G002005")}, {QStringLiteral("doct_id"), doctor}})
                                         .value(QStringLiteral("list"))
                                         .toArray();
            for (const QJsonValue& d : dates) {
                const QJsonArray nos = d.toObject().value(QStringLiteral("nos")).toArray();
                if (!nos.isEmpty())
                    return {d.toObject().value(QStringLiteral("id")).toString(),
                            nos.first().toObject().value(QStringLiteral("source")).toString()};
            }
        }
        return {};
    }

    QJsonObject book(const std::pair<QString, QString>& source)
    {
        return call({{QStringLiteral("TX"), QStringLiteral("G002007")},
                     {QStringLiteral("id"), source.first},
                     {QStringLiteral("source"), source.second},
                     {QStringLiteral("name"), QStringLiteral("张晓明")},
                     {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                     {QStringLiteral("phone"), SamplePhone},
                     {QStringLiteral("card_no"), QStringLiteral("620012345678")}});
    }
};

TEST_F(StateTest, ARestartKeepsSessionsBookingsAndChangedPasswords)
{
    const QByteArray fixturesBefore = folderDigest(SampleServer::defaultDataDir());
    ASSERT_EQ(R(login()), 200);
    const auto source = freeSource();
    ASSERT_FALSE(source.first.isEmpty());
    const QJsonObject booked = book(source);
    ASSERT_EQ(R(booked), 200) << I(booked).toStdString();
    const QString bookingId = booked.value(QStringLiteral("id")).toString();
    ASSERT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001005")},
                      {QStringLiteral("old_psw"), digest(SamplePassword)},
                      {QStringLiteral("new_psw"), digest(QStringLiteral("newpass456"))}})),
              200);

    startServer(VersionMode::Current);

    // Still signed in, the booking still there and its source still taken.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002010")}, {QStringLiteral("id"), bookingId}})), 200);
    EXPECT_EQ(R(book(source)), 651);
    const QString kept = session;
    EXPECT_EQ(R(login()), 601);
    EXPECT_EQ(R(login(SamplePhone, QStringLiteral("newpass456"))), 200);
    EXPECT_NE(session, kept);

    // A cancellation outlives the next restart too, and gives the source back.
    ASSERT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002008")}, {QStringLiteral("id"), bookingId}})), 200);
    startServer(VersionMode::Current);
    const QJsonObject detail = call({{QStringLiteral("TX"), QStringLiteral("G002010")}, {QStringLiteral("id"), bookingId}});
    EXPECT_EQ(detail.value(QStringLiteral("status")).toString(), QStringLiteral("已取消"));
    EXPECT_EQ(R(book(source)), 200);

    // Nothing of it went to the fixtures, and no live session value is on disk.
    EXPECT_EQ(folderDigest(SampleServer::defaultDataDir()), fixturesBefore);
    QFile sessions(stateDir.filePath(QStringLiteral("sessions.json")));
    ASSERT_TRUE(sessions.open(QIODevice::ReadOnly));
    EXPECT_FALSE(sessions.readAll().contains(session.toUtf8()));
    EXPECT_EQ(QFile::permissions(sessions.fileName()) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(StateTest, ABrokenStateFileIsSetAsideAndTheServerStarts)
{
    ASSERT_EQ(R(login()), 200);
    server.reset();
    QFile broken(stateDir.filePath(QStringLiteral("sessions.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("[{\"key\":\"");
    broken.close();
    startServer(VersionMode::Current);
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002009")}})), 403);
    EXPECT_TRUE(QFile::exists(stateDir.filePath(QStringLiteral("sessions.json.broken"))));
    EXPECT_EQ(R(login()), 200);
}

TEST_F(StateTest, TwoServersCannotShareAStateFolder)
{
    ServerOptions options;
    options.stateDir = stateDir.path();
    SampleServer second(options);
    QString error;
    EXPECT_FALSE(second.load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("in use"))) << error.toStdString();
}

// A child process saves two versions of a large file over and over and is killed at
// different moments; whatever is on disk afterwards is one whole version.
TEST(StateStoreTest, AKillDuringSavesLeavesAWholeFile)
{
    QTemporaryDir dir;
    const auto version = [](int n) {
        QJsonArray a;
        for (int i = 0; i < 20000; ++i)
            a.append(QJsonObject{{QStringLiteral("n"), n}, {QStringLiteral("text"), QStringLiteral("预约记录 %1").arg(i)}});
        return a;
    };
    const QJsonArray first = version(1), second = version(2);
    for (int round = 0; round < 12; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            StateStore store;
            if (!store.open(dir.path()))
                ::_exit(3);
            for (int i = 0;; ++i) {
                store.save(QStringLiteral("records"), i % 2 ? second : first);
                if (i == round)
                    (void)!::write(pipeFd[1], "x", 1);  // the kill may land from here on
            }
        }
        ::close(pipeFd[1]);
        char byte = 0;
        ASSERT_EQ(::read(pipeFd[0], &byte, 1), 1);
        ::close(pipeFd[0]);
        // Land somewhere inside a later write: a few hundred microseconds on.
        ::usleep(static_cast<useconds_t>(100 + 150 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        StateStore store;
        ASSERT_TRUE(store.open(dir.path())) << "round " << round;
        const QJsonArray read = store.loadArray(QStringLiteral("records"));
        EXPECT_TRUE(read == first || read == second) << "round " << round << ": " << read.size() << " entries";
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("records.json.broken"))));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("records.json.*")}, QDir::Files | QDir::Hidden).size(), 0)
            << "leftovers were cleaned";
    }
}

}  // namespace
}  // namespace lanyi::server::test
