#include "Analytics.h"

#include "../store/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace analytics {
namespace {
void append(const QString& kind, const QString& name)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    records().push_back(Record{kind, name, now});
    QFile f(logPath());
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QJsonObject o{{QStringLiteral("kind"), kind}, {QStringLiteral("name"), name}, {QStringLiteral("time"), now}};
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}
}  // namespace

std::vector<Record>& records()
{
    static std::vector<Record> r;
    return r;
}

QString logPath() { return store::Paths::ensure(store::Paths::home()) + QStringLiteral("/analytics.log"); }

void beginLogPageView(const QString& page) { append(QStringLiteral("page_start"), page); }
void endLogPageView(const QString& page) { append(QStringLiteral("page_end"), page); }
void event(const QString& eventId) { append(QStringLiteral("event"), eventId); }

}  // namespace analytics
