/*
 * Turns the time texts of a reminder into local notifications. setClock parses each text with
 * fireDate, adds the alert text and repeat interval, and hands the result to the shared
 * notification center. It only adds, so replacing existing notifications needs a cancel first. The
 * launch hook registered at the bottom schedules the reminders stored in the file.
 */
#include "ClockController.h"

#include "core/LaunchHooks.h"

#include "ReminderFile.h"

std::optional<QDateTime> ClockController::fireDate(const QString& timeText)
{
    if (reminders::timeOfDay(timeText).isEmpty())
        return std::nullopt;
    // In "yyyy-MM-dd HH:mm" the date fills positions 0 to 9, position 10 is the separator, and the
    // time of day fills 11 to 15.
    const QDate day = QDate::fromString(timeText.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(timeText.mid(11, 5), QStringLiteral("HH:mm"));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // A floating time: the date and time of day are read in the device's zone when it fires.
    return QDateTime(day, time, QTimeZone::utc());
}

ui::RepeatInterval ClockController::repeatInterval(const QString& frequency)
{
    if (frequency == QStringLiteral("每小时"))
        return ui::RepeatInterval::Hour;
    if (frequency == QStringLiteral("每天"))
        return ui::RepeatInterval::Day;
    if (frequency == QStringLiteral("每周"))
        return ui::RepeatInterval::Week;
    if (frequency == QStringLiteral("每月"))
        return ui::RepeatInterval::Month;
    // The texts above must match the editor's repeatArray exactly; an unknown or empty text gives
    // a notification that fires once.
    return ui::RepeatInterval::None;
}

QString ClockController::alertBody(const QString& medicalName) { return QStringLiteral("请及时使用药物：") + medicalName; }

void ClockController::setClock(const QStringList& timeList, const QString& medicalName, const QString& frequency)
{
    auto& center = ui::LocalNotificationCenter::shared();
    for (const QString& text : timeList) {
        const auto when = fireDate(text);
        if (!when)
            continue;  // an unreadable time must never fire "now"
        ui::LocalNotification n;
        n.fireDate = *when;
        n.floatingTime = true;
        n.alertBody = alertBody(medicalName);
        n.repeatInterval = repeatInterval(frequency);
        n.soundName = QStringLiteral("default");
        n.applicationIconBadgeNumber = 1;
        center.scheduleLocalNotification(n);
    }
}

// This cancels the notifications of every medicine, since no single reminder can be picked out
// here.
void ClockController::deleteAllClok() { ui::LocalNotificationCenter::shared().cancelAllLocalNotifications(); }

void ClockController::scheduleStoredReminders() { reminders::rescheduleAll(reminders::read(reminders::filePath())); }

namespace {
// This desktop keeps no notifications across a restart: every launch schedules them again.
const bool kRemindersAtLaunch = launch::addHook([] { ClockController::scheduleStoredReminders(); });
}  // namespace
