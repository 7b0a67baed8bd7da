#pragma once

#include <QString>
#include <vector>

// Usage analytics: page starts and ends and named events, appended as JSON lines to
// LANYI_HOME/analytics.log and kept in memory for tests.
namespace analytics {

struct Record {
    QString kind;  // "page_start", "page_end", "event"
    QString name;
    qint64 msecs = 0;
};

void beginLogPageView(const QString& page);
void endLogPageView(const QString& page);
void event(const QString& eventId);

std::vector<Record>& records();
QString logPath();

}  // namespace analytics
