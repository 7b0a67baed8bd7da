// The time wheels, the picker panel and the on/off switch of the reminder screens.
#include "support/Screens.h"

#include "ui/DateTimePanel.h"
#include "ui/Switch.h"

#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(TimePicker, WheelsGoRoundOnTheirOwnAndReportEachTurn)
{
    ui::TimePicker picker;
    int changes = 0;
    picker.addTarget(ui::ControlEvent::ValueChanged, [&](ui::Control*) { ++changes; });
    picker.setTime(QTime(23, 58, 41));
    EXPECT_EQ(picker.time(), QTime(23, 58));  // seconds dropped
    EXPECT_EQ(changes, 0);                     // set by the program: no event
    picker.turnWheel(1, 3);
    EXPECT_EQ(picker.time(), QTime(23, 1));    // the minutes go round, the hour stays
    picker.turnWheel(0, 2);
    EXPECT_EQ(picker.time(), QTime(1, 1));
    picker.turnWheel(0, -26);
    EXPECT_EQ(picker.time(), QTime(23, 1));
    picker.turnWheel(0, 24);                   // a whole turn changes nothing
    picker.turnWheel(2, 1);                    // there is no third wheel
    EXPECT_EQ(changes, 3);
}

// Both pickers share the finger handling: a tap on a row above or below the middle line brings
// that row to the middle of the wheel under the finger; the mouse wheel turns it one row.
TEST(WheelPicker, ATapOrTheMouseWheelTurnsTheWheelUnderIt)
{
    const auto scroll = [](QWidget* w, QPointF at, int dy) {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    };
    ui::TimePicker time(ui::Rect(0, 0, 320, 216));  // the middle line at 108, rows 36 high
    time.setTime(QTime(10, 30));
    int changes = 0;
    time.addTarget(ui::ControlEvent::ValueChanged, [&](ui::Control*) { ++changes; });
    QTest::mouseClick(&time, Qt::LeftButton, {}, QPoint(200, 144));  // one row below, minutes
    EXPECT_EQ(time.time(), QTime(10, 31));
    QTest::mouseClick(&time, Qt::LeftButton, {}, QPoint(20, 40));    // two rows above, hours
    EXPECT_EQ(time.time(), QTime(8, 31));
    QTest::mouseClick(&time, Qt::LeftButton, {}, QPoint(100, 120));  // on the middle line
    scroll(&time, QPointF(300, 50), 120);
    EXPECT_EQ(time.time(), QTime(8, 30));
    time.setEnabled(false);
    QTest::mouseClick(&time, Qt::LeftButton, {}, QPoint(200, 144));
    scroll(&time, QPointF(300, 50), 120);
    EXPECT_EQ(time.time(), QTime(8, 30));
    EXPECT_EQ(changes, 3);

    ui::DatePicker date(ui::Rect(0, 0, 320, 216));  // year, month and day wheels
    date.setDate(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    QTest::mouseClick(&date, Qt::LeftButton, {}, QPoint(180, 150));  // month, one row below
    EXPECT_EQ(date.date().date(), QDate(2024, 2, 29));
    QTest::mouseClick(&date, Qt::LeftButton, {}, QPoint(300, 70));   // day, one row above
    EXPECT_EQ(date.date().date(), QDate(2024, 2, 28));
    scroll(&date, QPointF(10, 100), -120);                           // year, one row on
    EXPECT_EQ(date.date().date(), QDate(2025, 2, 28));
}

TEST(DateTimePanel, ShowsTheWheelsOfItsModeAndKeepsOneMoment)
{
    auto root = std::make_shared<ui::ViewController>();
    showScreen(root);
    auto* panel = root->view()->add<ui::DateTimePanel>(ui::Rect(0, 0, 320, 504));
    EXPECT_EQ(panel->datePicker()->frame(), ui::Rect(0, 324, 320, 200));
    EXPECT_EQ(panel->doneButton()->frame(), ui::Rect(0, 284, 320, 45));
    EXPECT_EQ(panel->doneButton()->title(), QStringLiteral("完  成"));

    panel->setDate(QDateTime(QDate(2027, 1, 31), QTime(7, 30)));
    panel->setMode(ui::DatePickerMode::Time);
    EXPECT_TRUE(isShown(panel->timePicker()));
    EXPECT_FALSE(isShown(panel->datePicker()));
    panel->timePicker()->turnWheel(0, 1);
    panel->setMode(ui::DatePickerMode::Date);
    EXPECT_FALSE(isShown(panel->timePicker()));
    panel->datePicker()->turnWheel(2, 1);
    EXPECT_EQ(panel->date(), QDateTime(QDate(2027, 1, 1), QTime(8, 30)));  // the day wheel goes round too

    int closed = 0;
    panel->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control*) { ++closed; });
    tap(panel);
    EXPECT_EQ(closed, 1);
}

TEST(Switch, ATapFlipsItAndTellsTheScreen)
{
    auto root = std::make_shared<ui::ViewController>();
    showScreen(root);
    auto* s = root->view()->add<ui::Switch>(ui::Rect(260, 16, 10, 10));
    EXPECT_EQ(s->frame(), ui::Rect(260, 16, 51, 31));
    std::vector<bool> seen;
    s->addTarget(ui::ControlEvent::ValueChanged, [&](ui::Control* c) { seen.push_back(static_cast<ui::Switch*>(c)->isOn()); });
    s->setOn(true);
    EXPECT_TRUE(seen.empty());
    tap(s);
    tap(s);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// The app is Chinese: a picker shows Chinese wheels on a machine set to another language.
TEST(DatePicker, ChineseWheelsWhateverTheMachinesLanguage)
{
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto root = std::make_shared<ui::ViewController>();
    showScreen(root);
    auto* bare = root->view()->add<ui::DatePicker>(ui::Rect(0, 0, 320, 216));
    auto* panel = root->view()->add<ui::DateTimePanel>(ui::Rect(0, 0, 320, 504));
    for (ui::DatePicker* picker : {bare, panel->datePicker()}) {
        picker->setDate(QDateTime(QDate(2027, 3, 5), QTime(9, 0)));
        EXPECT_EQ((QStringList{picker->shownText(0), picker->shownText(1), picker->shownText(2)}),
                  (QStringList{QStringLiteral("2027年"), QStringLiteral("3月"), QStringLiteral("5日")}));
    }
    QLocale::setDefault(machine);
}
