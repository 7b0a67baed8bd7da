// Panning the offline map with a long route and many pins: the time of one painted frame (the
// map moved by a finger's step, then the map view and its pins drawn), with its 95th percentile.
#include "map/MapView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

const map::Coordinate kHospital{30.2638, 120.1762};

struct Lines : map::MapViewDelegate {
    std::shared_ptr<map::OverlayView> viewForOverlay(map::MapView*, const map::OverlayPtr& o) override
    {
        auto line = std::dynamic_pointer_cast<map::Polyline>(o);
        if (!line)
            return nullptr;
        auto v = std::make_shared<map::PolylineView>(line);
        v->strokeColor = QColor::fromRgbF(0, 0, 1, 0.7);
        v->lineWidth = 3;
        return v;
    }
};

void BM_PanFrame(benchmark::State& state)
{
    const int points = int(state.range(0));
    const int pins = int(state.range(1));
    Lines delegate;
    map::MapView view(ui::Rect(0, 0, 320, 518));
    view.setDelegate(&delegate);
    view.setCenterCoordinate(kHospital);
    view.setZoomLevel(16);
    view.setShowMapScaleBar(true);
    view.show();

    // A winding route of a few kilometres through the town, and pins scattered around it.
    std::vector<map::MapPoint> route;
    route.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        const double t = double(i) / points;
        route.push_back(map::mapPointForCoordinate(
            {kHospital.latitude - 0.015 + 0.03 * t + 0.002 * std::sin(t * 60), kHospital.longitude - 0.02 + 0.04 * t + 0.003 * std::cos(t * 45)}));
    }
    view.addOverlay(map::Polyline::polylineWithPoints(route.data(), route.size()));
    for (int i = 0; i < pins; ++i) {
        auto pin = std::make_shared<map::PointAnnotation>();
        pin->coordinate = {kHospital.latitude + 0.012 * std::sin(i * 1.7), kHospital.longitude + 0.014 * std::cos(i * 2.3)};
        pin->title = QStringLiteral("商户%1").arg(i);
        view.addAnnotation(pin);
    }

    QImage frame(640, 1036, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    std::vector<double> ms;
    int step = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const double dx = (step / 60) % 2 ? -4 : 4;
        view.panBy(ui::Point(dx, 2 * std::sin(step * 0.1)));
        QPainter p(&frame);
        view.render(&p);
        p.end();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        ++step;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[std::size_t(double(ms.size() - 1) * 0.95)];
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
}
BENCHMARK(BM_PanFrame)->Args({10000, 200})->Args({10000, 0})->Args({10, 200})->Args({1000, 20})->Unit(benchmark::kMillisecond);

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
