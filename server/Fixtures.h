#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <stdexcept>

namespace lanyi::server {

struct FixtureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The JSON files of the data folder, read once when a family loads. Nothing is ever
// written back: the server's state lives in memory and starts afresh on each run.
class Fixtures {
public:
    explicit Fixtures(QString dataDir);

    const QString& dataDir() const { return dataDir_; }
    QString wwwDir() const;
    QString path(const QString& relative) const;

    // "<dataDir>/<name>.json"; throws FixtureError when missing or of the wrong shape.
    QJsonObject object(const QString& name) const;
    QJsonArray array(const QString& name) const;

private:
    QJsonValue read(const QString& name) const;

    QString dataDir_;
};

}  // namespace lanyi::server
