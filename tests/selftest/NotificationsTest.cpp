// The platform's local notifications: when each repeat unit fires next (month ends, a leap day,
// a change of clocks), and firing under an injected clock.
#include "support/Screens.h"

#include "ui/Application.h"
#include "ui/LocalNotification.h"
#include "ui/Recorder.h"

#include <gtest/gtest.h>

using namespace testsupport;
using ui::LocalNotification;
using ui::LocalNotificationCenter;
using ui::RepeatInterval;

namespace {

// Tests LocalNotificationCenter in two ways: nextOccurrence as a plain calculation from a given
// moment and zone, and real firing through the shared center. For firing, the fixture puts its own
// clock into the center, moves it and asks for whatever has fallen due; ui::Recorder then holds
// what was fired, in order. Only the last test leaves both to the system clock and the center's
// timer. Berlin serves for changes of clocks, Shanghai for dates without one.
const QTimeZone kBerlin("Europe/Berlin");
const QTimeZone kShanghai("Asia/Shanghai");

// The UTC in the date is just a carrier for the day and the hour; the zone in force when the
// reminder is worked out gives them their meaning. The badge number of 1 is what the firing test
// looks for.
LocalNotification every(RepeatInterval unit, const QDate& day, const QTime& time, const QString& body = "请及时使用药物：阿莫西林")
{
    LocalNotification n;
    n.fireDate = QDateTime(day, time, QTimeZone::utc());  // floating: read in the zone of the moment
    n.repeatInterval = unit;
    n.alertBody = body;
    n.soundName = "default";
    n.applicationIconBadgeNumber = 1;
    return n;
}

// Unlike the dates from every(), this is a fixed moment in the given zone, used for clocks and
// expected results.
QDateTime local(const QTimeZone& zone, int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

}  // namespace

TEST(LocalNotifications, NextOccurrenceByCalendarUnit)
{
    struct Row {
        const char* what;
        LocalNotification n;
        QDateTime from;
        QDateTime expect;  // invalid: none
    };
    const QTimeZone z = kShanghai;
    // The starting moment itself counts, so most rows begin a minute or more past a turn to force
    // the next one. Months are counted from the first date, not from the last turn: from 31
    // January the turns are 28 February and then 31 March, where counting on from February would
    // give 28 March.
    const Row rows[] = {
        {"first date ahead", every(RepeatInterval::Day, {2026, 12, 20}, {8, 0}), local(z, 2026, 12, 17, 9, 0), local(z, 2026, 12, 20, 8, 0)},
        {"on the dot counts", every(RepeatInterval::Day, {2026, 12, 17}, {9, 0}), local(z, 2026, 12, 17, 9, 0), local(z, 2026, 12, 17, 9, 0)},
        {"day across a month end", every(RepeatInterval::Day, {2026, 1, 1}, {8, 0}), local(z, 2026, 1, 31, 8, 1), local(z, 2026, 2, 1, 8, 0)},
        {"day across a year end", every(RepeatInterval::Day, {2026, 6, 1}, {23, 30}), local(z, 2026, 12, 31, 23, 31), local(z, 2027, 1, 1, 23, 30)},
        {"day onto a leap day", every(RepeatInterval::Day, {2028, 1, 10}, {7, 0}), local(z, 2028, 2, 28, 7, 1), local(z, 2028, 2, 29, 7, 0)},
        {"week", every(RepeatInterval::Week, {2026, 12, 3}, {20, 0}), local(z, 2026, 12, 17, 20, 1), local(z, 2026, 12, 24, 20, 0)},
        {"week across a year end", every(RepeatInterval::Week, {2026, 12, 28}, {8, 0}), local(z, 2026, 12, 28, 9, 0), local(z, 2027, 1, 4, 8, 0)},
        {"hour", every(RepeatInterval::Hour, {2026, 12, 17}, {8, 15}), local(z, 2026, 12, 17, 10, 20), local(z, 2026, 12, 17, 11, 15)},
        {"hour across midnight", every(RepeatInterval::Hour, {2026, 12, 30}, {8, 15}), local(z, 2026, 12, 31, 23, 16), local(z, 2027, 1, 1, 0, 15)},
        {"month from the 31st: a short month keeps its last day", every(RepeatInterval::Month, {2027, 1, 31}, {9, 0}), local(z, 2027, 2, 1, 0, 0), local(z, 2027, 2, 28, 9, 0)},
        {"month from the 31st comes back to the 31st", every(RepeatInterval::Month, {2027, 1, 31}, {9, 0}), local(z, 2027, 2, 28, 9, 1), local(z, 2027, 3, 31, 9, 0)},
        {"month onto a leap day", every(RepeatInterval::Month, {2028, 1, 29}, {9, 0}), local(z, 2028, 2, 1, 0, 0), local(z, 2028, 2, 29, 9, 0)},
        {"month long after the start", every(RepeatInterval::Month, {2020, 5, 15}, {12, 0}), local(z, 2026, 12, 17, 9, 0), local(z, 2027, 1, 15, 12, 0)},
        {"once, ahead", every(RepeatInterval::None, {2026, 12, 18}, {8, 0}), local(z, 2026, 12, 17, 9, 0), local(z, 2026, 12, 18, 8, 0)},
        {"once, past: never", every(RepeatInterval::None, {2026, 12, 16}, {8, 0}), local(z, 2026, 12, 17, 9, 0), QDateTime()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto next = LocalNotificationCenter::nextOccurrence(r.n, r.from, z);
        // A one-off whose date has passed has no next turn, and the empty result must not be
        // dereferenced below.
        if (!r.expect.isValid()) {
            EXPECT_FALSE(next);
            continue;
        }
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, r.expect) << next->toString(Qt::ISODate).toStdString();
    }
}

TEST(LocalNotifications, KeepsTheWallClockHourAcrossAChangeOfClocks)
{
    // Without time zone data on the machine the sums below would mean nothing, so the test stops
    // here.
    ASSERT_TRUE(kBerlin.isValid());
    // Summer time begins on 29 March 2026 at 02:00: a daily 08:00 stays at 08:00, 23 hours on.
    const auto daily = every(RepeatInterval::Day, {2026, 3, 1}, {8, 0});
    // One minute past that day's 08:00, so the answer has to be the next day's turn, the first
    // after the change.
    const auto before = LocalNotificationCenter::nextOccurrence(daily, local(kBerlin, 2026, 3, 28, 8, 1), kBerlin);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->toTimeZone(kBerlin).time(), QTime(8, 0));
    EXPECT_EQ(before->toTimeZone(kBerlin).date(), QDate(2026, 3, 29));
    // Measured from the previous turn at 08:00: the skipped hour makes it 23 hours, which adding
    // 24 would miss.
    EXPECT_EQ(local(kBerlin, 2026, 3, 28, 8, 0).secsTo(*before), 23 * 3600);
    // And back on 25 October: 25 hours on.
    const auto autumn = LocalNotificationCenter::nextOccurrence(daily, local(kBerlin, 2026, 10, 24, 8, 1), kBerlin);
    ASSERT_TRUE(autumn);
    EXPECT_EQ(local(kBerlin, 2026, 10, 24, 8, 0).secsTo(*autumn), 25 * 3600);
    // A time the clocks skip fires just after the gap rather than never.
    const auto gap = LocalNotificationCenter::nextOccurrence(every(RepeatInterval::Day, {2026, 3, 1}, {2, 30}),
                                                             local(kBerlin, 2026, 3, 28, 3, 0), kBerlin);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->toTimeZone(kBerlin).date(), QDate(2026, 3, 29));
    // 02:30 does not exist on that day; it is moved on by the skipped hour to 03:30.
    EXPECT_EQ(gap->toTimeZone(kBerlin).time(), QTime(3, 30));
    // Hourly counts real hours through the change.
    const auto hourly = LocalNotificationCenter::nextOccurrence(every(RepeatInterval::Hour, {2026, 3, 29}, {1, 0}),
                                                                local(kBerlin, 2026, 3, 29, 1, 1), kBerlin);
    ASSERT_TRUE(hourly);
    // One real hour after 01:00 the clocks show 03:00, because 02:00 was skipped.
    EXPECT_EQ(hourly->toTimeZone(kBerlin).time(), QTime(3, 0));
}

namespace {

class Firing : public ::testing::Test {
protected:
    // The center is shared by the whole process, so reminders, zone and clock set by one test
    // would reach the next; SetUp and TearDown clear them.
    LocalNotificationCenter& center = LocalNotificationCenter::shared();
    QDateTime clock = local(kShanghai, 2026, 12, 17, 9, 0);

    void SetUp() override
    {
        center.cancelAllLocalNotifications();
        center.setTimeZone(kShanghai);
        // The center keeps a function that reads this fixture's clock, so TearDown has to take it
        // out before the fixture is destroyed.
        center.setClock([this] { return clock; });
    }
    void TearDown() override
    {
        center.cancelAllLocalNotifications();
        center.setClock(nullptr);
        center.setTimeZone(std::nullopt);
    }
    // Setting the clock alone fires nothing here; fireDue does it at once, so tests need not wait
    // for a timer.
    void moveTo(const QDateTime& t)
    {
        clock = t;
        center.fireDue();
    }
    const std::vector<ui::FiredNotification>& fired() { return ui::Recorder::instance().notifications; }
};

}  // namespace

TEST_F(Firing, FiresOnceWhenDueThenWaitsForTheNextTurn)
{
    // Gives the notice a window to appear in, which is saved as a picture below.
    showScreen(std::make_shared<ui::ViewController>());
    center.scheduleLocalNotification(every(RepeatInterval::Day, {2026, 12, 17}, {9, 2}));
    center.scheduleLocalNotification(every(RepeatInterval::None, {2026, 12, 17}, {9, 5}, "请及时使用药物：布洛芬"));
    ASSERT_EQ(center.scheduledLocalNotifications().size(), 2u);

    moveTo(local(kShanghai, 2026, 12, 17, 9, 1));
    EXPECT_TRUE(fired().empty());
    moveTo(local(kShanghai, 2026, 12, 17, 9, 2));
    ASSERT_EQ(fired().size(), 1u);
    EXPECT_EQ(fired()[0].body, QStringLiteral("请及时使用药物：阿莫西林"));
    EXPECT_EQ(fired()[0].sound, QStringLiteral("default"));
    EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), 1);
    grab(ui::Window::key(), QStringLiteral("notification_notice"));

    // A machine that slept through several turns hears each reminder once.
    moveTo(local(kShanghai, 2026, 12, 20, 10, 0));
    // One had fired before the jump. The one-off fell due on the 17th at 09:05 and the daily one
    // next on the 18th at 09:02, hence their order; the daily turns of the 18th, 19th and 20th
    // count as one.
    ASSERT_EQ(fired().size(), 3u);
    EXPECT_EQ(fired()[1].body, QStringLiteral("请及时使用药物：布洛芬"));  // in the order they fell due
    EXPECT_EQ(fired()[2].body, QStringLiteral("请及时使用药物：阿莫西林"));
    // The one-off is gone; the daily one waits for tomorrow 09:02.
    ASSERT_EQ(center.scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(center.nextFireDates()[0], local(kShanghai, 2026, 12, 21, 9, 2));
}

TEST_F(Firing, AReminderKeepsItsHourWhenTheDeviceChangesZone)
{
    center.scheduleLocalNotification(every(RepeatInterval::Day, {2026, 12, 17}, {20, 0}));
    EXPECT_EQ(center.nextFireDates()[0], local(kShanghai, 2026, 12, 17, 20, 0));
    center.setTimeZone(kBerlin);  // a flight west: 20:00 now means 20:00 in Berlin
    // 20:00 in Shanghai is 13:00 in Berlin in winter, so the reminder is still seven hours away.
    moveTo(local(kShanghai, 2026, 12, 17, 20, 0));
    EXPECT_TRUE(fired().empty());
    EXPECT_EQ(center.nextFireDates()[0], local(kBerlin, 2026, 12, 17, 20, 0));
    moveTo(local(kBerlin, 2026, 12, 17, 20, 0));
    EXPECT_EQ(fired().size(), 1u);
}

TEST_F(Firing, CancelAllAndUnreadableDatesScheduleNothing)
{
    LocalNotification broken = every(RepeatInterval::Day, {2026, 12, 17}, {9, 2});
    broken.fireDate = QDateTime();
    // A reminder without a valid date is dropped when it is scheduled, even though it has a repeat
    // unit.
    center.scheduleLocalNotification(broken);
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
    moveTo(clock.addDays(2));
    EXPECT_TRUE(fired().empty());

    // One daily reminder a minute, from 00:00 to 16:39, so that cancelling is tried on many at
    // once. Moving on three days afterwards passes their times and must fire none.
    for (int i = 0; i < 1000; ++i)
        center.scheduleLocalNotification(every(RepeatInterval::Day, {2026, 12, 18}, QTime(0, 0).addSecs(60 * i)));
    EXPECT_EQ(center.scheduledLocalNotifications().size(), 1000u);
    center.cancelAllLocalNotifications();
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
    moveTo(clock.addDays(3));
    EXPECT_TRUE(fired().empty());
}

TEST_F(Firing, TheTimerFiresWithoutBeingAsked)
{
    // The real clock: a reminder a moment ahead fires by itself.
    center.setClock(nullptr);
    center.setTimeZone(std::nullopt);
    LocalNotification soon;
    soon.fireDate = QDateTime::currentDateTime().addMSecs(300);
    // The date is now an exact moment, not an hour to be read in the current zone.
    soon.floatingTime = false;
    soon.alertBody = QStringLiteral("请及时使用药物：维生素C");
    center.scheduleLocalNotification(soon);
    // Nothing here calls fireDue, so the reminder can only come from the center's own timer; the
    // wait is generous for slow machines.
    ASSERT_TRUE(waitUntil([&] { return !fired().empty(); }, 10000));
    EXPECT_EQ(fired()[0].body, QStringLiteral("请及时使用药物：维生素C"));
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
}
