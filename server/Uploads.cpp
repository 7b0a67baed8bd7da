#include "Uploads.h"

#include "Accounts.h"
#include "StateStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace lanyi::server {
namespace {

const QString IndexName = QStringLiteral("uploads");

bool validUploadName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}\\.(png|jpg)$"));
    return re.match(name).hasMatch();
}

}  // namespace

void Uploads::load(StateStore& state)
{
    std::lock_guard lock(mutex_);
    state_ = &state;
    for (const QJsonValue& v : state.loadArray(IndexName)) {
        const QString name = v.toObject().value(QStringLiteral("name")).toString();
        const qint64 size = static_cast<qint64>(v.toObject().value(QStringLiteral("size")).toDouble());
        if (validUploadName(name) && size > 0 && size <= MaxPictureBytes && kept_.size() < MaxKept) {
            kept_.append(Kept{name, size, {}});
            bytes_ += size;
        }
    }
}

std::optional<QString> Uploads::pictureType(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QStringLiteral("jpg");
    return std::nullopt;
}

std::optional<QString> Uploads::newName(const QByteArray& bytes)
{
    const auto type = pictureType(bytes);
    if (!type || bytes.size() > MaxPictureBytes)
        return std::nullopt;
    return Accounts::randomHex(16) + QLatin1Char('.') + *type;
}

bool Uploads::keep(const QString& name, const QByteArray& bytes)
{
    if (!validUploadName(name) || !pictureType(bytes) || bytes.size() > MaxPictureBytes)
        return false;
    std::lock_guard lock(mutex_);
    const bool onDisk = state_ && state_->isPersistent();
    if (onDisk && !state_->saveFile(QStringLiteral("uploads/") + name, bytes))
        return false;
    kept_.append(Kept{name, bytes.size(), onDisk ? QByteArray() : bytes});
    bytes_ += bytes.size();
    const qint64 budget = onDisk ? MaxKeptBytes : MaxKeptBytesInMemory;
    while (kept_.size() > MaxKept || bytes_ > budget) {
        const Kept old = kept_.takeFirst();
        bytes_ -= old.size;
        if (onDisk)
            state_->remove(QStringLiteral("uploads/") + old.name);
    }
    if (onDisk)
        saveIndex();
    return true;
}

std::optional<QByteArray> Uploads::find(const QString& name) const
{
    if (!validUploadName(name))
        return std::nullopt;
    std::lock_guard lock(mutex_);
    for (const Kept& k : kept_) {
        if (k.name != name)
            continue;
        if (!state_ || !state_->isPersistent())
            return k.bytes;
        const QByteArray bytes = state_->loadFile(QStringLiteral("uploads/") + name);
        return bytes.isEmpty() ? std::nullopt : std::optional(bytes);
    }
    return std::nullopt;
}

void Uploads::saveIndex()
{
    QJsonArray index;
    for (const Kept& k : kept_)
        index.append(QJsonObject{{QStringLiteral("name"), k.name}, {QStringLiteral("size"), static_cast<double>(k.size)}});
    state_->save(IndexName, index);
}

}  // namespace lanyi::server
