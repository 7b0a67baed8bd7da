#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>
#include <stdexcept>

class QLockFile;
class QTemporaryDir;

namespace lanyi::server {

class Fixtures;

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The server's mutable state: one SQLite file, "<state folder>/state.db", in WAL mode with
// full syncing, so that a kill -9 at any moment loses no acknowledged change and leaves no
// half-written one. Each thread talks to it through a connection of its own; readers run in
// parallel and never wait for the writer, writers take turns (see Transaction).
//
// The folder is made 0700 and the files 0600; a lock file keeps a second server out. Without
// a folder the database lives in a temporary one that goes with the server (and is not
// synced: there is nothing to keep).
class Database {
public:
    static constexpr int SchemaVersion = 1;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Takes the folder and its lock and brings the schema up to date; false, and why, when
    // another server holds the folder or the file cannot be used. A file that is no
    // database is set aside as "state.db.broken" and a fresh one started.
    // A state folder of JSON files from before is migrated (see JsonStateMigration.h).
    bool open(const QString& dir, const Fixtures& fixtures, QString* error = nullptr);
    bool isPersistent() const { return persistent_; }
    const QString& dir() const { return dir_; }
    // True when this open made the schema (a new folder, or one of the JSON files before):
    // the families then seed what the fixtures give.
    bool created() const { return created_; }

    // The calling thread's connection (made on first use).
    QSqlDatabase connection();
    std::mutex& writeMutex() { return writeMutex_; }

private:
    bool openFile(const Fixtures& fixtures, QString* error);
    void createSchema();
    void closeConnections();

    QString dir_;
    QString file_;
    bool persistent_ = false;
    bool created_ = false;
    quint64 id_ = 0;
    std::unique_ptr<QTemporaryDir> temporary_;
    std::unique_ptr<QLockFile> lock_;
    std::mutex writeMutex_;
    std::mutex namesMutex_;
    QStringList names_;  // every thread's connection to this database
};

// One api call's transaction on the calling thread. A writing one waits for the writer
// before it begins; a reading one begins at once and sees the last committed state. Nothing
// is kept unless commit() succeeds; the destructor rolls back.
class Transaction {
public:
    Transaction(Database& db, bool writes);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool commit();
    void rollback();

private:
    Database& db_;
    std::unique_lock<std::mutex> writer_;
    bool open_ = false;
};

// One statement with its values bound in order; throws DatabaseError when it fails, so a
// handler never goes on after a failed write (the call answers R 500 and rolls back).
class Sql {
public:
    Sql(Database& db, const QString& text, const QVariantList& values = {});
    bool next() { return query_.next(); }
    QVariant value(int i) const { return query_.value(i); }
    qint64 number(int i) const { return query_.value(i).toLongLong(); }
    QString text(int i) const { return query_.value(i).toString(); }
    qint64 insertedId() const { return query_.lastInsertId().toLongLong(); }
    int changed() const { return query_.numRowsAffected(); }

    // The first column of the first row, or `fallback` when there is none.
    static QVariant one(Database& db, const QString& text, const QVariantList& values = {}, const QVariant& fallback = {});

private:
    QSqlQuery query_;
};

}  // namespace lanyi::server
