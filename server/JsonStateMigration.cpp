/*
 * Carries state kept as JSON files over into database rows. migrateJsonState() at the end drives
 * it: it parses one file after another, notes the name of each that parsed, and hands the content
 * to the function for that family, which writes the rows. Entries that lack a usable id or key are
 * passed over one by one, so a damaged entry does not cost its neighbours. Where rows keep their
 * old ids, the table's sequence is raised after the inserts, so that new rows do not take an id
 * already given out.
 */
#include "JsonStateMigration.h"

#include "ApiRegistry.h"
#include "Database.h"
#include "Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace lanyi::server {
namespace {

// 16 MiB, for one JSON file as well as for one picture. A larger one is skipped whole, not cut.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

// One-line JSON text for a body column. An array stays an array; any other value goes through
// toObject(), so a missing or plain value becomes "{}".
QString compact(const QJsonValue& v)
{
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// Gives nothing for a file that is absent, too large, unreadable or malformed, and the caller then
// leaves it out of its list. The size is checked before readAll(), so an oversized file is not
// loaded into memory.
std::optional<QJsonValue> readJson(const QString& path)
{
    QFile f(path);
    if (!f.exists() || f.size() > MaxFileBytes || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return std::nullopt;
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

// Seconds since 1970, so "1970-01-01T00:01:00Z" gives 60. A missing or malformed time gives 0,
// which sessions() takes as a reason to drop the entry. A time without an offset is read as local
// time.
qint64 secondsOf(const QJsonValue& iso)
{
    const QDateTime t = QDateTime::fromString(iso.toString(), Qt::ISODate);
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

void accounts(Database& db, const QJsonObject& o)
{
    for (const QJsonValue& v : o.value(QStringLiteral("users")).toArray()) {
        const QJsonObject u = v.toObject();
        const QString id = u.value(QStringLiteral("user_id")).toString();
        const QString login = u.value(QStringLiteral("login_name")).toString();
        const QString digest = u.value(QStringLiteral("password_sha256")).toString();
        // 64 is the length of a SHA-256 digest in hex. Only the length is checked here, not the
        // characters.
        if (id.isEmpty() || login.isEmpty() || digest.size() != 64)
            continue;
        Sql(db, QStringLiteral("INSERT OR REPLACE INTO users(user_id, login_name, password_sha256, temp_sha256, temp_until, profile) VALUES (?, ?, ?, ?, ?, ?)"),
            {id, login, digest, u.value(QStringLiteral("temp_sha256")).toString(), secondsOf(u.value(QStringLiteral("temp_until"))),
             compact(u.value(QStringLiteral("profile")).toObject())});
    }
    // JSON numbers arrive as doubles, which are exact for whole numbers up to 2^53. A missing
    // counter reads as 0 and is not written, so it cannot overwrite one that is there.
    const qint64 next = static_cast<qint64>(o.value(QStringLiteral("next_user_id")).toDouble());
    if (next > 0)
        Sql(db, QStringLiteral("INSERT OR REPLACE INTO counters(name, value) VALUES ('next_user_id', ?)"), {next});
}

void sessions(Database& db, const QJsonArray& list)
{
    for (const QJsonValue& v : list) {
        const QJsonObject s = v.toObject();
        const QString key = s.value(QStringLiteral("key")).toString();
        const qint64 lastUse = secondsOf(s.value(QStringLiteral("last_use")));
        // A session without a readable last use is dropped rather than stored with time 0. Should
        // a key come twice, the first entry stays.
        if (key.size() == 64 && lastUse > 0)
            Sql(db, QStringLiteral("INSERT OR IGNORE INTO sessions(key, user_id, last_use) VALUES (?, ?, ?)"),
                {key, s.value(QStringLiteral("user_id")).toString(), lastUse});
    }
}

void bookings(Database& db, const QJsonObject& o)
{
    for (const QJsonValue& v : o.value(QStringLiteral("cancelled")).toArray())
        Sql(db, QStringLiteral("INSERT OR IGNORE INTO cancelled_fixture_bookings(id) VALUES (?)"), {v.toString()});
    for (const QJsonValue& v : o.value(QStringLiteral("made")).toArray()) {
        const QJsonObject a = v.toObject();
        // The id is kept as text in this file. Text that is no number converts to 0, and the entry
        // is skipped.
        const qint64 id = a.value(QStringLiteral("id")).toString().toLongLong();
        if (id <= 0)
            continue;
        const auto text = [&a](const char* key) { return a.value(QLatin1String(key)).toString(); };
        Sql(db,
            QStringLiteral("INSERT OR IGNORE INTO bookings(id, user_id, date_id, doct_id, date, half, kind, source, source_view, name, phone, "
                           "id_card, card_no, status, is_able_delete) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, text("user_id"), text("date_id"), a.value(QStringLiteral("doct_id")).toInt(), text("date"), text("half"), text("kind"),
             a.value(QStringLiteral("source")).toInt(), text("source_view"), text("name"), text("phone"), text("id_card"), text("card_no"),
             text("status"), text("is_able_delete")});
    }
    // SQLite gives the next row of an AUTOINCREMENT table the id seq + 1, hence the minus one: a
    // next_id of 42 sets seq to 41, and the next booking gets 42. max() keeps seq from falling
    // below the ids just inserted.
    const qint64 next = static_cast<qint64>(o.value(QStringLiteral("next_id")).toDouble());
    Sql(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'bookings'"), {next - 1});
}

void healthRecords(Database& db, const QJsonObject& o)
{
    const QJsonObject patients = o.value(QStringLiteral("patients")).toObject();
    for (auto patient = patients.begin(); patient != patients.end(); ++patient) {
        const QJsonObject kinds = patient.value().toObject();
        for (auto kind = kinds.begin(); kind != kinds.end(); ++kind) {
            // Written before the list is looked at, so a kind whose records were all deleted still
            // leaves its row.
            Sql(db, QStringLiteral("INSERT OR IGNORE INTO record_kinds(user_id, kind) VALUES (?, ?)"), {patient.key(), kind.key()});
            for (const QJsonValue& v : kind.value().toArray()) {
                QJsonObject record = v.toObject();
                // take() removes the id from the record, so the stored body does not repeat what
                // the id column holds.
                const qint64 id = integerOf(record.take(QStringLiteral("id")), -1);
                if (id > 0)
                    Sql(db, QStringLiteral("INSERT OR IGNORE INTO records(id, user_id, kind, body) VALUES (?, ?, ?, ?)"),
                        {id, patient.key(), kind.key(), compact(record)});
            }
        }
    }
    Sql(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'records'"), {integerOf(o.value(QStringLiteral("next_id")))});
}

// Moves the questions with their messages, then the comments on doctors. The fixture is needed for
// the comments alone, to tell the sample's from those that users wrote.
void consult(Database& db, const QJsonObject& o, const QJsonObject& fixture)
{
    // Set even when the file holds no questions.
    Sql(db, QStringLiteral("INSERT OR REPLACE INTO counters(name, value) VALUES ('consult_seeded', 1)"));
    const QJsonObject threads = o.value(QStringLiteral("threads")).toObject();
    for (const QJsonValue& v : o.value(QStringLiteral("questions")).toArray()) {
        QJsonObject q = v.toObject();
        const qint64 id = integerOf(q.take(QStringLiteral("id")), -1);
        if (id <= 0)
            continue;
        // The id was taken out of the body, but user_id is only read and so stays in the body as
        // well as in its column.
        Sql(db, QStringLiteral("INSERT OR REPLACE INTO questions(id, user_id, body) VALUES (?, ?, ?)"),
            {id, textOf(q.value(QStringLiteral("user_id"))), compact(q)});
        // Threads are keyed by the question's id as text: question 12 has its messages under "12".
        // They are inserted in list order, so the row order is the order of the conversation.
        for (const QJsonValue& m : threads.value(QString::number(id)).toArray())
            Sql(db, QStringLiteral("INSERT INTO messages(question_id, body) VALUES (?, ?)"), {id, compact(m.toObject())});
    }
    Sql(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'questions'"), {integerOf(o.value(QStringLiteral("next_id"))) - 1});
    // A doctor's stored comments were the sample's with the ratings before them.
    QHash<qint64, QJsonArray> sample;
    // Only doctors with a comment list of their own go in here. For the others the lookup below
    // falls back to "default_comments"; a doctor with an empty list keeps that empty list as base.
    for (const QJsonValue& v : fixture.value(QStringLiteral("experts")).toArray()) {
        if (v.toObject().contains(QStringLiteral("comments")))
            sample.insert(integerOf(v.toObject().value(QStringLiteral("doctor_id"))), v.toObject().value(QStringLiteral("comments")).toArray());
    }
    const QJsonObject experts = o.value(QStringLiteral("experts")).toObject();
    for (auto it = experts.begin(); it != experts.end(); ++it) {
        const qint64 doctor = it.key().toLongLong();
        QJsonArray comments = it.value().toObject().value(QStringLiteral("comments")).toArray();
        const QJsonArray base = sample.value(doctor, fixture.value(QStringLiteral("default_comments")).toArray());
        // Checks whether the stored list ends with exactly the sample's comments. With 5 stored
        // and 3 in the sample, stored 2, 3 and 4 are compared with sample 0, 1 and 2.
        bool endsWithBase = !base.isEmpty() && comments.size() >= base.size();
        for (qsizetype i = 0; endsWithBase && i < base.size(); ++i)
            endsWithBase = comments.at(comments.size() - base.size() + i) == base.at(i);
        // Drops the sample's part so that only the users' comments become rows: of the 5 above, 0
        // and 1 remain. If one comment differed, nothing is removed and the whole list is stored.
        for (qsizetype i = 0; endsWithBase && i < base.size(); ++i)
            comments.removeLast();
        for (qsizetype i = comments.size() - 1; i >= 0; --i)  // oldest first
            Sql(db, QStringLiteral("INSERT INTO comments(doctor_id, body) VALUES (?, ?)"), {doctor, compact(comments.at(i).toObject())});
    }
}

// The file itself does not say whose it is; userId comes from its name. The three lists are stored
// as JSON text in one row.
void myDoctor(Database& db, const QString& userId, const QJsonObject& o)
{
    Sql(db, QStringLiteral("INSERT OR REPLACE INTO mydoctor_patients(user_id, pairings, read, looked_up) VALUES (?, ?, ?, ?)"),
        {userId, compact(o.value(QStringLiteral("pairings")).toArray()), compact(o.value(QStringLiteral("read")).toArray()),
         compact(o.value(QStringLiteral("looked_up")).toArray())});
    const QJsonObject chats = o.value(QStringLiteral("chats")).toObject();
    for (auto it = chats.begin(); it != chats.end(); ++it) {
        if (!it.value().isArray())
            continue;
        // A chat gets its row even when its list is empty, so that it still exists without items.
        Sql(db, QStringLiteral("INSERT OR IGNORE INTO chats(user_id, chat) VALUES (?, ?)"), {userId, it.key()});
        for (const QJsonValue& item : it.value().toArray())
            Sql(db, QStringLiteral("INSERT INTO chat_items(user_id, chat, body) VALUES (?, ?, ?)"), {userId, it.key(), compact(item.toObject())});
    }
}

}  // namespace

// The order of the returned names is the order of reading. Nothing is moved or deleted here.
std::vector<QString> migrateJsonState(Database& db, const QString& dir, const Fixtures& fixtures)
{
    std::vector<QString> read;
    const QDir folder(dir);
    // A name is noted as soon as its file parses, whether or not its entries lead to rows.
    const auto take = [&](const QString& name) -> std::optional<QJsonValue> {
        auto value = readJson(folder.filePath(name));
        if (value)
            read.push_back(name);
        return value;
    };
    if (const auto v = take(QStringLiteral("accounts.json")))
        accounts(db, v->toObject());
    if (const auto v = take(QStringLiteral("sessions.json")))
        sessions(db, v->toArray());
    if (const auto v = take(QStringLiteral("bookings.json")))
        bookings(db, v->toObject());
    if (const auto v = take(QStringLiteral("health-records.json")))
        healthRecords(db, v->toObject());
    if (const auto v = take(QStringLiteral("consult.json")))
        consult(db, v->toObject(), fixtures.object(QStringLiteral("consult")));
    // Stricter than the wildcard used for listing: the user id must be 1 to 64 letters, digits,
    // "_" or "-". "mydoctor-u_7.json" gives "u_7"; other names are left alone and not reported as
    // read.
    static const QRegularExpression patientFile(QStringLiteral("^mydoctor-([0-9A-Za-z_-]{1,64})\\.json$"));
    for (const QString& name : folder.entryList({QStringLiteral("mydoctor-*.json")}, QDir::Files, QDir::Name)) {
        const auto m = patientFile.match(name);
        if (!m.hasMatch())
            continue;
        if (const auto v = take(name))
            myDoctor(db, m.captured(1), v->toObject());
    }
    if (const auto v = take(QStringLiteral("feedback.json"))) {
        for (const QJsonValue& f : v->toArray())
            Sql(db, QStringLiteral("INSERT INTO feedback(body) VALUES (?)"), {compact(f.toObject())});
    }
    if (const auto v = take(QStringLiteral("uploads.json"))) {
        static const QRegularExpression uploadName(QStringLiteral("^[0-9a-f]{32}\\.(png|jpg)$"));
        for (const QJsonValue& u : v->toArray()) {
            const QString name = u.toObject().value(QStringLiteral("name")).toString();
            QFile f(folder.filePath(QStringLiteral("uploads/") + name));
            // The name comes from the JSON, so it is matched before the file is opened: "../a.png"
            // fails the pattern and is never read. A picture that is gone or too large is skipped,
            // and the rest go on.
            if (!uploadName.match(name).hasMatch() || f.size() > MaxFileBytes || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = f.readAll();
            // Whose they were was never kept: they share no one's share.
            Sql(db, QStringLiteral("INSERT OR IGNORE INTO uploads(name, user_id, size, data) VALUES (?, '', ?, ?)"), {name, data.size(), data});
        }
        // The folder is reported whenever uploads.json was read, even if some pictures were
        // skipped.
        read.push_back(QStringLiteral("uploads"));
    }
    return read;
}

}  // namespace lanyi::server
