/*
 * Stores uploaded pictures as database rows under random names and hands them back by name. A
 * caller takes a name from newName, gives it to keep with the same bytes, and later passes it to
 * find. load must come before keep and find, which go through the database pointer it sets; the
 * other two are static and need none.
 */
#include "Uploads.h"

#include "Accounts.h"
#include "Database.h"

#include <QRegularExpression>

namespace lanyi::server {
namespace {

bool validUploadName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}\\.(png|jpg)$"));
    return re.match(name).hasMatch();
}

}  // namespace

std::optional<QString> Uploads::pictureType(const QByteArray& bytes)
{
    // Only the leading signature is compared; the picture is not decoded.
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

bool Uploads::keep(const QString& name, const QByteArray& bytes, const QString& userId)
{
    if (!validUploadName(name) || !pictureType(bytes) || bytes.size() > MaxPictureBytes)
        return false;
    Sql(*db_, QStringLiteral("INSERT INTO uploads(name, user_id, size, data) VALUES (?, ?, ?, ?)"), {name, userId, bytes.size(), bytes});
    // Newest first: the rows past the owner's count or budget go.
    Sql q(*db_, QStringLiteral("SELECT rowid, size FROM uploads WHERE user_id = ? ORDER BY rowid DESC"), {userId});
    // Both sums run from the newest row. With pictures of 4 MiB, sixteen fill the 64 MiB exactly
    // and the seventeenth is dropped, as is each older one, since the total never shrinks.
    qint64 count = 0, total = 0;
    QVariantList drop;
    while (q.next()) {
        ++count;
        total += q.number(1);
        if (count > MaxKeptPerUser || total > MaxKeptBytesPerUser)
            drop.append(q.value(0));
    }
    // Deleting waits until the SELECT has been read to its end.
    for (const QVariant& rowid : drop)
        Sql(*db_, QStringLiteral("DELETE FROM uploads WHERE rowid = ?"), {rowid});
    return true;
}

std::optional<QByteArray> Uploads::find(const QString& name) const
{
    if (!validUploadName(name))
        return std::nullopt;
    Transaction t(*db_, false);
    const QVariant data = Sql::one(*db_, QStringLiteral("SELECT data FROM uploads WHERE name = ?"), {name});
    if (!data.isValid() || data.isNull())
        return std::nullopt;
    return data.toByteArray();
}

}  // namespace lanyi::server
