#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lanyi::server {

class Database;

// Pictures taken on the upload codes, served back at "/uploads/<name>" (a random name, so
// only who got it in a reply can fetch it). Kept in the database with the call that brought
// them; each patient keeps only his newest within a count and a byte budget of his own.
class Uploads {
public:
    static constexpr qsizetype MaxPictureBytes = 4 * 1024 * 1024;
    static constexpr int MaxKeptPerUser = 200;
    static constexpr qint64 MaxKeptBytesPerUser = 64LL * 1024 * 1024;

    void load(Database& db) { db_ = &db; }

    // "png" or "jpg" for a picture's bytes; nothing for anything else.
    static std::optional<QString> pictureType(const QByteArray& bytes);

    // A fresh random name for the picture ("<32 hex>.png"); nothing for what is no picture.
    static std::optional<QString> newName(const QByteArray& bytes);
    // Keeps the picture under its name, inside the calling transaction (which must write);
    // the owner's oldest go when he is over his share.
    bool keep(const QString& name, const QByteArray& bytes, const QString& userId);
    // Reads in a transaction of its own.
    std::optional<QByteArray> find(const QString& name) const;

private:
    Database* db_ = nullptr;
};

}  // namespace lanyi::server
