/*
 * Keeps scheduled reminders in memory and fires them from a single timer. Scheduling stores a
 * reminder with its next occurrence; arm() sets the timer for the earliest entry, and the timeout
 * runs fireDue(), which takes out what is due, re-enters repeating reminders at their next turn,
 * arms again and delivers. Before scheduling or firing, followZone() reworks the stored times if
 * the zone has changed. Delivery goes to the recorder, the badge, a notice in the key window, the
 * desktop and lastly the app's handler.
 */
#include "LocalNotification.h"

#include "Animation.h"
#include "Application.h"
#include "Recorder.h"
#include "Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <iterator>

#ifdef LANYI_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#endif

namespace ui {

namespace {

// Re-checks the clock at least this often, so a suspended machine or a changed clock does not
// leave a reminder waiting on a stale timer.
constexpr qint64 kLongestWaitMs = 60 * 1000;
constexpr qint64 kNoticeMs = 4000;

// The notice a fired notification shows over the running app, under the status bar.
class NotificationNotice : public View {
public:
    NotificationNotice(const QString& title, const QString& body) : View(Rect(6, 22, 308, 66)), title_(title), body_(body)
    {
        setBackgroundColor(QColor(40, 40, 40, 235));
        setCornerRadius(8);
        addTapHandler([this] { deleteLater(); });
    }

protected:
    void draw(QPainter& p) override
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 63, 152));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(10, 10, 22, 22), 5, 5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 15), QPointF(21, 27));
        p.drawLine(QPointF(15, 21), QPointF(27, 21));
        p.setPen(QColor(200, 200, 200));
        p.setFont(systemFont(12));
        p.drawText(QRectF(40, 10, 258, 22), Qt::AlignVCenter | Qt::AlignLeft, title_);
        p.setPen(Qt::white);
        p.setFont(systemFont(14));
        p.drawText(QRectF(12, 34, 286, 28), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(systemFont(14)).elidedText(body_, Qt::ElideRight, 286));
    }

private:
    QString title_, body_;
};

QPointer<NotificationNotice> currentNotice;

// Shows one notice at a time: a new one replaces its predecessor at once instead of queueing
// behind it. Without a key window nothing is shown.
void showNotice(const QString& body)
{
    Window* w = Window::key();
    if (!w)
        return;
    if (currentNotice)
        currentNotice->deleteLater();
    const QString title = w->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : w->windowTitle();
    auto* notice = new NotificationNotice(title, body);
    currentNotice = notice;
    w->addOverlay(notice);
    // The notice is the timer's context, so a tap that deletes it also cancels the pending fade.
    // The guarded pointer covers the fade itself, during which the notice can still be deleted.
    QPointer<NotificationNotice> self(notice);
    QTimer::singleShot(kNoticeMs, notice, [self] {
        animate(0.3, [self] { if (self) self->setAlpha(0); }, [self](bool) {
            if (self)
                self->deleteLater();
        });
    });
}

void showOnDesktop(const LocalNotification& n)
{
#ifdef LANYI_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    if (!n.soundName.isEmpty())
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // The integer types are part of the call's signature: an unsigned id, where 0 replaces no
    // earlier notification, and a signed timeout, where -1 leaves the duration to the desktop.
    call << QGuiApplication::applicationDisplayName() << quint32(0) << QString() << QGuiApplication::applicationDisplayName()
         << n.alertBody << QStringList() << hints << qint32(-1);
    bus.asyncCall(call);  // no reply wanted; a desktop without the service just stays silent
#else
    Q_UNUSED(n);
#endif
}

// If the clock jumps from 02:00 to 03:00 and Qt reports 02:30 as invalid, the first retry gives
// 03:30. An invalid date still comes back invalid after four retries, so callers have to check.
QDateTime at(const QDate& d, const QTime& t, const QTimeZone& zone)
{
    QDateTime dt(d, t, zone);
    // A wall-clock time that the clock skips (the spring change) fires just after the gap.
    for (int i = 0; !dt.isValid() && i < 4; ++i)
        dt = QDateTime(d, t.addSecs(3600 * (i + 1)), zone);
    return dt;
}

}  // namespace

LocalNotificationCenter& LocalNotificationCenter::shared()
{
    static LocalNotificationCenter center;
    return center;
}

LocalNotificationCenter::LocalNotificationCenter() = default;
// Defined here because the header only forward-declares QTimer, and destroying the unique_ptr
// needs the complete type.
LocalNotificationCenter::~LocalNotificationCenter() = default;

void LocalNotificationCenter::setClock(std::function<QDateTime()> now)
{
    clock_ = std::move(now);
    arm();
}

void LocalNotificationCenter::setTimeZone(const std::optional<QTimeZone>& zone) { zone_ = zone; }

QTimeZone LocalNotificationCenter::timeZone() const { return zone_ ? *zone_ : QTimeZone::systemTimeZone(); }

QDateTime LocalNotificationCenter::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

// Numbers the occurrences from k = 0 at the first date, estimates k from the distance to `from`,
// then steps forward to the first one not before it. Hourly example: first 08:00, from 10:30 is
// 9000 s, so k starts at 9000 / 3600 - 1 = 1, and 09:00 and 10:00 are passed over before 11:00 is
// returned.
std::optional<QDateTime> LocalNotificationCenter::nextOccurrence(const LocalNotification& n, const QDateTime& from,
                                                                 const QTimeZone& zone)
{
    if (!n.fireDate.isValid() || !from.isValid())
        return std::nullopt;
    // A floating date gives its own date and hour whatever zone it carries; a fixed instant is
    // first converted to the target zone.
    const QDateTime wall = n.floatingTime ? n.fireDate : n.fireDate.toTimeZone(zone);
    const QDate day = wall.date();
    const QTime time = wall.time();
    const QDateTime first = at(day, time, zone);
    if (!first.isValid())
        return std::nullopt;
    const QDateTime fromHere = from.toTimeZone(zone);

    // Hours are counted as elapsed time, while days, weeks and months rebuild the wall-clock time,
    // so a daily 08:00 stays at 08:00 across a clock change.
    auto occurrence = [&](qint64 k) -> QDateTime {
        switch (n.repeatInterval) {
        case RepeatInterval::Hour:
            return first.addSecs(3600 * k);
        case RepeatInterval::Day:
            return at(day.addDays(k), time, zone);
        case RepeatInterval::Week:
            return at(day.addDays(7 * k), time, zone);
        case RepeatInterval::Month:
            // Counted from the first date, so the 31st comes back after a short month.
            return at(day.addMonths(int(k)), time, zone);
        case RepeatInterval::None:
            break;
        }
        return k == 0 ? first : QDateTime();
    };

    if (n.repeatInterval == RepeatInterval::None)
        return first >= from ? std::optional<QDateTime>(first) : std::nullopt;

    // Start a step short of the estimate, then walk; calendar units are uneven.
    qint64 k = 0;
    if (first < from) {
        switch (n.repeatInterval) {
        case RepeatInterval::Hour:
            k = first.secsTo(from) / 3600 - 1;
            break;
        case RepeatInterval::Day:
            k = day.daysTo(fromHere.date()) - 1;
            break;
        case RepeatInterval::Week:
            k = day.daysTo(fromHere.date()) / 7 - 1;
            break;
        case RepeatInterval::Month:
            // First 31 January, from 5 March gives 2 - 1 = 1, which is the end of February and too
            // early; the next step returns 31 March.
            k = (fromHere.date().year() - day.year()) * 12 + (fromHere.date().month() - day.month()) - 1;
            break;
        case RepeatInterval::None:
            break;
        }
        k = std::max<qint64>(k, 0);
    }
    for (int guard = 0; guard < 64; ++guard, ++k) {
        const QDateTime t = occurrence(k);
        if (!t.isValid())
            return std::nullopt;
        if (t >= from)
            return t;
    }
    return std::nullopt;
}

void LocalNotificationCenter::scheduleLocalNotification(const LocalNotification& n)
{
    followZone();
    const auto next = nextOccurrence(n, now(), timeZone());
    if (!next)
        return;  // nothing left to fire: an unreadable date or a one-off in the past
    entries_.push_back(Entry{n, *next, next->toMSecsSinceEpoch()});
    arm();
}

void LocalNotificationCenter::cancelAllLocalNotifications()
{
    entries_.clear();
    arm();
}

std::vector<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const
{
    std::vector<LocalNotification> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(e.n);
    return out;
}

std::vector<QDateTime> LocalNotificationCenter::nextFireDates() const
{
    std::vector<QDateTime> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(e.next);
    return out;
}

// Recomputes the entries when the zone id differs from the one they were worked out in. Entries
// with no occurrence left are dropped.
void LocalNotificationCenter::followZone()
{
    // Floating times keep their hour when the device moves to another zone.
    const QTimeZone zone = timeZone();
    if (zone.id() == zoneId_)
        return;
    zoneId_ = zone.id();
    const QDateTime current = now();
    std::vector<Entry> kept;
    for (const Entry& e : entries_) {
        const QDateTime from = std::min(current, e.next);  // what was due stays due
        // Floating times search from now, not from the stored moment: going from UTC+8 to UTC+9,
        // the next 08:00 comes an hour earlier than the stored one and would be skipped. A fixed
        // instant keeps searching from its stored moment.
        if (auto next = nextOccurrence(e.n, e.n.floatingTime ? from : e.next, zone))
            kept.push_back(Entry{e.n, *next, next->toMSecsSinceEpoch()});
    }
    entries_ = std::move(kept);
}

void LocalNotificationCenter::fireDue()
{
    followZone();
    const QDateTime current = now();
    const qint64 currentMs = current.toMSecsSinceEpoch();
    // Only what is due is touched; the others keep their place.
    auto firstDue = std::stable_partition(entries_.begin(), entries_.end(),
                                          [currentMs](const Entry& e) { return e.nextMs > currentMs; });
    std::vector<Entry> due(std::make_move_iterator(firstDue), std::make_move_iterator(entries_.end()));
    entries_.erase(firstDue, entries_.end());
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.nextMs < b.nextMs; });
    // Each fires once, however long the machine slept past it; then it waits for its next turn.
    for (const Entry& e : due) {
        // One millisecond on, so an entry due exactly now does not get the same moment again. An
        // hourly 08:00 entry found at 11:20 skips the missed turns and waits for 12:00; a one-off
        // gets none and is gone.
        if (auto next = nextOccurrence(e.n, current.addMSecs(1), timeZone()))
            entries_.push_back(Entry{e.n, *next, next->toMSecsSinceEpoch()});
    }
    // The list and the timer are settled before delivery, because the app's handler may schedule
    // or cancel; the loop below runs over the local vector and is not disturbed by that.
    arm();
    for (const Entry& e : due)
        deliver(e.n);
}

void LocalNotificationCenter::arm()
{
    if (entries_.empty()) {
        if (timer_)
            timer_->stop();
        return;
    }
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { fireDue(); });
    }
    const auto earliest = std::min_element(entries_.begin(), entries_.end(),
                                           [](const Entry& a, const Entry& b) { return a.nextMs < b.nextMs; });
    // An overdue entry gives 0 and fires on the next turn of the event loop. A reminder five
    // minutes off waits 60 s, finds nothing due and is armed again; the upper bound also keeps the
    // value within int.
    const qint64 wait = std::clamp<qint64>(earliest->nextMs - now().toMSecsSinceEpoch(), 0, kLongestWaitMs);
    timer_->start(int(wait));
}

void LocalNotificationCenter::deliver(const LocalNotification& n)
{
    Recorder::instance().notifications.push_back(
        FiredNotification{n.alertBody, n.soundName, n.applicationIconBadgeNumber, now()});
    if (n.applicationIconBadgeNumber > 0)
        Application::shared().setIconBadgeNumber(n.applicationIconBadgeNumber);
    showNotice(n.alertBody);
    const bool inTests = Recorder::instance().exitRecordsOnly;
    if (desktop_ && !inTests && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        showOnDesktop(n);
        if (!n.soundName.isEmpty())
            QApplication::beep();
    }
    if (fired_)
        fired_(n);
}

}  // namespace ui
