#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace lanyi::server {

class StateStore;

// Pictures taken on the upload codes, served back at "/uploads/<name>" (a random name, so
// only who got it in a reply can fetch it). Kept in the state folder when there is one,
// else in memory; either way only the newest within a count and a byte budget.
class Uploads {
public:
    static constexpr qsizetype MaxPictureBytes = 4 * 1024 * 1024;
    static constexpr int MaxKept = 500;
    static constexpr qint64 MaxKeptBytes = 256LL * 1024 * 1024;
    static constexpr qint64 MaxKeptBytesInMemory = 64LL * 1024 * 1024;

    void load(StateStore& state);

    // "png" or "jpg" for a picture's bytes; nothing for anything else.
    static std::optional<QString> pictureType(const QByteArray& bytes);

    // A fresh random name for the picture ("<32 hex>.png"); nothing for what is no picture.
    static std::optional<QString> newName(const QByteArray& bytes);
    // Keeps the picture under its name; false when the disk refused.
    bool keep(const QString& name, const QByteArray& bytes);
    std::optional<QByteArray> find(const QString& name) const;

private:
    struct Kept {
        QString name;
        qint64 size = 0;
        QByteArray bytes;  // only without a state folder
    };
    void saveIndex();

    mutable std::mutex mutex_;
    StateStore* state_ = nullptr;
    QList<Kept> kept_;  // oldest first
    qint64 bytes_ = 0;
};

}  // namespace lanyi::server
