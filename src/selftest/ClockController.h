#pragma once

#include "ui/LocalNotification.h"

#include <QStringList>
#include <optional>

// Turns reminders into the platform's local notifications. Class operations only.
class ClockController {
public:
    // One notification per time text ("yyyy-MM-dd HH:mm", wall-clock in the device's zone),
    // repeating by the repeat text. Texts that are no such time are skipped.
    static void setClock(const QStringList& timeList, const QString& medicalName, const QString& frequency);
    static void deleteAllClok();

    // This desktop keeps no notifications across a restart: at launch every switched-on reminder
    // of the file is scheduled again.
    static void scheduleStoredReminders();

    static std::optional<QDateTime> fireDate(const QString& timeText);
    static ui::RepeatInterval repeatInterval(const QString& frequency);
    static QString alertBody(const QString& medicalName);
};
