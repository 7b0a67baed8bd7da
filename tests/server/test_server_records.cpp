// The patient's health records on the sample server: each patient sees only his own, changes
// survive a restart, ids are 64-bit and never reused.
#include "ServerHarness.h"


namespace lanyi::server::test {
namespace {

// Helpers shared by the plain record tests here and by DiscomfortTest, which derives from this
// class to reuse them.
class RecordsTest : public ServerTest {
protected:
    // Asks for a single page of 50000 rows, so the size of the result can stand for the full count
    // in before-and-after comparisons. The status is checked with EXPECT because the ASSERT macros
    // return without a value and cannot be used in a function that returns one. After a failed
    // reply without a list the caller gets an empty array.
    QJsonArray list(const QString& tx)
    {
        const QJsonObject reply = call({{QStringLiteral("TX"), tx}, {QStringLiteral("page_no"), 1}, {QStringLiteral("page_size"), 50000}});
        EXPECT_EQ(R(reply), 200) << I(reply).toStdString();
        return reply.value(QStringLiteral("list")).toArray();
    }
    // Keeps one entry per row in row order. A row without the key gives an empty string instead of
    // being skipped, so a misspelt key shows up as a failed match, not as an error.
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
    // The four TX codes of one kind of record, with a complete set of fields for adding it.
    // nameKey must be a key of fields, since the modify step overwrites its value and then looks
    // for the new text in the list.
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
        // Counts are compared with this starting value because the sample patient already has
        // records, and their number is not fixed here.
        const qsizetype before = list(k.list).size();
        EXPECT_GT(before, 0) << "the sample patient has records";

        QJsonObject add = k.fields;
        add.insert(QStringLiteral("TX"), k.add);
        ASSERT_EQ(R(call(add)), 200);
        const QJsonArray rows = list(k.list);
        ASSERT_EQ(rows.size(), before + 1);
        // New records of these kinds are expected at the end of the list. The discomfort list
        // further down is the other way round, newest first.
        const QJsonObject added = rows.last().toObject();
        const qint64 id = integerOf(added.value(QStringLiteral("id")));

        // A modification sends the whole field set again plus the id. Inserting under nameKey
        // replaces the old value, as a QJsonObject holds one value per key.
        QJsonObject modify = k.fields;
        modify.insert(QStringLiteral("TX"), k.modify);
        modify.insert(QStringLiteral("id"), id);
        modify.insert(k.nameKey, QStringLiteral("改过的"));
        ASSERT_EQ(R(call(modify)), 200);
        EXPECT_TRUE(names(list(k.list), k.nameKey).contains(QStringLiteral("改过的")));

        // Another patient neither sees nor touches it.
        const QString mine = session;
        // Signing in changes session, which later calls use, so the first patient's value was
        // saved in mine beforehand.
        ASSERT_EQ(R(login(NoCardPhone)), 200);
        EXPECT_TRUE(list(k.list).isEmpty());
        EXPECT_NE(R(call({{QStringLiteral("TX"), k.remove}, {QStringLiteral("id"), id}})), 200);
        EXPECT_NE(R(call(modify)), 200);
        session = mine;

        // A 64-bit id that would wrap to this one is another record.
        EXPECT_NE(R(call({{QStringLiteral("TX"), k.remove}, {QStringLiteral("id"), (qint64(1) << 32) + id}})), 200);
        // The refused attempts have to come before this delete. Its success shows that the record
        // was still there after them; had it gone first, their refusal would prove nothing. For
        // the wrapped id, 7 would become 4294967303, whose low 32 bits are again 7.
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
    // Deletes the newest record, the case where numbering from the highest remaining id would hand
    // the same id out again.
    ASSERT_EQ(R(call({{"TX", "HT003015"}, {"id", id}})), 200);
    ASSERT_EQ(R(call({{"TX", "HT003001"}, {"time", "2024-03-05"}, {"name", QStringLiteral("鼻炎")}, {"detail", ""}, {"type", "2"}})), 200);

    startServer(VersionMode::Current);  // the same state folder
    rows = list(QStringLiteral("HT003004"));  // still signed in
    // Exactly one match is required, so a record loaded twice at the restart fails as well as a
    // lost one.
    EXPECT_EQ(names(rows, QStringLiteral("name")).count(QStringLiteral("鼻炎")), 1);
    EXPECT_FALSE(names(rows, QStringLiteral("name")).contains(QStringLiteral("哮喘")));
    ASSERT_EQ(R(call({{"TX", "HT003001"}, {"time", "2024-03-06"}, {"name", QStringLiteral("胃炎")}, {"detail", ""}, {"type", "1"}})), 200);
    // Suppose the deleted record had id 10. The second must then have at least 11, and this third
    // one at least 12. If 10 had been reused for the second, the third could get 11, which is not
    // greater than id + 1.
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


// The app's hand-built record text with one picture, as a multipart upload.
class DiscomfortTest : public RecordsTest {
protected:
    // Builds the text by hand because the list items have bare keys, which QJsonDocument would not
    // produce. Fields containing "user_type" are sent as an addition with HT003003, all others as
    // a modification with HT003021.
    QJsonObject upload(const QString& fields, bool withPicture = false)
    {
        // The three-argument arg replaces all markers in one pass, so a percent sign inside the
        // session or fields is not taken for another marker.
        const QString text = QStringLiteral(R"({"TX":"%1","T":"3","V":"100","S":"%2",%3})")
                                 .arg(fields.contains(QStringLiteral("\"user_type\"")) ? QStringLiteral("HT003003") : QStringLiteral("HT003021"),
                                      session, fields);
        QByteArray picture("\x89PNG\r\n\x1a\n", 8);
        picture.append(QByteArray(3000, '\x07'));
        httplib::MultipartFormDataItems items{{"requestData", toStd(text), "", ""}};
        // The attachment part is sent even without a picture, then with an empty body. The
        // explicit size keeps the binary content whole whatever bytes it holds.
        items.push_back({"attachment_1", withPicture ? std::string(picture.constData(), size_t(picture.size())) : std::string(),
                         "tavik.jpg", "image/jpg"});
        auto c = client();
        return parse(c.Post("/api/exec/1.htm", httplib::Headers{}, items, "AaB03x"));
    }
    QJsonObject detail(qint64 id) { return call({{QStringLiteral("TX"), QStringLiteral("HT003009")}, {QStringLiteral("id"), id}}); }
};

TEST_F(DiscomfortTest, BodyPartsAndTheirSymptoms)
{
    ASSERT_EQ(R(login()), 200);
    const QJsonArray parts = list(QStringLiteral("HT003007"));
    ASSERT_GE(parts.size(), 8);
    EXPECT_EQ(names(parts, QStringLiteral("name")).first(), QStringLiteral("头部"));
    const QJsonObject head = call({{"TX", "HT003008"}, {"id", parts.first().toObject().value("id")}, {"page_no", 1}, {"page_size", 50000}});
    EXPECT_TRUE(names(head.value("list").toArray(), QStringLiteral("name")).contains(QStringLiteral("头痛")));
    EXPECT_TRUE(call({{"TX", "HT003008"}, {"id", 999}}).value("list").toArray().isEmpty());
    EXPECT_EQ(R(call({{"TX", "HT003007"}}, QStringLiteral(""))), 403);
}

TEST_F(DiscomfortTest, AddReadModifyAndDeleteOwnRecordsFromTheAppsTexts)
{
    ASSERT_EQ(R(login()), 200);
    const qsizetype before = list(QStringLiteral("HT003006")).size();
    EXPECT_GT(before, 0) << "the sample patient has records";

    // Adding with two body parts, one named twice (the later symptoms count), and a picture.
    QJsonObject reply = upload(QStringLiteral(R"("user_type":3,"time":"2026-12-01","detail":"饭后\"胀\"痛","file_count":"1","list":[{id:1,sympton:"头痛"},{id:6,sympton:"腹胀,反酸"},{id:1,sympton:"头痛,头晕"}])"), true);
    ASSERT_EQ(R(reply), 200) << I(reply).toStdString();
    EXPECT_EQ(reply.value("M").toString(), QStringLiteral("添加成功"));
    QJsonArray rows = list(QStringLiteral("HT003006"));
    ASSERT_EQ(rows.size(), before + 1);
    const QJsonObject added = rows.first().toObject();  // newest first
    // The three entries become two: part 1 takes the text of its second mention, and part 6
    // follows it.
    EXPECT_EQ(added.value("sympton").toString(), QStringLiteral("头痛,头晕,腹胀,反酸"));
    EXPECT_EQ(added.value("is_picture").toInt(), 1);
    const qint64 id = integerOf(added.value(QStringLiteral("id")));

    QJsonObject d = detail(id);
    ASSERT_EQ(R(d), 200);
    // The escaped quotes in the uploaded text must come back as plain quotes, so handling the bare
    // keys must not disturb string values.
    EXPECT_EQ(d.value("model").toObject().value("detail").toString(), QStringLiteral("饭后\"胀\"痛"));
    const QJsonArray parts = d.value("sympton_list").toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0).toObject().value("body_name").toString(), QStringLiteral("头部"));
    EXPECT_EQ(parts.at(0).toObject().value("sympton").toString(), QStringLiteral("头痛,头晕"));
    EXPECT_EQ(d.value("picture_list").toArray().size(), 1);

    // Modifying by the record's id; no picture this time.
    reply = upload(QStringLiteral(R"("id":%1,"time":"2026-12-02","detail":"","file_count":"0","list":[{id:6,sympton:"腹胀"}])").arg(id));
    ASSERT_EQ(R(reply), 200) << I(reply).toStdString();
    d = detail(id);
    EXPECT_EQ(d.value("model").toObject().value("time").toString(), QStringLiteral("2026-12-02"));
    // The new list replaces the old one instead of being merged: two parts become one, and the
    // picture goes too.
    EXPECT_EQ(d.value("sympton_list").toArray().size(), 1);
    EXPECT_TRUE(d.value("picture_list").toArray().isEmpty());

    // Refused, nothing kept: an unknown or non-numeric body part, an empty record, bare keys
    // outside the list's items, an id that would wrap to this one.
    for (const QString& fields : {QStringLiteral(R"("user_type":3,"time":"2026-12-01","detail":"","file_count":"0","list":[{id:999,sympton:"x"}])"),
                                  QStringLiteral(R"("user_type":3,"time":"2026-12-01","detail":"","file_count":"0","list":[{id:"头部",sympton:"x"}])"),
                                  QStringLiteral(R"("user_type":3,"time":"2026-12-01","detail":"","file_count":"0")"),
                                  QStringLiteral(R"("user_type":3,time:"2026-12-01","detail":"x","file_count":"0")")}) {
        // The last case has a non-empty detail, so it is not refused merely for being an empty
        // record.
        EXPECT_NE(R(upload(fields)), 200) << fields.toStdString();
    }
    EXPECT_NE(R(upload(QStringLiteral(R"("id":%1,"time":"","detail":"x","file_count":"0")").arg((qint64(1) << 32) + id))), 200);
    // Only the first addition counts; the modification and the refused uploads must add no row.
    EXPECT_EQ(list(QStringLiteral("HT003006")).size(), before + 1);

    // Another patient neither sees nor touches it.
    const QString mine = session;
    ASSERT_EQ(R(login(NoCardPhone)), 200);
    EXPECT_TRUE(list(QStringLiteral("HT003006")).isEmpty());
    EXPECT_NE(R(detail(id)), 200);
    EXPECT_NE(R(upload(QStringLiteral(R"("id":%1,"time":"","detail":"x","file_count":"0")").arg(id))), 200);
    EXPECT_NE(R(call({{"TX", "HT003017"}, {"id", id}})), 200);
    session = mine;

    // Kept across a restart; then deleted.
    startServer(VersionMode::Current);
    // No new sign-in is made, so this also needs the restored session to outlive the restart.
    EXPECT_EQ(R(detail(id)), 200);
    EXPECT_NE(R(call({{"TX", "HT003017"}, {"id", (qint64(1) << 32) + id}})), 200);
    ASSERT_EQ(R(call({{"TX", "HT003017"}, {"id", id}})), 200);
    EXPECT_EQ(list(QStringLiteral("HT003006")).size(), before);
    EXPECT_NE(R(detail(id)), 200);
}

}  // namespace
}  // namespace lanyi::server::test
