// Medication reminders kept as local notifications: scheduling a long list (what every change in
// the list and every launch does), one idle check of the timer when nothing is due, and the next
// fire time of a monthly reminder that started years ago.
#include "selftest/ClockController.h"

#include "ui/LocalNotification.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QStringList times(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("2026-12-17 %1:%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    return out;
}

void BM_ScheduleReminders(benchmark::State& state)
{
    const QStringList list = times(int(state.range(0)));
    for (auto _ : state) {
        ClockController::deleteAllClok();
        ClockController::setClock(list, QStringLiteral("阿莫西林"), QStringLiteral("每天"));
    }
    ClockController::deleteAllClok();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduleReminders)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_IdleCheck(benchmark::State& state)
{
    ClockController::setClock(times(int(state.range(0))), QStringLiteral("阿莫西林"), QStringLiteral("每天"));
    for (auto _ : state)
        ui::LocalNotificationCenter::shared().fireDue();  // nothing is due: what one timer wake-up costs
    ClockController::deleteAllClok();
}
BENCHMARK(BM_IdleCheck)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_NextMonthlyOccurrence(benchmark::State& state)
{
    ui::LocalNotification n;
    n.fireDate = QDateTime(QDate(2014, 1, 31), QTime(8, 0), QTimeZone::utc());
    n.repeatInterval = ui::RepeatInterval::Month;
    const QDateTime now = QDateTime::currentDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::LocalNotificationCenter::nextOccurrence(n, now, zone));
}
BENCHMARK(BM_NextMonthlyOccurrence)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::LocalNotificationCenter::shared().setDesktopNotificationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
