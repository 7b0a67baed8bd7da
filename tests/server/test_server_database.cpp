// The state in one database: each patient has his own share, a change that fails part-way is
// not kept, and reading never waits for somebody else's write.
#include "ServerHarness.h"

#include <atomic>
#include <future>

namespace lanyi::server::test {
namespace {

class DatabaseStateTest : public ServerTest {
protected:
    void beforeStart() override
    {
        // A writing call that holds its transaction until the test lets it go.
        server->registry().add(QStringLiteral("TEST90"), [this](const ApiCall&, ServerContext& ctx) {
            Sql(ctx.db(), QStringLiteral("INSERT INTO feedback(body) VALUES ('{}')"));
            writerInside = true;
            while (!releaseWriter)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return ok();
        });
        server->registry().markWriting({QStringLiteral("TEST90")});
    }
    void TearDown() override
    {
        releaseWriter = true;
        ServerTest::TearDown();
    }

    QJsonArray list(const QString& tx)
    {
        const QJsonObject reply = call({{"TX", tx}, {"page_no", 1}, {"page_size", 50000}});
        EXPECT_EQ(R(reply), 200) << I(reply).toStdString();
        return reply.value(QStringLiteral("list")).toArray();
    }

    // Runs SQL on the server's database beside it, as an operator would.
    void alter(const QString& sql)
    {
        const QString name = QStringLiteral("test-alter");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(stateDir.filePath(QStringLiteral("state.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QJsonObject discomfortUpload(const QString& fields)
    {
        const QString text = QStringLiteral(R"({"T":"3","V":"100","S":"%1",%2})").arg(session, fields);
        QByteArray picture("\x89PNG\r\n\x1a\n", 8);
        picture.append(QByteArray(500, '\x02'));
        const httplib::MultipartFormDataItems items{
            {"requestData", toStd(text), "", ""},
            {"attachment_1", std::string(picture.constData(), static_cast<size_t>(picture.size())), "tavik.jpg", "image/jpg"}};
        auto c = client();
        return parse(c.Post("/api/exec/1.htm", httplib::Headers{}, items, "AaB03x"));
    }

    std::atomic<bool> writerInside{false};
    std::atomic<bool> releaseWriter{false};
};

// One patient filling his medication records with long texts leaves the others' room alone
// (all patients' records were one file under one cap).
TEST_F(DatabaseStateTest, OnePatientsRecordsLeaveTheOthersRoom)
{
    ASSERT_EQ(R(login(NoCardPhone)), 200);
    const QString other = session;
    ASSERT_EQ(R(login()), 200);
    const QString longText(2000, u'药');
    QJsonObject add{{"TX", "HT003002"}, {"start_time", longText}, {"stop_time", longText}, {"drug_name", longText},
                    {"drug_dose", longText}, {"drug_way", longText}, {"unit", longText}, {"frequency", longText}};
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(R(call(add)), 200) << "add " << i;

    session = other;
    add.insert("drug_name", QStringLiteral("阿司匹林"));
    ASSERT_EQ(R(call(add)), 200);
    EXPECT_EQ(list(QStringLiteral("HT003005")).size(), 1);
}

// A change that fails after it began (here the picture cannot be stored) answers R 500 and
// leaves nothing of itself: the record is neither added nor changed.
TEST_F(DatabaseStateTest, AChangeThatFailsPartWayKeepsNothing)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonArray before = list(QStringLiteral("HT003006"));
    ASSERT_FALSE(before.isEmpty());
    const qint64 id = before.first().toObject().value("id").toString().toLongLong();
    const QJsonObject detailBefore = call({{"TX", "HT003009"}, {"id", id}});

    alter(QStringLiteral("CREATE TRIGGER no_room BEFORE INSERT ON uploads BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QJsonObject added = discomfortUpload(QStringLiteral(R"("TX":"HT003003","user_type":3,"time":"2026-12-01","detail":"新的","file_count":"1","list":[])"));
    EXPECT_EQ(R(added), 500);
    const QJsonObject changed =
        discomfortUpload(QStringLiteral(R"("TX":"HT003021","id":%1,"time":"2026-12-02","detail":"改过的","file_count":"1","list":[])").arg(id));
    EXPECT_EQ(R(changed), 500);

    EXPECT_EQ(list(QStringLiteral("HT003006")), before);
    EXPECT_EQ(call({{"TX", "HT003009"}, {"id", id}}), detailBefore);
    // And after a restart too.
    startServer(VersionMode::Current);
    EXPECT_EQ(list(QStringLiteral("HT003006")), before);

    alter(QStringLiteral("DROP TRIGGER no_room"));
    EXPECT_EQ(R(discomfortUpload(QStringLiteral(R"("TX":"HT003003","user_type":3,"time":"2026-12-01","detail":"新的","file_count":"1","list":[])"))), 200);
    EXPECT_EQ(list(QStringLiteral("HT003006")).size(), before.size() + 1);
}

// While one call holds the writer, other patients' reads are answered.
TEST_F(DatabaseStateTest, ReadsDoNotWaitForAWriter)
{
    ASSERT_EQ(R(login()), 200);
    auto writer = std::async(std::launch::async, [this] { return call({{"TX", "TEST90"}}); });
    ASSERT_TRUE(waitUntil([this] { return writerInside.load(); }));

    auto reader = std::async(std::launch::async, [this] { return list(QStringLiteral("HT003004")).size(); });
    EXPECT_TRUE(waitUntil([&] { return reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000))
        << "a read waited for the writer";
    EXPECT_FALSE(releaseWriter.load());
    releaseWriter = true;
    EXPECT_EQ(R(writer.get()), 200);
    EXPECT_GT(reader.get(), 0u);
}

}  // namespace
}  // namespace lanyi::server::test
