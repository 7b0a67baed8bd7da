#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class QLockFile;

namespace lanyi::server {

// The server's mutable state on disk: one JSON file per name ("<dir>/<name>.json") and
// plain files for uploaded pictures. Every write replaces the whole file atomically (a
// synced temporary file renamed over the old one, then the folder synced), so a kill -9 at
// any moment leaves either the old or the new file. Without a folder it keeps nothing,
// and every load is empty (the in-process tests' default).
//
// Names are short plain words ("sessions", "bookings", "uploads/<hex>.png"); anything that
// could climb out of the folder is refused. Callers hold the server's state lock.
class StateStore {
public:
    // Largest file a save writes or a load reads; a family bounds its records well below it.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    StateStore();
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    // Takes the folder (made 0700 when new) and its lock; false, and why, when another
    // server holds it or it cannot be written. Leftovers of interrupted writes are removed.
    bool open(const QString& dir, QString* error = nullptr);
    bool isPersistent() const { return !dir_.isEmpty(); }
    const QString& dir() const { return dir_; }

    // The stored value, or an empty one when there is none. A file that cannot be read as
    // the expected shape is moved aside to "<name>.json.broken" and reads as empty.
    QJsonObject loadObject(const QString& name) const;
    QJsonArray loadArray(const QString& name) const;

    // False (and a line on stderr) when the value is over MaxFileBytes or the disk refuses.
    bool save(const QString& name, const QJsonObject& value);
    bool save(const QString& name, const QJsonArray& value);

    // Plain files (pictures); same rules as the JSON ones.
    bool saveFile(const QString& name, const QByteArray& bytes);
    QByteArray loadFile(const QString& name) const;
    void remove(const QString& name);

    static bool validName(const QString& name);

private:
    QString pathOf(const QString& name) const;
    QJsonValue loadJson(const QString& name) const;
    bool write(const QString& path, const QByteArray& bytes);

    QString dir_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace lanyi::server
