// Start-up to the first painted frame of the home screen, the launch wait left out: the
// window, the navigation controller over the home screen, and the first paint of its view.
#include "app/AppDelegate.h"

#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

long peakResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        AppDelegate delegate;
        auto window = std::make_unique<ui::Window>();
        auto nav = ui::NavigationController::create(delegate.GEtUIType(0));
        window->setRootViewController(nav);
        PaintWatch watch;
        nav->topViewController()->view()->installEventFilter(&watch);
        window->makeKeyAndVisible();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        nav->topViewController()->view()->removeEventFilter(&watch);
        window.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
