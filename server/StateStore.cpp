/*
 * Keeps named values as files under one folder that a lock file reserves for a single process.
 * open() comes first: until it succeeds, saves report success without writing and loads return
 * empty. Names go through validName() before they become paths, and both save() overloads and
 * saveFile() end in write(), which replaces the target as a whole. Loads report no error to the
 * caller, who sees an empty value instead.
 */
#include "StateStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lanyi::server {
namespace {

// Mode 0600, set on the temporary file before its content is written, so the renamed file already
// carries it.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void warn(const QString& text)
{
    std::fputs(("lanyi-sample-server: " + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// The rename of a new file is only durable once its folder is synced as well.
void syncFolder(const QString& path)
{
    // Best effort: the rename has already happened, so a failure here costs durability on power
    // loss, not the save itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete QLockFile,
// which the header only forward-declares. Destroying the store releases the lock.
StateStore::StateStore() = default;

StateStore::~StateStore() = default;

bool StateStore::validName(const QString& name)
{
    // A slash is accepted only after "uploads" and a dot only before png or jpg: "sessions" and
    // "uploads/ab12.png" pass, "../x" and "a/b" do not. "sessions.json" fails too, as callers
    // leave that suffix to the store.
    static const QRegularExpression re(QStringLiteral("^(uploads/)?[A-Za-z0-9_-]{1,64}(\\.(png|jpg))?$"));
    return re.match(name).hasMatch();
}

bool StateStore::open(const QString& dir, QString* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Made absolute so that a later change of working directory cannot move the store.
    const QString path = QDir(dir).absolutePath();
    if (!QDir().mkpath(path + QStringLiteral("/uploads")))
        return refuse(QStringLiteral("cannot make the state folder %1").arg(path));
    // Runs on every open, so a folder that already existed is set to 0700 as well.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Held in a local until the end, so every refusal after this point drops it and leaves the
    // store without a folder.
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral("/server.lock"));
    lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        lock->getLockInfo(&pid, &host, &app);
        return refuse(QStringLiteral("the state folder %1 is in use by another server (pid %2); give each server its own --state")
                          .arg(path)
                          .arg(pid));
    }

    // What a write killed half-way left behind: QSaveFile's temporary files.
    static const QRegularExpression leftover(QStringLiteral("\\.(json|png|jpg)\\.[A-Za-z0-9]{6}$"));
    // Must come after the lock is taken, or it could delete the temporary file of a save in
    // another running server. "sessions.json.Ab12Cd" matches; "sessions.json" does not.
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (leftover.match(file).hasMatch())
            QFile::remove(file);
    }
    // Set last because isPersistent() tests dir_: a refused first open leaves the store keeping
    // nothing.
    dir_ = path;
    lock_ = std::move(lock);
    return true;
}

QString StateStore::pathOf(const QString& name) const { return dir_ + QLatin1Char('/') + name; }

QJsonValue StateStore::loadJson(const QString& name) const
{
    Q_ASSERT(validName(name));
    if (!isPersistent() || !validName(name))
        return {};
    const QString path = pathOf(name + QStringLiteral(".json"));
    QFile file(path);
    if (!file.exists())
        return {};
    QJsonParseError parseError{};
    QJsonDocument doc;
    // An oversize or unopenable file leaves doc null, so it takes the same path below as malformed
    // JSON.
    if (file.size() <= MaxFileBytes && file.open(QIODevice::ReadOnly))
        doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    file.close();
    if (doc.isNull() || parseError.error != QJsonParseError::NoError) {
        // Kept for a look by hand; the server goes on with what it knows.
        QFile::remove(path + QStringLiteral(".broken"));
        // rename() does not overwrite, so an earlier .broken file has to be removed first.
        QFile::rename(path, path + QStringLiteral(".broken"));
        warn(QStringLiteral("%1 could not be read; set aside as %1.broken").arg(path));
        return {};
    }
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

// toObject() turns null and an array alike into an empty object; valid JSON of the other shape
// stays where it is.
QJsonObject StateStore::loadObject(const QString& name) const { return loadJson(name).toObject(); }

QJsonArray StateStore::loadArray(const QString& name) const { return loadJson(name).toArray(); }

bool StateStore::save(const QString& name, const QJsonObject& value)
{
    if (!isPersistent())
        return true;
    return validName(name) && write(pathOf(name + QStringLiteral(".json")), QJsonDocument(value).toJson(QJsonDocument::Compact));
}

bool StateStore::save(const QString& name, const QJsonArray& value)
{
    if (!isPersistent())
        return true;
    return validName(name) && write(pathOf(name + QStringLiteral(".json")), QJsonDocument(value).toJson(QJsonDocument::Compact));
}

// Unlike save(), adds no suffix: the name must already carry its extension, and loadFile() and
// remove() need the same one.
bool StateStore::saveFile(const QString& name, const QByteArray& bytes)
{
    if (!isPersistent())
        return true;
    return validName(name) && write(pathOf(name), bytes);
}

QByteArray StateStore::loadFile(const QString& name) const
{
    if (!isPersistent() || !validName(name))
        return {};
    QFile file(pathOf(name));
    // A missing file has size 0 and fails at open(), so missing, unreadable, oversize and truly
    // empty files all return empty bytes.
    if (file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void StateStore::remove(const QString& name)
{
    if (isPersistent() && validName(name))
        QFile::remove(pathOf(name));
}

bool StateStore::write(const QString& path, const QByteArray& bytes)
{
    // Same bound as the loads, so whatever is saved can be read back: exactly 16777216 bytes pass,
    // one more is refused.
    if (bytes.size() > MaxFileBytes) {
        warn(QStringLiteral("%1 not saved: %2 bytes is over the limit").arg(path).arg(bytes.size()));
        return false;
    }
    // The chain stops at the first failure, so commit() runs only after every byte was accepted
    // and a short write never replaces the old file.
    QSaveFile file(path);
    // commit() syncs the temporary file before it renames it over the old one.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly)
        && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        warn(QStringLiteral("%1 not saved: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

}  // namespace lanyi::server
