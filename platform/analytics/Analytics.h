#pragma once

#include <QString>
#include <vector>

// Usage analytics: page starts and ends and named events, appended as JSON lines to
// LANYI_HOME/analytics.log by a writer thread of its own, so the main thread never waits on
// the disk. While recording is on (ui::Recorder) they are also kept in memory for tests.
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
// Waits until every line logged so far is in its file.
void flush();

}  // namespace analytics
