/*
 * Loads and saves the reminder list, interprets the fields of an entry and turns the list into
 * scheduled notifications. read and write handle the list as a whole, so a change means reading
 * it, editing it and writing it all back. rescheduleAll works from the list it is given, not from
 * the file.
 */
#include "ReminderFile.h"

#include "ClockController.h"

#include "Tools/Categories.h"

#include "store/Paths.h"
#include "store/PropertyList.h"
#include "ui/AlertView.h"

#include <QFile>
#include <QRegularExpression>

namespace reminders {

QString filePath() { return store::Paths::caches() + QStringLiteral("/%1.plist").arg(QStringLiteral("timeLocalList")); }

QVariantList read(const QString& path)
{
    // A file that does not exist yet is the normal empty case and must not leave a damaged copy
    // behind.
    if (!QFile::exists(path))
        return {};
    const QVariant root = store::PropertyList::readFile(path);
    if (root.typeId() != QMetaType::QVariantList) {
        const QString aside = path + QStringLiteral(".damaged");
        // An existing copy is not replaced, so the first damaged content survives later failed
        // reads. The original also stays where it is until a save overwrites it.
        if (!QFile::exists(aside))
            QFile::copy(path, aside);
        return {};
    }
    // Entries that are no dictionaries cannot be shown or scheduled; the rest are kept as found.
    QVariantList out;
    for (const QVariant& item : root.toList())
        if (item.typeId() == QMetaType::QVariantMap)
            out.push_back(item);
    return out;
}

bool write(const QString& path, const QVariantList& list) { return store::PropertyList::writeFile(path, list); }

bool isOpen(const QVariantMap& entry) { return ReadInteger(entry.value(QStringLiteral("isOpen"))) == 1; }

QString timeOfDay(const QString& timeText)
{
    // The whole text must have this shape: "2000-01-01 08:30" gives "08:30", while a bare "08:30"
    // or a text with seconds gives "".
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} (\\d{2}:\\d{2})$"));
    const auto m = form.match(timeText);
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList timeList(const QVariantMap& entry)
{
    QStringList out;
    for (const QVariant& t : entry.value(QStringLiteral("clockTimeList")).toList())
        out << t.toString();
    return out;
}

void rescheduleAll(const QVariantList& list)
{
    // Cancelling first clears the notifications of deleted or switched-off reminders and avoids
    // duplicates. The caller must therefore pass the complete list, since reminders left out of it
    // end up with no notification.
    ClockController::deleteAllClok();
    for (const QVariant& item : list) {
        const QVariantMap entry = item.toMap();
        if (isOpen(entry))
            ClockController::setClock(timeList(entry), entry.value(QStringLiteral("clockName")).toString(),
                                      entry.value(QStringLiteral("repeat")).toString());
    }
}

void reportWriteFailure()
{
    ui::AlertView::showSimple(QStringLiteral("提示"), QStringLiteral("提醒保存失败，请稍后重试"), QStringLiteral("确定"));
}

}  // namespace reminders
