/*
 * Opens the state file, gives each thread its own SQLite connection, and runs transactions and
 * single statements on it. Database::open must succeed first: it takes the folder lock, then
 * checks or builds the schema through the same connection() that later calls use. Transaction and
 * Sql both ask for the calling thread's connection, so statements made while a Transaction is open
 * on that thread belong to it. Writers share one mutex, held from before BEGIN until after COMMIT
 * or ROLLBACK.
 */
#include "Database.h"

#include "JsonStateMigration.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QSqlError>
#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <cstdio>
#include <utility>
#include <vector>

namespace lanyi::server {
namespace {

// Ids are handed out once per process and never reused, so an entry a thread still keeps for a
// destroyed Database cannot match a later one.
std::atomic<quint64> nextDatabaseId{1};

// The connections this thread made, by database; closed when the thread ends.
struct ThreadConnections {
    std::vector<std::pair<quint64, QString>> names;
    // A name that closeConnections() has already removed may still be listed here; Qt ignores the
    // removal of a name it does not know.
    ~ThreadConnections()
    {
        for (const auto& [id, name] : names)
            QSqlDatabase::removeDatabase(name);
    }
};
thread_local ThreadConnections threadConnections;

void warn(const QString& text)
{
    std::fputs(("lanyi-sample-server: " + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// Run in order, one statement per entry, when the file's version is 0. Tables come before their
// indexes, and the sqlite_sequence row comes last because SQLite makes that table along with the
// first AUTOINCREMENT one. With the seeds below the first record gets id 100001, the first booking
// 20001 and the first question 8001. A database already stamped with a version never runs this
// list again, so an edit here reaches new databases only.
const char* const Schema[] = {
    // Counters that outlive their rows (the next account id).
    "CREATE TABLE counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    // Accounts the app made or changed; the others are the fixtures'.
    "CREATE TABLE users(user_id TEXT PRIMARY KEY, login_name TEXT NOT NULL UNIQUE, password_sha256 TEXT NOT NULL,"
    " temp_sha256 TEXT NOT NULL DEFAULT '', temp_until INTEGER NOT NULL DEFAULT 0, profile TEXT NOT NULL)",
    // Sessions by the digest of their value: the file holds no live token.
    "CREATE TABLE sessions(key TEXT PRIMARY KEY, user_id TEXT NOT NULL, last_use INTEGER NOT NULL)",
    "CREATE INDEX sessions_by_user ON sessions(user_id, last_use)",
    // Health records, one row each; a patient's kind is seeded from the fixtures once.
    "CREATE TABLE records(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL)",
    "CREATE INDEX records_by_owner ON records(user_id, kind, id)",
    "CREATE TABLE record_kinds(user_id TEXT NOT NULL, kind TEXT NOT NULL, PRIMARY KEY(user_id, kind)) WITHOUT ROWID",
    // Appointments the patients made, and the fixtures' ones they cancelled. A source is
    // booked by one live appointment at most.
    "CREATE TABLE bookings(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, date_id TEXT NOT NULL,"
    " doct_id INTEGER NOT NULL, date TEXT NOT NULL, half TEXT NOT NULL, kind TEXT NOT NULL, source INTEGER NOT NULL,"
    " source_view TEXT NOT NULL, name TEXT NOT NULL, phone TEXT NOT NULL, id_card TEXT NOT NULL, card_no TEXT NOT NULL,"
    " status TEXT NOT NULL, is_able_delete TEXT NOT NULL)",
    "CREATE UNIQUE INDEX bookings_live_source ON bookings(date_id, source) WHERE status = '已预约' AND date_id <> ''",
    "CREATE INDEX bookings_by_user ON bookings(user_id, id)",
    "CREATE INDEX bookings_by_doctor ON bookings(doct_id, status)",
    "CREATE TABLE cancelled_fixture_bookings(id TEXT PRIMARY KEY) WITHOUT ROWID",
    // Expert online: questions, the messages of their threads, the ratings' comments.
    "CREATE TABLE questions(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, body TEXT NOT NULL)",
    "CREATE INDEX questions_by_user ON questions(user_id, id)",
    "CREATE TABLE messages(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE, body TEXT NOT NULL)",
    "CREATE INDEX messages_by_question ON messages(question_id, id)",
    "CREATE TABLE comments(id INTEGER PRIMARY KEY AUTOINCREMENT, doctor_id INTEGER NOT NULL, body TEXT NOT NULL)",
    "CREATE INDEX comments_by_doctor ON comments(doctor_id, id)",
    // My doctor: a patient's pairings and marks once changed, and the chats he wrote in.
    "CREATE TABLE mydoctor_patients(user_id TEXT PRIMARY KEY, pairings TEXT NOT NULL, read TEXT NOT NULL,"
    " looked_up TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE chats(user_id TEXT NOT NULL REFERENCES mydoctor_patients(user_id) ON DELETE CASCADE,"
    " chat TEXT NOT NULL, PRIMARY KEY(user_id, chat)) WITHOUT ROWID",
    "CREATE TABLE chat_items(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, chat TEXT NOT NULL, body TEXT NOT NULL,"
    " FOREIGN KEY(user_id, chat) REFERENCES chats(user_id, chat) ON DELETE CASCADE)",
    "CREATE INDEX chat_items_by_chat ON chat_items(user_id, chat, id)",
    "CREATE TABLE feedback(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)",
    // Uploaded pictures, by their random name.
    "CREATE TABLE uploads(name TEXT PRIMARY KEY, user_id TEXT NOT NULL, size INTEGER NOT NULL, data BLOB NOT NULL)",
    "CREATE INDEX uploads_by_user ON uploads(user_id)",
    // Ids go on from where the fixtures' end and are never reused.
    "INSERT INTO sqlite_sequence(name, seq) VALUES ('records', 100000), ('bookings', 20000), ('questions', 8000)",
};

// For fixed statements without values. The exception carries the statement text, and inside a
// Transaction it unwinds through the rollback.
void run(QSqlDatabase& db, const QString& text)
{
    QSqlQuery q(db);
    if (!q.exec(text))
        throw DatabaseError((text + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

}  // namespace

Database::Database() : id_(nextDatabaseId++) {}

// Connections go before the members do: after this body the lock is released and then the
// temporary folder, if there is one, is deleted, as members are destroyed in reverse order of
// declaration.
Database::~Database() { closeConnections(); }

void Database::closeConnections()
{
    // Other threads may be adding their names in connection() at the same time.
    std::lock_guard lock(namesMutex_);
    for (const QString& name : std::as_const(names_))
        QSqlDatabase::removeDatabase(name);
    names_.clear();
}

bool Database::open(const QString& dir, const Fixtures& fixtures, QString* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Set before the first connection is made, because connection() picks the synchronous mode
    // from it.
    persistent_ = !dir.isEmpty();
    QString path;
    if (persistent_) {
        path = QDir(dir).absolutePath();
        if (!QDir().mkpath(path))
            return refuse(QStringLiteral("cannot make the state folder %1").arg(path));
    } else {
        temporary_ = std::make_unique<QTemporaryDir>();
        if (!temporary_->isValid())
            return refuse(QStringLiteral("cannot make a temporary state folder"));
        path = temporary_->path();
    }
    // Done before the lock or the database is created, so both are made in a folder that is
    // already closed to other users.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    auto lock = std::make_unique<QLockFile>(path + QStringLiteral("/server.lock"));
    lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
    // Zero means one attempt without waiting: a second server is told at once instead of hanging
    // until the first one ends.
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        lock->getLockInfo(&pid, &host, &app);
        return refuse(QStringLiteral("the state folder %1 is in use by another server (pid %2); give each server its own --state")
                          .arg(path)
                          .arg(pid));
    }
    QFile::setPermissions(path + QStringLiteral("/server.lock"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The members are filled only now that the lock is held; connection() reads file_, so nothing
    // may ask for one earlier.
    dir_ = path;
    lock_ = std::move(lock);
    file_ = dir_ + QStringLiteral("/state.db");
    try {
        if (openFile(fixtures, error))
            return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    // Reached when openFile() returned false or threw. Its local handles are gone by now, so the
    // connections can be removed, and the lock is given up only after the file is closed.
    closeConnections();
    lock_.reset();
    return false;
}

// Runs with the folder lock held. Version 0 means an empty or unfinished file, which gets the
// schema; a version above SchemaVersion is refused without changing its tables; otherwise the file
// is used as it is.
bool Database::openFile(const Fixtures& fixtures, QString* error)
{
    // Made 0600 before SQLite sees it: its journal files take the same mode.
    const auto makeFile = [this] {
        QFile f(file_);
        // Only a missing file is opened for writing, since WriteOnly would empty an existing one.
        // The permissions are set in both cases.
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    makeFile();
    // The schema version, or nothing when the file is no database at all.
    const auto versionOf = [this](QString* why) -> std::optional<int> {
        // A new empty file is a valid database to SQLite and reads as version 0, so nullopt stands
        // for a real failure: either the query failed or connection() threw.
        try {
            QSqlDatabase c = connection();
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
                return q.value(0).toInt();
            *why = q.lastError().text();
        } catch (const DatabaseError& e) {
            *why = QString::fromUtf8(e.what());
        }
        return std::nullopt;
    };
    QString why;
    std::optional<int> found = versionOf(&why);
    if (!found) {
        // A stray or damaged file: kept for a look by hand, and a fresh one started.
        warn(QStringLiteral("%1 could not be read (%2); set aside as %1.broken").arg(file_, why));
        // The file has to be closed before it is moved, or this connection would go on using the
        // one set aside.
        closeConnections();
        // The -wal and -shm files move along with the database, so that SQLite does not find an
        // old log beside the fresh file.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            // QFile::rename does not overwrite, so an earlier .broken file is deleted first and
            // only the latest is kept.
            QFile::remove(file_ + suffix + QStringLiteral(".broken"));
            QFile::rename(file_ + suffix, file_ + suffix + QStringLiteral(".broken"));
        }
        makeFile();
        found = versionOf(&why);
        if (!found) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(file_, why);
            return false;
        }
    }
    const int version = *found;
    QSqlDatabase db = connection();
    if (version > SchemaVersion) {
        if (error)
            *error = QStringLiteral("%1 was written by a newer server (schema %2)").arg(file_).arg(version);
        return false;
    }
    if (version == 0) {
        QSqlQuery wal(db);
        if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !wal.next()
            || wal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw DatabaseError("cannot switch the database to WAL");
        wal.finish();
        std::vector<QString> migrated;
        {
            // Schema, migrated rows and version number are committed together. If the process dies
            // before the commit, the file still reads as version 0 and the next start does it all
            // again.
            Transaction t(*this, true);
            createSchema();
            if (persistent_)
                migrated = migrateJsonState(*this, dir_, fixtures);
            run(db, QStringLiteral("PRAGMA user_version=%1").arg(SchemaVersion));
            if (!t.commit())
                throw DatabaseError("cannot write the new database");
        }
        // Set after the commit, so a failed creation never reports itself as created.
        created_ = true;
        // Only once the database holds them: a kill before this line migrates them again.
        if (!migrated.empty()) {
            const QString aside = dir_ + QStringLiteral("/json-before-sqlite");
            QDir().mkpath(aside);
            QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // The names are relative to dir_; only the last part is kept, so a file from a
            // subfolder lands directly in the folder set aside.
            for (const QString& name : migrated)
                QDir(dir_).rename(name, aside + QLatin1Char('/') + QFileInfo(name).fileName());
        }
    }
    return true;
}

void Database::createSchema()
{
    QSqlDatabase db = connection();
    for (const char* statement : Schema)
        run(db, QString::fromUtf8(statement));
}

// Looks for this thread's entry for this database and opens a new connection if there is none.
// Throws DatabaseError if the file cannot be opened or set up.
QSqlDatabase Database::connection()
{
    for (const auto& [id, name] : threadConnections.names) {
        if (id == id_) {
            // The false keeps Qt from reopening it. After closeConnections() the entry is stale
            // and the handle invalid, so the search falls through and a new connection is made
            // under the same name.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                return db;
        }
    }
    // The address of the thread-local object differs between living threads, and the id between
    // databases, so together they make a name unique in Qt's process-wide list.
    const QString name = QStringLiteral("lanyi-state-%1-%2").arg(id_).arg(reinterpret_cast<quintptr>(&threadConnections));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file_);
    // Writers take turns on our own lock; the wait here only covers a checkpoint.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw DatabaseError(("cannot open " + file_ + ": " + db.lastError().text()).toStdString());
    // Both settings belong to a connection, not to the file, so each new one needs them. SQLite
    // leaves foreign keys off by default, and the ON DELETE CASCADE clauses would then do nothing.
    QSqlQuery setup(db);
    for (const QString& pragma : {QStringLiteral("PRAGMA foreign_keys=ON"),
                                  persistent_ ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=OFF")}) {
        if (!setup.exec(pragma))
            throw DatabaseError(("cannot set up " + file_ + ": " + setup.lastError().text()).toStdString());
    }
    threadConnections.names.emplace_back(id_, name);
    std::lock_guard lock(namesMutex_);
    names_.append(name);
    return db;
}

// The mutex is taken before BEGIN IMMEDIATE, so writers queue here and not in SQLite's busy wait.
// query_only is set each time because the thread's connection is reused for reading and writing. A
// thread can have one transaction open at a time, as SQLite refuses a BEGIN inside another. If
// this throws, the destructor does not run, but writer_ still releases the mutex.
Transaction::Transaction(Database& db, bool writes) : db_(db)
{
    if (writes)
        writer_ = std::unique_lock(db.writeMutex());
    QSqlDatabase c = db.connection();
    QSqlQuery q(c);
    // A reader that tried to write would fail here rather than race the writer.
    if (!q.exec(writes ? QStringLiteral("PRAGMA query_only=OFF") : QStringLiteral("PRAGMA query_only=ON"))
        || !q.exec(writes ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        throw DatabaseError(("cannot begin: " + q.lastError().text()).toStdString());
    open_ = true;
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit()
{
    if (!open_)
        return false;
    QSqlDatabase c = db_.connection();
    QSqlQuery q(c);
    const bool done = q.exec(QStringLiteral("COMMIT"));
    if (!done)
        warn(QStringLiteral("commit failed: %1").arg(q.lastError().text()));
    // After a failed COMMIT open_ stays true and rollback() undoes the changes; after a good one
    // rollback() only releases the mutex. Either way the transaction is over, and a second
    // commit() returns false.
    open_ = !done;
    rollback();
    return done;
}

// May be called repeatedly. The mutex is released last, so the next writer does not begin while
// this transaction still holds SQLite's write lock.
void Transaction::rollback()
{
    if (open_) {
        QSqlDatabase c = db_.connection();
        QSqlQuery q(c);
        q.exec(QStringLiteral("ROLLBACK"));
        open_ = false;
    }
    if (writer_.owns_lock())
        writer_.unlock();
}

Sql::Sql(Database& db, const QString& text, const QVariantList& values) : query_(db.connection())
{
    // Rows are read once from front to back, which spares Qt from caching them; it must be set
    // before the statement runs.
    query_.setForwardOnly(true);
    if (!query_.prepare(text))
        throw DatabaseError((text + QStringLiteral(": ") + query_.lastError().text()).toStdString());
    for (const QVariant& v : values)
        query_.addBindValue(v);
    if (!query_.exec())
        throw DatabaseError((text + QStringLiteral(": ") + query_.lastError().text()).toStdString());
}

QVariant Sql::one(Database& db, const QString& text, const QVariantList& values, const QVariant& fallback)
{
    Sql q(db, text, values);
    // The fallback covers a missing row, not a NULL: SELECT MAX(id) on an empty table still yields
    // one row, so the caller gets a null QVariant.
    return q.next() ? q.value(0) : fallback;
}

}  // namespace lanyi::server
