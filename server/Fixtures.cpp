/*
 * Turns named JSON files under one data folder into Qt objects or arrays. object() and array()
 * both go through read(), which opens and parses the file anew on each call, and then check the
 * top-level shape. A failure at any step is thrown as FixtureError.
 */
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace lanyi::server {

// Made absolute once, so a later change of working directory doesn't move the folder.
Fixtures::Fixtures(QString dataDir) : dataDir_(QDir(dataDir).absolutePath()) {}

QString Fixtures::wwwDir() const { return path(QStringLiteral("www")); }

QString Fixtures::path(const QString& relative) const { return QDir(dataDir_).filePath(relative); }

QJsonValue Fixtures::read(const QString& name) const
{
    QFile file(path(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        throw FixtureError(("cannot read fixture " + file.fileName()).toStdString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A failed parse leaves an empty document, which would pass below as an empty array without
    // this check.
    if (error.error != QJsonParseError::NoError)
        throw FixtureError(QStringLiteral("fixture %1: %2 at offset %3")
                               .arg(file.fileName(), error.errorString())
                               .arg(error.offset)
                               .toStdString());
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

QJsonObject Fixtures::object(const QString& name) const
{
    const QJsonValue v = read(name);
    if (!v.isObject())
        throw FixtureError(("fixture " + name + " is not a JSON object").toStdString());
    return v.toObject();
}

QJsonArray Fixtures::array(const QString& name) const
{
    const QJsonValue v = read(name);
    if (!v.isArray())
        throw FixtureError(("fixture " + name + " is not a JSON array").toStdString());
    return v.toArray();
}

}  // namespace lanyi::server
