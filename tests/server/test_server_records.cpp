// The patient's health records on the sample server: each patient sees only his own, changes
// survive a restart, ids are 64-bit and never reused.
#include "ServerHarness.h"

namespace lanyi::server::test {
namespace {

class RecordsTest : public ServerTest {
protected:
    QJsonArray list(const QString& tx)
    {
        const QJsonObject reply = call({{QStringLiteral("TX"), tx}, {QStringLiteral("page_no"), 1}, {QStringLiteral("page_size"), 50000}});
        EXPECT_EQ(R(reply), 200) << I(reply).toStdString();
        return reply.value(QStringLiteral("list")).toArray();
    }
    static QStringList names(const QJsonArray& rows, const QString& key)
    {
        QStringList out;
        for (const QJsonValue& v : rows)
            out << v.toObject().value(key).toString();
        return out;
    }
};

TEST_F(RecordsTest, EachKindListsAddsModifiesAndDeletesOwnRecordsOnly)
{
    struct Kind {
        QString list, add, modify, remove, nameKey;
        QJsonObject fields;
    };
    const Kind kinds[] = {
        {"HT003004", "HT003001", "HT003019", "HT003015", "name",
         {{"time", "2024-01-02"}, {"name", QStringLiteral("糖尿病")}, {"detail", ""}, {"type", "1"}}},
        {"HT003005", "HT003002", "HT003020", "HT003016", "drug_name",
         {{"start_time", "2024-01-02"}, {"stop_time", ""}, {"drug_name", QStringLiteral("二甲双胍片")}, {"drug_dose", ""},
          {"drug_way", QStringLiteral("口服")}, {"unit", ""}, {"frequency", ""}}},
    };
    ASSERT_EQ(R(login()), 200);
    for (const Kind& k : kinds) {
        const qsizetype before = list(k.list).size();
        EXPECT_GT(before, 0) << "the sample patient has records";

        QJsonObject add = k.fields;
        add.insert(QStringLiteral("TX"), k.add);
        ASSERT_EQ(R(call(add)), 200);
        const QJsonArray rows = list(k.list);
        ASSERT_EQ(rows.size(), before + 1);
        const QJsonObject added = rows.last().toObject();
        const qint64 id = integerOf(added.value(QStringLiteral("id")));

        QJsonObject modify = k.fields;
        modify.insert(QStringLiteral("TX"), k.modify);
        modify.insert(QStringLiteral("id"), id);
        modify.insert(k.nameKey, QStringLiteral("改过的"));
        ASSERT_EQ(R(call(modify)), 200);
        EXPECT_TRUE(names(list(k.list), k.nameKey).contains(QStringLiteral("改过的")));

        // Another patient neither sees nor touches it.
        const QString mine = session;
        ASSERT_EQ(R(login(NoCardPhone)), 200);
        EXPECT_TRUE(list(k.list).isEmpty());
        EXPECT_NE(R(call({{QStringLiteral("TX"), k.remove}, {QStringLiteral("id"), id}})), 200);
        EXPECT_NE(R(call(modify)), 200);
        session = mine;

        // A 64-bit id that would wrap to this one is another record.
        EXPECT_NE(R(call({{QStringLiteral("TX"), k.remove}, {QStringLiteral("id"), (qint64(1) << 32) + id}})), 200);
        ASSERT_EQ(R(call({{QStringLiteral("TX"), k.remove}, {QStringLiteral("id"), id}})), 200);
        EXPECT_EQ(list(k.list).size(), before);
    }
    EXPECT_EQ(R(call({{QStringLiteral("TX"), QStringLiteral("HT003004")}}, QStringLiteral(""))), 403);
}

TEST_F(RecordsTest, RecordsSurviveARestartAndIdsAreNotReused)
{
    ASSERT_EQ(R(login()), 200);
    ASSERT_EQ(R(call({{"TX", "HT003001"}, {"time", "2024-03-04"}, {"name", QStringLiteral("哮喘")}, {"detail", ""}, {"type", "1"}})), 200);
    QJsonArray rows = list(QStringLiteral("HT003004"));
    const qint64 id = integerOf(rows.last().toObject().value(QStringLiteral("id")));
    ASSERT_EQ(R(call({{"TX", "HT003015"}, {"id", id}})), 200);
    ASSERT_EQ(R(call({{"TX", "HT003001"}, {"time", "2024-03-05"}, {"name", QStringLiteral("鼻炎")}, {"detail", ""}, {"type", "2"}})), 200);

    startServer(VersionMode::Current);  // the same state folder
    rows = list(QStringLiteral("HT003004"));  // still signed in
    EXPECT_EQ(names(rows, QStringLiteral("name")).count(QStringLiteral("鼻炎")), 1);
    EXPECT_FALSE(names(rows, QStringLiteral("name")).contains(QStringLiteral("哮喘")));
    ASSERT_EQ(R(call({{"TX", "HT003001"}, {"time", "2024-03-06"}, {"name", QStringLiteral("胃炎")}, {"detail", ""}, {"type", "1"}})), 200);
    EXPECT_GT(integerOf(list(QStringLiteral("HT003004")).last().toObject().value(QStringLiteral("id"))), id + 1);
}

TEST_F(RecordsTest, OverlongTextIsRefusedAndNothingIsKept)
{
    ASSERT_EQ(R(login()), 200);
    const qsizetype before = list(QStringLiteral("HT003004")).size();
    const QJsonObject reply =
        call({{"TX", "HT003001"}, {"time", "2024-03-04"}, {"name", "x"}, {"detail", QString(5000, QLatin1Char('y'))}, {"type", "1"}});
    EXPECT_NE(R(reply), 200);
    EXPECT_FALSE(I(reply).isEmpty());
    EXPECT_EQ(list(QStringLiteral("HT003004")).size(), before);
}

}  // namespace
}  // namespace lanyi::server::test
