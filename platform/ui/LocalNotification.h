#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace ui {

// The calendar unit a local notification repeats by; None fires once.
enum class RepeatInterval { None, Hour, Day, Week, Month };

// A local notification as the app hands it over. With floatingTime the fire date is a wall-clock
// time read in the device's zone of the moment (it keeps its hour when the zone changes);
// otherwise it is a fixed instant.
struct LocalNotification {
    QDateTime fireDate;
    bool floatingTime = true;
    RepeatInterval repeatInterval = RepeatInterval::None;
    QString alertBody;
    QString soundName;  // "default": the platform's sound; empty: silent
    int applicationIconBadgeNumber = 0;
};

// The platform's local notifications, kept in this process: schedule, cancel, list, and firing
// while the app runs (an in-app notice, a desktop notification where a session bus exists, the
// badge, and the recorder). Only the next occurrence of each is kept and one timer waits for the
// earliest, so many reminders cost nothing while idle. A repeating one whose start lies in the
// past waits for its next occurrence; a one-off whose time has passed is dropped unfired.
class LocalNotificationCenter {
public:
    static LocalNotificationCenter& shared();
    ~LocalNotificationCenter();

    void scheduleLocalNotification(const LocalNotification& n);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // When each scheduled one fires next, in the order of scheduledLocalNotifications().
    std::vector<QDateTime> nextFireDates() const;

    // Tests drive time: a clock and a zone of their own (none: the real ones), then fireDue().
    void setClock(std::function<QDateTime()> now);
    void setTimeZone(const std::optional<QTimeZone>& zone);
    QTimeZone timeZone() const;
    QDateTime now() const;
    // Fires everything that is due by now() and waits for what comes next. The timer calls it.
    void fireDue();

    // The first occurrence of n at or after `from`, in `zone`; none when there is no such one.
    static std::optional<QDateTime> nextOccurrence(const LocalNotification& n, const QDateTime& from,
                                                   const QTimeZone& zone);

    // What the app sees fire (besides the recorder and the notice); tests and the app may listen.
    void setFiredHandler(std::function<void(const LocalNotification&)> handler) { fired_ = std::move(handler); }
    // Desktop notifications off (tests) or on where a session bus exists (the default).
    void setDesktopNotificationsEnabled(bool on) { desktop_ = on; }

private:
    LocalNotificationCenter();
    struct Entry {
        LocalNotification n;
        QDateTime next;
        qint64 nextMs = 0;  // the same moment, for cheap comparisons on every wake-up
    };
    void arm();
    void followZone();
    void deliver(const LocalNotification& n);

    std::vector<Entry> entries_;
    std::unique_ptr<QTimer> timer_;
    std::function<QDateTime()> clock_;
    std::optional<QTimeZone> zone_;
    QByteArray zoneId_;  // the zone the fire times were worked out in
    std::function<void(const LocalNotification&)> fired_;
    bool desktop_ = true;
};

}  // namespace ui
