// Medication reminders: the file, the scheduling rules, the two screens driven as a person
// would, and scheduling from the file at launch.
#include "SelfTestSupport.h"

#include "app/AppDelegate.h"
#include "selftest/ClockController.h"
#include "selftest/ClockRemindAddViewController.h"
#include "selftest/ClockRemindViewController.h"
#include "selftest/ReminderFile.h"

#include "store/Paths.h"
#include "store/PropertyList.h"
#include "ui/ClassRegistry.h"
#include "ui/LocalNotification.h"
#include "ui/Recorder.h"
#include "ui/Switch.h"
#include "ui/SwipeToDelete.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace selftesttest;

namespace {

// Builds one reminder in the form the file stores. The repeat text goes under both keys, and the
// times are a list of variants so that an entry can be compared directly with what onDisk()
// returns.
QVariantMap entry(const QString& name, const QString& begin, const QString& repeat, const QString& open,
                  const QStringList& times)
{
    QVariantList list;  // as a property list reads back
    for (const QString& t : times)
        list << t;
    return {{"clockName", name}, {"clockBeginTime", begin}, {"repeat", repeat}, {"clockRepeat", repeat},
            {"isOpen", open},    {"clockTimeList", list}};
}

// Drives the reminder screens against a real file and the shared notification center. Tests either
// seed() the file or start without one, then compare onDisk() and scheduledBodies() with what was
// done on the screens.
class Reminders : public ::testing::Test {
protected:
    // The center is shared by the whole process, so it is emptied before and after each test;
    // otherwise notifications of one test would be counted in the next.
    ui::LocalNotificationCenter& center = ui::LocalNotificationCenter::shared();
    // Set by openList(), which has to run before editor().
    std::shared_ptr<ui::NavigationController> nav;

    void SetUp() override
    {
        themeBars();
        center.cancelAllLocalNotifications();
    }
    void TearDown() override { center.cancelAllLocalNotifications(); }

    static QString path() { return store::Paths::caches() + "/timeLocalList.plist"; }
    // Writes through the property list store and not through reminders::write(), so the starting
    // data does not depend on the code under test.
    static void seed(const QVariantList& list) { ASSERT_TRUE(store::PropertyList::writeFile(path(), list)); }
    // A missing file and a root that is no array also come back as an empty list here. Tests that
    // need a real empty array check the type of the root instead.
    static QVariantList onDisk() { return store::PropertyList::readFile(path()).toList(); }

    // Gives one text per notification, so a reminder with two times appears twice.
    QStringList scheduledBodies() const
    {
        QStringList out;
        for (const auto& n : center.scheduledLocalNotifications())
            out << n.alertBody;
        return out;
    }

    // The screen is made by name through the registry, and opening it also sets nav for the rest
    // of the test.
    ClockRemindViewController* openList()
    {
        auto make = ui::classFromString("ClockRemindViewController");
        EXPECT_TRUE(make);
        nav = showScreen(make());
        return dynamic_cast<ClockRemindViewController*>(nav->topViewController().get());
    }

    // The editor arrives on the stack after a tap, so this waits for it and returns null if it
    // does not come.
    ClockRemindAddViewController* editor()
    {
        waitUntil([&] { return dynamic_cast<ClockRemindAddViewController*>(nav->topViewController().get()) != nullptr; });
        return dynamic_cast<ClockRemindAddViewController*>(nav->topViewController().get());
    }

    // Finds the first visible button with exactly this frame. Buttons in different rows can share
    // a frame, and the tag tells them apart; -1 accepts any tag.
    static ui::Button* buttonAt(QWidget* root, const ui::Rect& frame, int tag = -1)
    {
        for (auto* b : findAll<ui::Button>(root))
            if (b->frame() == frame && isShown(b) && (tag < 0 || b->tag() == tag))
                return b;
        return nullptr;
    }

    // Opens the time panel, turns it to the time and taps "完  成".
    static void addTime(ClockRemindAddViewController* e, const QTime& t)
    {
        // The frame identifies the button that opens the panel for a time. The start date uses the
        // same panel through another button, so the mode is checked before the picker is set.
        tap(buttonAt(e->tableView, ui::Rect(252, 9, 50, 50)));
        ASSERT_TRUE(isShown(e->pickerView));
        EXPECT_EQ(e->pickerView->mode(), ui::DatePickerMode::Time);
        e->pickerView->timePicker()->setTime(t);
        tap(e->pickerView->doneButton());
        EXPECT_FALSE(isShown(e->pickerView));
    }

    // Uses the panel in date mode and leaves the times already listed on the screen to the
    // caller's checks.
    static void pickStartDate(ClockRemindAddViewController* e, const QDate& d)
    {
        tap(buttonAt(e->tableView, ui::Rect(253, 10, 50, 50)));
        ASSERT_TRUE(isShown(e->pickerView));
        EXPECT_EQ(e->pickerView->mode(), ui::DatePickerMode::Date);
        // The picker takes a date with a time, so noon fills the second part; the times of the
        // reminder do not come from it.
        e->pickerView->datePicker()->setDate(QDateTime(d, QTime(12, 0)));
        tap(e->pickerView->doneButton());
    }

    // The times begin at row 4, after the rows for the other settings. Empty labels are skipped,
    // so a time that cannot be shown leaves no entry in the result.
    static QStringList timeRows(ClockRemindAddViewController* e)
    {
        QStringList out;
        for (int row = 4; row < e->tableView->numberOfRowsInSection(0); ++row)
            for (auto* l : findAll<ui::Label>(e->tableView->cellForRowAtIndexPath({0, row})))
                if (!l->text().isEmpty())
                    out << l->text();
        return out;
    }
};

}  // namespace

// Covers what reading and writing promise the screens: a list comes back unchanged, and a file
// that cannot be used gives an empty list instead of a failure.
TEST_F(Reminders, FileRoundTripMissingAndDamagedFiles)
{
    EXPECT_TRUE(reminders::read(path()).isEmpty());  // missing: no reminders
    // The "%@" in the second name has to come back as ordinary text.
    const QVariantList list{entry("阿莫西林", "2026-12-17", "每天", "1", {"2026-12-17 08:00", "2026-12-17 20:00"}),
                            entry("布洛芬 %@", "2026-12-18", "每周", "0", {"2026-12-18 12:30"})};
    ASSERT_TRUE(reminders::write(path(), list));
    EXPECT_EQ(reminders::read(path()), list);
    QFile raw(path());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The file is a property list in XML form, not the binary one.
    EXPECT_TRUE(raw.readAll().startsWith("<?xml"));
    raw.close();

    // Saving no reminders still writes an array, which differs from having no file at all.
    ASSERT_TRUE(reminders::write(path(), {}));
    EXPECT_EQ(store::PropertyList::readFile(path()).typeId(), QMetaType::QVariantList);  // an empty array

    // A damaged file reads as empty and is kept aside before anything replaces it.
    QFile bad(path());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text breaks off inside an element, so it cannot be parsed.
    bad.write("<?xml version=\"1.0\"?><plist><array><dict><key>clockName");
    bad.close();
    // This read is also what puts the damaged file aside, as the next check shows.
    EXPECT_TRUE(reminders::read(path()).isEmpty());
    EXPECT_TRUE(QFile::exists(path() + ".damaged"));

    // A root that is no array, and entries that are no dictionaries.
    ASSERT_TRUE(store::PropertyList::writeFile(path(), QVariantMap{{"clockName", "x"}}));
    EXPECT_TRUE(reminders::read(path()).isEmpty());
    // The text entry is dropped and the dictionary beside it is kept; one bad entry does not cost
    // the others.
    ASSERT_TRUE(store::PropertyList::writeFile(path(), QVariantList{"text", list[0]}));
    EXPECT_EQ(reminders::read(path()), QVariantList{list[0]});
}

TEST_F(Reminders, SetClockMakesOneNotificationPerReadableTime)
{
    // Only the first and the last text have the full form of date, two-digit hour and minutes with
    // real values. "8:00" lacks a digit, the third has no time, and month 13 does not exist.
    ClockController::setClock({"2026-12-17 08:00", "2026-12-17 8:00", "2026-12-17", "", "2026-13-40 08:00", "2026-12-17 21:45"},
                              "阿莫西林 %@", "每天");
    const auto all = center.scheduledLocalNotifications();
    ASSERT_EQ(all.size(), 2u);  // the short and unreadable texts never fire
    for (const auto& n : all) {
        // The name is joined to the sentence as it is, so a "%@" in it must not be taken for a
        // placeholder.
        EXPECT_EQ(n.alertBody, QStringLiteral("请及时使用药物：阿莫西林 %@"));
        EXPECT_EQ(n.repeatInterval, ui::RepeatInterval::Day);
        EXPECT_EQ(n.soundName, QStringLiteral("default"));
        EXPECT_EQ(n.applicationIconBadgeNumber, 1);
        EXPECT_TRUE(n.floatingTime);
    }
    // The notifications keep the order in which the times were given.
    EXPECT_EQ(all[0].fireDate.time(), QTime(8, 0));
    EXPECT_EQ(all[1].fireDate.time(), QTime(21, 45));

    // A text outside the four known ones gives no repetition, as "每年" shows.
    const std::pair<const char*, ui::RepeatInterval> units[] = {{"每小时", ui::RepeatInterval::Hour}, {"每天", ui::RepeatInterval::Day},
                                                                {"每周", ui::RepeatInterval::Week}, {"每月", ui::RepeatInterval::Month},
                                                                {"每年", ui::RepeatInterval::None}, {"", ui::RepeatInterval::None}};
    for (const auto& [text, unit] : units)
        EXPECT_EQ(ClockController::repeatInterval(QString::fromUtf8(text)), unit) << text;
    EXPECT_EQ(ClockController::fireDate("2026-12-17 08:00")->date(), QDate(2026, 12, 17));
    // One trailing space is enough to refuse the text, so the form has to match exactly.
    EXPECT_FALSE(ClockController::fireDate("2026-12-17 08:00 "));
    ClockController::deleteAllClok();
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
}

// Walks through the values "isOpen" can hold. Only "1" counts as switched on; "0", "2", an empty
// text and a missing key all leave the reminder silent.
TEST_F(Reminders, RescheduleAllTakesOnlySwitchedOnEntriesWithTheirOwnRepeat)
{
    // Its two repeat keys are made to differ, so the interval at the end shows which one was read.
    QVariantMap odd = entry("维生素C", "2026-12-17", "每月", "1", {"2026-12-17 09:00"});
    odd.insert("clockRepeat", "每天");  // only "repeat" counts
    QVariantMap missing = entry("钙片", "2026-12-17", "每天", "1", {"2026-12-17 09:00"});
    missing.remove("isOpen");
    const QVariantList list{entry("阿莫西林", "2026-12-17", "每天", "1", {"2026-12-17 08:00", "2026-12-17 20:00"}),
                            entry("布洛芬", "2026-12-17", "每天", "0", {"2026-12-17 08:00"}),
                            entry("甲硝唑", "2026-12-17", "每天", "2", {"2026-12-17 08:00"}),
                            entry("头孢", "2026-12-17", "每天", "", {"2026-12-17 08:00"}),
                            missing,
                            odd,
                            entry("无时间", "2026-12-17", "每天", "1", {})};
    reminders::rescheduleAll(list);
    // Two times of the first entry and one of "维生素C" make three. The last entry is switched on but
    // has no times, so it adds nothing.
    EXPECT_EQ(scheduledBodies(), (QStringList{"请及时使用药物：阿莫西林", "请及时使用药物：阿莫西林", "请及时使用药物：维生素C"}));
    // Month comes from "repeat"; reading "clockRepeat" would have given Day.
    EXPECT_EQ(center.scheduledLocalNotifications().back().repeatInterval, ui::RepeatInterval::Month);
}

// Follows one reminder from the empty list through the editor's checks to the file, the
// notifications and the row in the list.
TEST_F(Reminders, AddingTheFirstReminder)
{
    auto* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("用药提醒"));
    auto* notice = labelWithText(list->view(), QStringLiteral("暂无用药提醒，请添加"));
    ASSERT_NE(notice, nullptr);
    // The vertical position depends on the screen height: at 568 it would be (568 - 64) / 2 - 50 =
    // 202.
    EXPECT_EQ(notice->frame(), ui::Rect(70, (ui::Window::screenHeight() - 64) / 2 - 50, 180, 50));
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_empty"));

    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->title(), QStringLiteral("设置提醒"));
    EXPECT_EQ(e->beginTimeLabel->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(e->repeatLabel->text(), QStringLiteral("每小时"));

    // The save checks, in order.
    tap(buttonTitled(e->view(), QStringLiteral("添  加")));
    expectAlert(QStringLiteral("请输入药物名称"));
    type(e->nameField, QStringLiteral("阿莫西林"));
    tap(buttonTitled(e->view(), QStringLiteral("添  加")));
    expectAlert(QStringLiteral("请添加提醒时间"));

    addTime(e, QTime(8, 0));
    addTime(e, QTime(20, 30));
    // The same time on the same date is refused, so the editor still shows two rows.
    addTime(e, QTime(8, 0));
    expectAlert(QStringLiteral("请不要添加重复的提醒时间"));
    EXPECT_EQ(timeRows(e), (QStringList{"08:00", "20:30"}));

    tap(buttonAt(e->tableView, ui::Rect(268, 15, 30, 30)));
    ASSERT_TRUE(isShown(e->repeatTableView));
    // The table behind the dropdown is held still while it is open, and choosing a row has to
    // release it again.
    EXPECT_FALSE(e->tableView->isScrollEnabled());
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_repeat_dropdown"));
    tapRow(e->repeatTableView, {0, 1});
    EXPECT_EQ(e->repeatLabel->text(), QStringLiteral("每天"));
    EXPECT_FALSE(isShown(e->repeatTableView));
    EXPECT_TRUE(e->tableView->isScrollEnabled());
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_editor"));

    EXPECT_TRUE(center.scheduledLocalNotifications().empty());  // nothing until saved
    tap(buttonTitled(e->view(), QStringLiteral("添  加")));
    // The alert is read but not yet answered, so the checks below show that the file and the
    // notifications are already in place before its button is tapped.
    ASSERT_EQ(ui::Recorder::instance().alerts.back().message, QStringLiteral("添加成功"));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The editor shows "08:00", but the file holds the start date and the time together. A new
    // reminder is saved as switched on.
    EXPECT_EQ(onDisk(), QVariantList{entry("阿莫西林", today, "每天", "1", {today + " 08:00", today + " 20:30"})});
    EXPECT_EQ(scheduledBodies(), (QStringList{"请及时使用药物：阿莫西林", "请及时使用药物：阿莫西林"}));

    // Answering the success alert is what leads back to the list.
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController().get() == list; }));
    ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 1);
    EXPECT_EQ(labelWithText(list->view(), QStringLiteral("暂无用药提醒，请添加")), nullptr);
    auto* row = list->tableView->cellForRowAtIndexPath({0, 0});
    EXPECT_NE(labelWithText(row, QStringLiteral("阿莫西林")), nullptr);
    // The row shows the first of the two times, with its date.
    EXPECT_NE(labelWithText(row, QStringLiteral("开始时间:%1 08:00").arg(today)), nullptr);
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_list"));
}

// The times keep the date they were added under until the reminder is saved. Saving moves them all
// to the chosen start date and drops a time that then occurs twice.
TEST_F(Reminders, ChangingTheStartDateMovesEveryTimeAndKeepsCollisionsOnce)
{
    auto* list = openList();
    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    type(e->nameField, QStringLiteral("二甲双胍"));
    addTime(e, QTime(7, 30));
    addTime(e, QTime(19, 0));
    tap(buttonAt(e->tableView, ui::Rect(252, 9, 50, 50)));
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_time_panel"));
    tap(e->pickerView);  // a tap beside the picker closes it and adds nothing
    EXPECT_FALSE(isShown(e->pickerView));
    EXPECT_EQ(e->timeListArray.size(), 2);
    pickStartDate(e, QDate(2027, 1, 31));
    EXPECT_EQ(e->beginTimeLabel->text(), QStringLiteral("2027-01-31"));
    addTime(e, QTime(7, 30));  // a new date: the same time of day is accepted again
    // No duplicate alert came: 07:30 under the earlier date and 07:30 on 2027-01-31 are different
    // entries at this point.
    EXPECT_TRUE(ui::Recorder::instance().alerts.empty());
    EXPECT_EQ(e->timeListArray.size(), 3);

    // Deleting a time (the first) touches neither the file nor the notifications.
    tap(buttonAt(e->tableView, ui::Rect(262, 2, 30, 30), 0));
    EXPECT_EQ(e->timeListArray.size(), 2);
    // Adds 19:00 under the new date beside the one under the old date. The two become equal once
    // saving moves the old one.
    addTime(e, QTime(19, 0));
    EXPECT_FALSE(QFile::exists(path()));

    tap(buttonTitled(e->view(), QStringLiteral("添  加")));
    ASSERT_EQ(ui::Recorder::instance().alerts.back().message, QStringLiteral("添加成功"));
    const QVariantList saved = onDisk();
    ASSERT_EQ(saved.size(), 1);
    // Before saving the list is old 19:00, new 07:30, new 19:00. With the new date throughout, the
    // third repeats the first and is left out, so the order is 19:00, 07:30.
    EXPECT_EQ(saved[0].toMap().value("clockTimeList").toStringList(),
              (QStringList{"2027-01-31 19:00", "2027-01-31 07:30"}));
    EXPECT_EQ(saved[0].toMap().value("clockBeginTime"), QStringLiteral("2027-01-31"));
    // The dropped time must not leave a third notification.
    EXPECT_EQ(center.scheduledLocalNotifications().size(), 2u);
}

TEST_F(Reminders, AFailedSaveIsReportedAndSchedulesNothing)
{
    QDir().mkpath(path());  // a folder where the file should go: the write cannot succeed
    auto* list = openList();
    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    type(e->nameField, QStringLiteral("阿莫西林"));
    addTime(e, QTime(8, 0));
    tap(buttonTitled(e->view(), QStringLiteral("添  加")));
    EXPECT_EQ(alertMessages(), QStringList{"提醒保存失败，请稍后重试"});
    // Notifications are set only after the file is written, so a failed write leaves none that the
    // file does not know about.
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
    // Unlike the success alert, this one leaves the editor open when answered.
    tapAlertButton(0);
    EXPECT_EQ(nav->topViewController().get(), e);  // what was typed is still there
    EXPECT_EQ(e->nameField->text(), QStringLiteral("阿莫西林"));
}

// Each change on the list or in the editor rewrites the file and rebuilds the notifications from
// it, so both are compared after every step.
TEST_F(Reminders, SwitchingEditingAndDeletingRescheduleEverything)
{
    seed({entry("阿莫西林", "2026-12-17", "每天", "1", {"2026-12-17 08:00"}),
          entry("布洛芬", "2026-12-18", "每周", "0", {"2026-12-18 12:30", "2026-12-18 18:00"})});
    auto* list = openList();
    ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 2);
    // The switch is fetched again on each use, because a pointer kept from before could belong to
    // a cell that the table has since replaced.
    auto switchOf = [&](int row) { return findAll<ui::Switch>(list->tableView->cellForRowAtIndexPath({0, row})).at(0); };
    EXPECT_TRUE(switchOf(0)->isOn());
    EXPECT_FALSE(switchOf(1)->isOn());
    EXPECT_EQ(switchOf(0)->onTintColor(), ui::rgb(0, 63, 152));

    tap(switchOf(0));  // off: everything cancelled, the file keeps the reminder
    EXPECT_EQ(onDisk()[0].toMap().value("isOpen"), QStringLiteral("0"));
    EXPECT_EQ(onDisk()[0].toMap().value("clockName"), QStringLiteral("阿莫西林"));
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
    tap(switchOf(0));
    // The second reminder is still off, so its two times stay out.
    EXPECT_EQ(scheduledBodies(), QStringList{"请及时使用药物：阿莫西林"});

    // Saving an edited reminder switches it on and schedules every switched-on one again.
    tapRow(list->tableView, {0, 1});
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->title(), QStringLiteral("修改提醒"));
    // These two fields tell the editor that it changes an existing reminder, and which entry of
    // the file that is.
    EXPECT_TRUE(e->isData);
    EXPECT_EQ(e->chooseRow, 1);
    EXPECT_NE(buttonTitled(e->view(), QStringLiteral("修  改")), nullptr);
    EXPECT_EQ(e->nameField->text(), QStringLiteral("布洛芬"));
    EXPECT_EQ(e->beginTimeLabel->text(), QStringLiteral("2026-12-18"));
    EXPECT_EQ(e->repeatLabel->text(), QStringLiteral("每周"));
    EXPECT_EQ(timeRows(e), (QStringList{"12:30", "18:00"}));
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_edit"));
    tap(buttonTitled(e->view(), QStringLiteral("修  改")));
    ASSERT_EQ(ui::Recorder::instance().alerts.back().message, QStringLiteral("添加成功"));
    // The entry is replaced at index 1 and not appended, although it was "0" before and was not
    // switched by hand.
    EXPECT_EQ(onDisk()[1].toMap().value("isOpen"), QStringLiteral("1"));
    EXPECT_EQ(onDisk()[0].toMap().value("clockName"), QStringLiteral("阿莫西林"));  // order kept
    // One time of the first reminder and two of the second make three; nothing from before the
    // save is left over to be counted twice.
    EXPECT_EQ(scheduledBodies(), (QStringList{"请及时使用药物：阿莫西林", "请及时使用药物：布洛芬", "请及时使用药物：布洛芬"}));
    tapAlertButton(0);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController().get() == list; }));
    EXPECT_TRUE(switchOf(1)->isOn());

    // Swipe deletion: a finger drawn leftwards shows "删除"; the last one leaves an empty array
    // and the notice.
    auto* swipe = list->tableView->findChild<ui::SwipeToDelete*>();
    ASSERT_NE(swipe, nullptr);
    ASSERT_NE(swipeRow(list->tableView, {0, 0}), nullptr);
    ASSERT_TRUE(swipe->confirmButton());
    EXPECT_EQ(swipe->confirmButton()->title(), QStringLiteral("删除"));
    EXPECT_EQ(swipe->shownRow(), (ui::IndexPath{0, 0}));
    settle(nav);
    grab(nav->view(), QStringLiteral("reminders_swipe"));
    // After this deletion the second reminder moves up to row 0, which is why the next swipe uses
    // row 0 again.
    tap(swipe->confirmButton());
    EXPECT_EQ(scheduledBodies(), (QStringList{"请及时使用药物：布洛芬", "请及时使用药物：布洛芬"}));
    // swipeRow() returns the confirm button, so a single line swipes and deletes.
    tap(swipeRow(list->tableView, {0, 0}));
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
    // onDisk() would also be empty without a file, so the type shows that an array was written.
    EXPECT_EQ(store::PropertyList::readFile(path()).typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(onDisk().isEmpty());
    EXPECT_NE(labelWithText(list->view(), QStringLiteral("暂无用药提醒，请添加")), nullptr);
}

TEST_F(Reminders, DamagedEntriesShowWithoutTimesAndNeverFire)
{
    // The entry has no start date, and neither text is a full date with time. It is still a
    // dictionary, so it stays in the list.
    seed({QVariantMap{{"clockName", "旧提醒"}, {"isOpen", "1"}, {"repeat", "每天"}, {"clockTimeList", QVariantList{"8:00", "坏"}}}});
    auto* list = openList();
    ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 1);
    // The list shows the first stored text as it is, without checking that it is a time.
    EXPECT_NE(labelWithText(list->tableView, QStringLiteral("开始时间:8:00")), nullptr);
    // Off and on again forces a new scheduling of the entry, and still no notification may result.
    tap(findAll<ui::Switch>(list->tableView).at(0));
    tap(findAll<ui::Switch>(list->tableView).at(0));
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());

    tapRow(list->tableView, {0, 0});
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(timeRows(e), QStringList{});  // short texts show no time of day
    // The unreadable texts do not count as times, so saving is refused until a real one is added.
    tap(buttonTitled(e->view(), QStringLiteral("修  改")));
    expectAlert(QStringLiteral("请添加提醒时间"));
}

TEST_F(Reminders, AReminderTwoMinutesAheadFiresInTheApp)
{
    // The clock function below reads this variable by reference, so changing it moves the center's
    // time without waiting.
    qint64 ahead = 0;  // how far the test has moved the clock
    center.setClock([&] { return QDateTime::currentDateTime().addSecs(ahead); });
    auto* list = openList();
    tap(buttonTitled(list->view(), QStringLiteral("添  加")));
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    type(e->nameField, QStringLiteral("硝苯地平"));
    // A new reminder starts with "每小时", so the daily repeat has to be chosen.
    tap(buttonAt(e->tableView, ui::Rect(268, 15, 30, 30)));
    tapRow(e->repeatTableView, {0, 1});  // 每天
    tap(buttonAt(e->tableView, ui::Rect(252, 9, 50, 50)));
    // Saved times have no seconds: at 10:00:40 the picker gets 10:02:40 and 10:02 is stored, 80
    // seconds ahead. The notification is therefore due within two minutes.
    e->pickerView->timePicker()->setTime(QTime::currentTime().addSecs(120));
    tap(e->pickerView->doneButton());
    tap(buttonTitled(e->view(), QStringLiteral("添  加")));
    expectAlert(QStringLiteral("添加成功"));
    ASSERT_EQ(center.scheduledLocalNotifications().size(), 1u);
    EXPECT_TRUE(ui::Recorder::instance().notifications.empty());

    // Three minutes lie past the stored time whatever the seconds were, and fireDue() then
    // delivers it without a real wait.
    ahead = 3 * 60;
    center.fireDue();
    ASSERT_EQ(ui::Recorder::instance().notifications.size(), 1u);
    EXPECT_EQ(ui::Recorder::instance().notifications[0].body, QStringLiteral("请及时使用药物：硝苯地平"));
    // The badge takes the number that the notification carries.
    EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), 1);
    settle(nav);
    grab(ui::Window::key(), QStringLiteral("reminders_fired"));
    // The clock function refers to a local variable of this test, so it has to be removed before
    // that variable goes away.
    center.setClock(nullptr);
}

TEST_F(Reminders, LaunchSchedulesTheSwitchedOnRemindersOfTheFile)
{
    // The file has to be there before launch, since the delegate schedules from it while it
    // starts.
    seed({entry("阿莫西林", "2026-12-17", "每天", "1", {"2026-12-17 08:00", "2026-12-17 20:00"}),
          entry("布洛芬", "2026-12-18", "每周", "0", {"2026-12-18 12:30"})});
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(ui::Application::shared()));
    // Both times of the switched-on reminder are set without any screen being opened; the one
    // marked "0" is left out.
    EXPECT_EQ(scheduledBodies(), (QStringList{"请及时使用药物：阿莫西林", "请及时使用药物：阿莫西林"}));
    EXPECT_EQ(ui::Application::shared().iconBadgeNumber(), 0);
    // Lets go of the delegate's window so that it does not stay open into the next test.
    delegate->window.reset();
}
