// Panning the offline map with a long route and many pins: the time of one painted frame (the
// map moved by a finger's step, then the map view and its pins drawn), beside a plain
// QGraphicsView with the same route as one path item and the same pins as pixmap items, moved by
// the same steps and rendered into the same frame, in turns. Counters: each side's median and
// 95th percentile, and their ratios (map view / QGraphicsView).
#include "Paired.h"
#include "map/MapView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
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

    // The plain side: the route and pins where the map view shows them now, in view points.
    QGraphicsScene scene;
    QPainterPath path;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const ui::Point at = view.convertMapPoint(route[i]);
        i == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    scene.addPath(path, QPen(QColor::fromRgbF(0, 0, 1, 0.7), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPixmap pinPicture(QSize(32, 39) * 2);
    pinPicture.setDevicePixelRatio(2);
    pinPicture.fill(Qt::transparent);
    {
        QPainter p(&pinPicture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::red);
        p.drawEllipse(QRectF(4, 2, 24, 24));
        p.drawPolygon(QPolygonF({QPointF(9, 20), QPointF(16, 37), QPointF(23, 20)}));
    }
    for (const auto& a : view.annotations()) {
        auto* item = scene.addPixmap(pinPicture);
        item->setOffset(-16, -39);
        item->setPos(view.convertCoordinate(a->coordinate));
    }
    QGraphicsView plain(&scene);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setFrameShape(QFrame::NoFrame);
    plain.setRenderHint(QPainter::Antialiasing);
    plain.resize(320, 518);
    plain.setSceneRect(-100000, -100000, 200000, 200000);
    QPointF centre(160, 259);
    plain.centerOn(centre);
    plain.show();

    QImage frame(640, 1036, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    bench::Paired ms;
    int step = 0;
    for (auto _ : state) {
        const ui::Point by((step / 60) % 2 ? -4 : 4, 2 * std::sin(step * 0.1));
        ms.measure(
            [&] {
                return bench::millisecondsOf([&] {
                    view.panBy(by);
                    QPainter p(&frame);
                    view.render(&p);
                });
            },
            [&] {
                return bench::millisecondsOf([&] {
                    centre += by;
                    plain.centerOn(centre);
                    QPainter p(&frame);
                    plain.render(&p);
                });
            });
        ++step;
    }
    ms.report(state, "median_");
    ms.report(state, "p95_", 0.95);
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
