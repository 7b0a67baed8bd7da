// A 10,000-row list reply to a filled, painted table: the search list asks its first page, the
// reply comes from a loopback server, the rows go into the table and the screen is painted.
// Reports the time per round and the peak resident memory of the process.
#include "encyclopedia/DiseaseSearchListController.h"
#include "support/LoopbackApi.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QVariantMap bigReply(int rows)
{
    QVariantList list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i)
        list << QVariantMap{{"id", 10000 + i}, {"name", QStringLiteral("疾病名称%1号").arg(i)}};
    return {{"R", 200}, {"list", list}, {"page_count", 1}};
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void BM_BigListReplyToPaintedTable(benchmark::State& state)
{
    ui::Window* window = ui::Window::key();
    for (auto _ : state) {
        auto list = std::make_shared<DiseaseSearchListController>();
        list->keyword = QStringLiteral("病");
        auto nav = ui::NavigationController::create(list);
        window->setRootViewController(nav);
        while (!list->TableList || !list->TableList->superview() || list->TableList->numberOfRowsInSection(0) == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        list.reset();
        nav.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_BigListReplyToPaintedTable)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::LoopbackApi loopback({.keepAlive = true, .tls = false});
    const auto endpoint = loopback.use();
    loopback.script("Z001004", testsupport::LoopbackApi::Reply::json(bigReply(10000)));
    ui::Window window;
    window.setRootViewController(std::make_shared<ui::ViewController>());
    window.makeKeyAndVisible();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
