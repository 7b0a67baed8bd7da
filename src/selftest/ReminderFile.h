#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The reminder file (timeLocalList.plist in Library/Caches): an XML property list whose root is
// the array of reminders, read and written whole. The two reminder screens share these rules.
namespace reminders {

QString filePath();
// The reminders in the file; a missing or unreadable file gives none. An unreadable file is
// kept aside once (timeLocalList.plist.damaged) before a save can replace it.
QVariantList read(const QString& path);
// Whole and atomic: on failure the previous file stays as it was.
bool write(const QString& path, const QVariantList& list);

// Only an "isOpen" whose integer value is 1 means on.
bool isOpen(const QVariantMap& entry);
// The time of day ("HH:mm") of a time text "yyyy-MM-dd HH:mm"; "" when it has none.
QString timeOfDay(const QString& timeText);
QStringList timeList(const QVariantMap& entry);

// Cancels every notification and schedules every switched-on reminder of the list again.
void rescheduleAll(const QVariantList& list);

// The alert of a save that did not reach the file.
void reportWriteFailure();

}  // namespace reminders
