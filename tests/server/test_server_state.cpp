// The state folder: what patients did outlives a restart, the fixtures stay untouched, a
// write killed at any moment leaves a readable database, and a folder of JSON files from
// before is taken over.
#include "ServerHarness.h"

#include "Database.h"
#include "Fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace lanyi::server::test {
namespace {

// Hashes the name and content of each file directly in the folder, in name order, so an unchanged
// folder gives the same digest. Subfolders are not entered, and a file that cannot be opened adds
// nothing.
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

// Adds the booking steps to the harness. The tests restart by calling startServer again on the
// same stateDir, so what a patient still sees afterwards has come through that folder.
class StateTest : public ServerTest {
protected:
    // A free source of the first doctor that has one.
    std::pair<QString, QString> freeSource()
    {
        // Asks for the dates of one doctor after another and stops at the first date whose nos
        // list is not empty. The pair is the date's id and the first source in it, which is what
        // book sends back.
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
        // An empty pair means none of the three doctors had anything free, so a caller checks
        // first before booking.
        return {};
    }

    // Returns the whole reply, since callers need the result code as well as the new booking's id.
    // Calling it again with the same pair is how the tests ask whether a source is free: 200 if it
    // is, 651 if it is taken.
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
    // Taken before the first request, so the comparison near the end covers everything the test
    // does.
    const QByteArray fixturesBefore = folderDigest(SampleServer::defaultDataDir());
    ASSERT_EQ(R(login()), 200);
    const auto source = freeSource();
    ASSERT_FALSE(source.first.isEmpty());
    const QJsonObject booked = book(source);
    ASSERT_EQ(R(booked), 200) << I(booked).toStdString();
    // The id is the only handle on the booking that outlives the restart; the detail and cancel
    // requests below use it.
    const QString bookingId = booked.value(QStringLiteral("id")).toString();
    ASSERT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("U001005")},
                      {QStringLiteral("old_psw"), digest(SamplePassword)},
                      {QStringLiteral("new_psw"), digest(QStringLiteral("newpass456"))}})),
              200);

    // From here on the answers have to come from what the first server stored.
    startServer(VersionMode::Current);

    // Still signed in, the booking still there and its source still taken.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002010")}, {QStringLiteral("id"), bookingId}})), 200);
    // The taken source must be refused again: a restored booking that no longer held its source
    // would let a second patient have it.
    EXPECT_EQ(R(book(source)), 651);
    // A successful login replaces session, so the old value is copied first to compare with the
    // new one.
    const QString kept = session;
    // login() without arguments uses the sample password, which was changed above, so 601 shows
    // that the old one has not come back from the fixtures.
    EXPECT_EQ(R(login()), 601);
    EXPECT_EQ(R(login(SamplePhone, QStringLiteral("newpass456"))), 200);
    EXPECT_NE(session, kept);

    // A cancellation outlives the next restart too, and gives the source back.
    ASSERT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002008")}, {QStringLiteral("id"), bookingId}})), 200);
    // The second restart comes after the cancellation and before any look at it, so the status
    // below is read from the folder.
    startServer(VersionMode::Current);
    // The booking is expected to remain with the status "cancelled", not to vanish, and its source
    // must be free for the next booking.
    const QJsonObject detail = call({{QStringLiteral("TX"), QStringLiteral("G002010")}, {QStringLiteral("id"), bookingId}});
    EXPECT_EQ(detail.value(QStringLiteral("status")).toString(), QStringLiteral("已取消"));
    EXPECT_EQ(R(book(source)), 200);

    // Only what changed is stored: the other sample patient stays with the fixtures.
    const QString state = stateDir.path();
    // This patient changed the password and so has a row of his own; the one below did nothing in
    // this test and must have none.
    EXPECT_EQ(stateValue(state, QStringLiteral("SELECT count(*) FROM users WHERE login_name = '%1'").arg(SamplePhone)).toInt(), 1);
    EXPECT_EQ(stateValue(state, QStringLiteral("SELECT count(*) FROM users WHERE login_name = '%1'").arg(NoCardPhone)).toInt(), 0);

    // Nothing of it went to the fixtures, and no live session value is on disk.
    EXPECT_EQ(folderDigest(SampleServer::defaultDataDir()), fixturesBefore);
    // Sessions are looked up in both forms: the live value must match no row, its SHA-256 in hex
    // exactly one. A copy of the database therefore does not hold a value a client could send.
    EXPECT_EQ(stateValue(state, QStringLiteral("SELECT count(*) FROM sessions WHERE key = '%1'").arg(session)).toInt(), 0);
    EXPECT_EQ(stateValue(state, QStringLiteral("SELECT count(*) FROM sessions WHERE key = '%1'").arg(Accounts::sha256Hex(session))).toInt(), 1);
    // The folder is the owner's alone, and so is every file in it.
    EXPECT_EQ(QFile::permissions(state) & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther | QFile::ExeGroup), 0);
    for (const QString& name : QDir(state).entryList(QDir::Files)) {
        // The mask keeps the read and write bits of group and others, and nothing may be left of
        // them: mode 0600 gives 0, while 0640 leaves ReadGroup and fails.
        EXPECT_EQ(QFile::permissions(QDir(state).filePath(name)) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup), 0)
            << name.toStdString();
    }
    // Checked while the server is running, because SQLite normally deletes the -wal file when the
    // last connection closes.
    EXPECT_TRUE(QFile::exists(QDir(state).filePath(QStringLiteral("state.db-wal")))) << "the database is in WAL mode";
}

TEST_F(StateTest, ABrokenDatabaseIsSetAsideAndTheServerStarts)
{
    // Creates a session in the database that is about to be lost; the 403 below depends on it.
    ASSERT_EQ(R(login()), 200);
    // The server has to let go of the folder before its files are replaced underneath it.
    server.reset();
    // The log and its index go together with the main file, so that no pages left in the log can
    // stand in for the broken ones.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(stateDir.filePath(QStringLiteral("state.db") + QLatin1String(suffix)));
    QFile broken(stateDir.filePath(QStringLiteral("state.db")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Junk and not an empty file: SQLite takes an empty file for a new database, whereas 8192
    // times 'x' lacks the header it looks for.
    broken.write(QByteArray(8192, 'x'));
    broken.close();
    startServer(VersionMode::Current);
    // The client still sends its old session, but the new database has no record of it.
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("G002009")}})), 403);
    // The unreadable file is kept under another name, so its content is not lost when the new
    // database takes its place.
    EXPECT_TRUE(QFile::exists(stateDir.filePath(QStringLiteral("state.db.broken"))));
    // The account itself comes from the fixtures, so the patient can sign in again with the sample
    // password.
    EXPECT_EQ(R(login()), 200);
}

TEST_F(StateTest, TwoServersCannotShareAStateFolder)
{
    // The harness's server is still running on this folder, which makes this one the second.
    ServerOptions options;
    options.stateDir = stateDir.path();
    SampleServer second(options);
    QString error;
    // Constructing the second server is harmless; load is the step that must fail, and it has to
    // give a reason that can be shown.
    EXPECT_FALSE(second.load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("in use"))) << error.toStdString();
}

// A child process writes many rows in one transaction after another and is killed at
// different moments; whatever is in the database afterwards is one whole transaction.
TEST(DatabaseTest, AKillDuringWritesLeavesWholeTransactions)
{
    // All eight rounds share this folder, so each child also starts from what the previous kill
    // left behind.
    QTemporaryDir dir;
    const Fixtures fixtures(SampleServer::defaultDataDir());
    // Both the work done and the delay grow with the round: round 0 kills about 1 ms after the
    // first commit, round 7 about 22 ms after the eighth.
    for (int round = 0; round < 8; ++round) {
        // The child reports through this pipe that it has committed often enough for the kill to
        // be worthwhile.
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        // No database is open in the parent here, since each round's db ends with the loop body.
        // An SQLite connection must not be carried across a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            // The child opens its own connection, and leaves by _exit on failure so that it does
            // not run the exit handlers it inherited from the test program.
            Database db;
            if (!db.open(dir.path(), fixtures))
                ::_exit(3);
            // Has no end of its own: only the SIGKILL stops it, nearly always with a transaction
            // under way.
            for (int i = 1;; ++i) {
                Transaction t(db, true);
                // Clearing the table and filling it again belong to one transaction. After any
                // commit there are exactly 2000 rows, all carrying the same i, and the checks
                // below rely on that.
                Sql(db, QStringLiteral("DELETE FROM feedback"));
                for (int row = 0; row < 2000; ++row)
                    Sql(db, QStringLiteral("INSERT INTO feedback(body) VALUES (?)"), {QStringLiteral("预约记录 %1 第%2行").arg(i).arg(row)});
                t.commit();
                if (i == round + 1)
                    (void)!::write(pipeFd[1], "x", 1);  // the kill may land from here on
            }
        }
        ::close(pipeFd[1]);
        char byte = 0;
        // Blocks until the child's byte arrives. If the child exits early, read returns 0 and not
        // 1, because the parent has closed its own copy of the writing end.
        ASSERT_EQ(::read(pipeFd[0], &byte, 1), 1);
        ::close(pipeFd[0]);
        ::usleep(static_cast<useconds_t>(1000 + 3000 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Makes sure the child died of a signal; an exit with code 3 would mean that it never
        // wrote at all.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        // Opened only after waitpid, when the child and its locks are gone. Opening is also what
        // recovers the log it left.
        Database db;
        ASSERT_TRUE(db.open(dir.path(), fixtures)) << "round " << round;
        EXPECT_EQ(Sql::one(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // At least one commit came before the kill, so the table cannot be empty; any count but
        // 2000 means that part of a transaction got in.
        EXPECT_EQ(Sql::one(db, QStringLiteral("SELECT count(*) FROM feedback")).toInt(), 2000) << "round " << round;
        // Cuts each body just before 第 and counts the different beginnings. In "预约记录 3 第17行" instr
        // gives 8, so the first 7 characters remain, and they differ only by transaction.
        EXPECT_EQ(Sql::one(db, QStringLiteral("SELECT count(DISTINCT substr(body, 1, instr(body, '第') - 1)) FROM feedback")).toInt(), 1)
            << "round " << round << ": rows of one transaction only";
        // An interrupted write is ordinary recovery and must not be treated as a broken database.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("state.db.broken"))));
    }
}

// A state folder of JSON files, as the server kept it before, is taken over on first start:
// accounts, sessions, bookings, records, questions, chats and pictures; the files are set aside.
TEST_F(StateTest, AFolderOfJsonStateIsTakenOverOnFirstStart)
{
    // Stopped first, because its folder is replaced below.
    server.reset();
    QTemporaryDir old;
    // Creates the parent folder as well, which the picture under uploads/ needs. The file is
    // closed when the lambda returns, before the folder is moved.
    const auto write = [&old](const QString& name, const QByteArray& json) {
        QDir().mkpath(QFileInfo(old.filePath(name)).absolutePath());
        QFile f(old.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    };
    // The client's side of the session. sessions.json below gets only its hash, the same form the
    // database keeps.
    const QString token = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The PNG signature and 100 filler bytes, 108 in all; uploads.json takes the size from here so
    // that entry and file agree.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, '\x03');
    const QString pictureName = QString(32, u'c') + QStringLiteral(".png");
    // The stored digest belongs to newpass456 and not to the sample password, so the login further
    // down can succeed only if this file was read.
    write(QStringLiteral("accounts.json"),
          QStringLiteral(R"({"users":[{"user_id":"100001","login_name":"%1","password_sha256":"%2","profile":{"name":"张晓明"}}],"next_user_id":100007})")
              .arg(SamplePhone, digest(QStringLiteral("newpass456")))
              .toUtf8());
    write(QStringLiteral("sessions.json"), QStringLiteral(R"([{"key":"%1","user_id":"100001","last_use":"%2"}])")
                                               .arg(Accounts::sha256Hex(token), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                               .toUtf8());
    // The one record has id 3001 but next_id is far above it, which lets the test tell a counter
    // that was taken over from one worked out from the records.
    write(QStringLiteral("health-records.json"),
          R"({"patients":{"100001":{"history":[{"id":"3001","type":1,"time":"2019-03-12","name":"旧病","detail":""}]}},"next_id":"7000"})");
    write(QStringLiteral("consult.json"),
          R"({"questions":[{"id":9001,"user_id":"100001","doctor_id":1101,"content":"旧的提问","status":"01","is_read":0,"create_time":"2024-01-01 10:00"}],)"
          R"("threads":{"9001":[{"type":"00","content":"医生的回答","is_ask":1}]},"next_id":"9002"})");
    // Belongs to user 100001 by its file name and holds one message with doctor 1101, the one
    // asked for below.
    write(QStringLiteral("mydoctor-100001.json"),
          R"({"pairings":[{"id":1101,"type":1,"status":"1","is_read":0}],"chats":{"1-1101":[{"is_me":true,"msg_type":"1","content":"旧消息"}]},"read":[],"looked_up":[]})");
    write(QStringLiteral("uploads.json"), QStringLiteral(R"([{"name":"%1","size":%2}])").arg(pictureName).arg(picture.size()).toUtf8());
    write(QStringLiteral("uploads/") + pictureName, picture);

    // The first server left files here, and a rename cannot replace a folder that is not empty.
    stateDir.remove();
    ASSERT_TRUE(QDir().rename(old.path(), stateDir.path()));
    startServer(VersionMode::Current);
    // Set by hand without a login, so the requests that follow work only if the old session was
    // taken over.
    session = token;
    const auto rows = [this](const QJsonObject& request) { return call(request).value(QStringLiteral("list")).toArray(); };
    // Exactly one entry: the old state's history takes the place of the sample's and is not added
    // to it.
    const QJsonArray history = rows({{"TX", "HT003004"}, {"page_size", 100}});
    ASSERT_EQ(history.size(), 1) << "still signed in, with his records";
    EXPECT_EQ(history.first().toObject().value("name").toString(), QStringLiteral("旧病"));
    EXPECT_FALSE(rows({{"TX", "HT003006"}, {"page_size", 100}}).isEmpty()) << "a kind the old state did not know shows the sample";
    const QJsonObject thread = call({{"TX", "HT002005"}, {"id", 9001}});
    ASSERT_EQ(thread.value("consult").toArray().size(), 1);
    EXPECT_EQ(thread.value("data").toObject().value("question").toString(), QStringLiteral("旧的提问"));
    const QJsonArray chat = call({{"TX", "HT001005"}, {"type", 2}, {"id", 1101}, {"page_no", 1}, {"page_size", 20}}).value("list").toArray();
    ASSERT_EQ(chat.size(), 1);
    EXPECT_EQ(chat.first().toObject().value("content").toString(), QStringLiteral("旧消息"));
    // The picture is fetched by its old address, so its entry and its bytes must both have been
    // taken over.
    auto c = client();
    const auto back = c.Get(toStd(QStringLiteral("/uploads/") + pictureName));
    ASSERT_TRUE(back);
    EXPECT_EQ(QByteArray::fromStdString(back->body), picture);
    EXPECT_EQ(R(login(SamplePhone, QStringLiteral("newpass456"))), 200);
    // New ids go on after the old ones.
    ASSERT_EQ(R(call({{"TX", "HT003001"}, {"time", "2024-03-04"}, {"name", QStringLiteral("新病")}, {"detail", ""}, {"type", "1"}})), 200);
    // The new record is the last in the list. An id that is not a number would turn into 0 here
    // and fail as well.
    EXPECT_GE(rows({{"TX", "HT003004"}, {"page_size", 100}}).last().toObject().value("id").toString().toLongLong(), 7000);

    EXPECT_FALSE(QFile::exists(stateDir.filePath(QStringLiteral("accounts.json"))));
    // The old files are moved into a subfolder and not deleted, so the state from before can still
    // be looked up.
    EXPECT_TRUE(QFile::exists(stateDir.filePath(QStringLiteral("json-before-sqlite/accounts.json"))));
    // Taken over once: a restart reads the database alone.
    startServer(VersionMode::Current);
    EXPECT_EQ(R(login(SamplePhone, QStringLiteral("newpass456"))), 200);
    // The record taken over and the one added since: the restart has neither lost the new one nor
    // brought the old one in twice.
    EXPECT_EQ(rows({{"TX", "HT003004"}, {"page_size", 100}}).size(), 2);
}

}  // namespace
}  // namespace lanyi::server::test

#include <QProcess>
#include <QRegularExpression>

namespace lanyi::server::test {
namespace {

// The real binary, killed with SIGKILL while a patient books and cancels over and over, starts
// again on its state folder with the patient still signed in and every file readable.
class KilledServerTest : public ::testing::Test {
protected:
    // Also covers a test that stopped early at an ASSERT. The process must be gone before stateDir
    // is destroyed and its folder removed.
    void TearDown() override
    {
        process.kill();
        process.waitForFinished(5000);
    }

    // Starts the server and returns the port it announces, or -1 if it does not start or says
    // nothing suitable in time. Called again after a kill, it uses the same folder.
    int startBinary()
    {
        process.setProgram(QStringLiteral(LANYI_SAMPLE_SERVER_BINARY));
        // Port 0 lets the system choose a free one, so the real number has to be read from the
        // output, and it can differ after a restart.
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"), stateDir.path()});
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForStarted())
            return -1;
        // Collects all output so far, since the line may arrive in pieces.
        QString said;
        const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch m;
        // Ends on the announcement or when the process has died, so a server that fails at once
        // does not use up the whole wait.
        waitUntil([&] {
            process.waitForReadyRead(50);
            said += QString::fromUtf8(process.readAll());
            m = listening.match(said);
            return m.hasMatch() || process.state() == QProcess::NotRunning;
        });
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Opens a connection of its own and uses no member of the class, so the patient thread can
    // call it while the test handles the process. A failed exchange gives an empty object, which
    // keeps that thread going through the kill.
    QJsonObject post(int port, const QJsonObject& envelope)
    {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(10);
        const QByteArray json = QJsonDocument(envelope).toJson();
        const auto res = c.Post("/api/exec/1.htm", {{"K", toStd(SampleServer::builtInClientKey())}},
                                httplib::Params{{"requestData", json.toStdString()}});
        return res ? QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object() : QJsonObject();
    }

    QTemporaryDir stateDir;
    QProcess process;
};

TEST_F(KilledServerTest, ARestartAfterKillNineKeepsThePatientSignedIn)
{
    int port = startBinary();
    ASSERT_GT(port, 0);
    const QJsonObject signedIn = post(port, {{QStringLiteral("TX"), QStringLiteral("U001003")},
                                             {QStringLiteral("login_name"), SamplePhone},
                                             {QStringLiteral("password"), digest(SamplePassword)}});
    const QString session = signedIn.value(QStringLiteral("S")).toString();
    ASSERT_FALSE(session.isEmpty());
    const QJsonArray dates = post(port, {{QStringLiteral("TX"), QStringLiteral("G002005")}, {QStringLiteral("doct_id"), 1101}})
                                 .value(QStringLiteral("list"))
                                 .toArray();
    // Without dates the patient thread would spin without ever booking.
    ASSERT_FALSE(dates.isEmpty());

    // Book and cancel in a loop on another thread; kill the server in the middle of it.
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    // The thread reads port, session and dates by reference; none of them may change until it has
    // been joined.
    std::thread patient([&] {
        while (!stop) {
            for (const QJsonValue& d : dates) {
                const QJsonArray nos = d.toObject().value(QStringLiteral("nos")).toArray();
                if (nos.isEmpty())
                    continue;
                const QJsonObject booked = post(port, {{QStringLiteral("TX"), QStringLiteral("G002007")},
                                                       {QStringLiteral("S"), session},
                                                       {QStringLiteral("id"), d.toObject().value(QStringLiteral("id"))},
                                                       {QStringLiteral("source"), nos.first().toObject().value(QStringLiteral("source"))},
                                                       {QStringLiteral("name"), QStringLiteral("张晓明")},
                                                       {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
                                                       {QStringLiteral("phone"), SamplePhone}});
                // Cancelling at once frees the source for the next pass, so the loop does not run
                // out of free ones.
                post(port, {{QStringLiteral("TX"), QStringLiteral("G002008")}, {QStringLiteral("S"), session}, {QStringLiteral("id"), booked.value(QStringLiteral("id"))}});
                ++done;
            }
        }
    });
    // Twenty rounds make sure that writing is well under way. This is an EXPECT because an ASSERT
    // would leave the test with the thread unjoined, and std::thread then terminates the program.
    EXPECT_TRUE(waitUntil([&] { return done >= 20; }));
    process.kill();  // SIGKILL
    process.waitForFinished(5000);
    // Only after the server is dead, so that requests were still coming in at the moment of the
    // kill.
    stop = true;
    // Must come before port is assigned again, since the thread reads it.
    patient.join();

    port = startBinary();
    ASSERT_GT(port, 0) << "the server starts again on its folder";
    // The session from before the kill is sent without a new login.
    EXPECT_EQ(R(post(port, {{QStringLiteral("TX"), QStringLiteral("G002009")}, {QStringLiteral("S"), session}})), 200);
    EXPECT_TRUE(QDir(stateDir.path()).entryList({QStringLiteral("*.broken")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace lanyi::server::test
