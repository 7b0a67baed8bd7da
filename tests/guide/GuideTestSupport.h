#pragma once

#include "reports/ReportTestSupport.h"
#include "support/ScopedEnv.h"

#include "guide/BuildingFloorViewController.h"
#include "guide/MapGuidanceViewController.h"

#include "SampleServer.h"

#include <QElapsedTimer>

#include <memory>

namespace guidetest {

// Lets the run loop turn for at least `ms`: only for checks that something does NOT happen
// within a service's answer time (a slow machine can only make such a check weaker, never fail it).
inline void passTime(int ms)
{
    QElapsedTimer clock;
    clock.start();
    testsupport::waitUntil([&] { return clock.elapsed() >= ms; }, ms + 60000);
}


using testsupport::LoopbackApi;
using reportstest::ok;
using reportstest::Opened;
using reportstest::sentJson;

// A screen pushed over a plain root screen, under a bar as the app's start-up paints it.
inline Opened open(std::shared_ptr<ui::ViewController> screen)
{
    ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
    return reportstest::open(std::move(screen));
}

// The map screen's travel-mode button (0 car, 1 bus, 2 on foot).
inline ui::Button* travelButton(MapGuidanceViewController& g, int tag)
{
    for (auto* b : testsupport::findAll<ui::Button>(g.view()))
        if (b->tag() == tag && b->frame().width() == 100)
            return b;
    return nullptr;
}

// A finger on the floor plan at a point of the plan as drawn now (zoomed or not), once the wheel
// has brought that point into sight.
inline void tapPlan(BuildingFloorViewController& floor, ui::Point at)
{
    QevMapView* plan = floor.viewImageMap;
    ui::ScrollView* scroll = floor.viewScrollStub;
    testsupport::settle(testsupport::Awaiting::ScreensOnly);  // the screen in its place
    for (int turns = 0; turns < 10; ++turns) {
        const QRect shown = scroll->visibleRegion().boundingRect();
        const QPoint point = plan->mapTo(scroll, at.toPoint());
        const ui::Point from = scroll->contentOffset(), lo = scroll->minOffset(), hi = scroll->maxOffset();
        const ui::Point to(std::clamp(from.x() + point.x() - shown.center().x(), lo.x(), hi.x()),
                           std::clamp(from.y() + point.y() - shown.center().y(), lo.y(), hi.y()));
        if (shown.adjusted(4, 4, -4, -4).contains(point) || to == from)
            break;
        testsupport::wheel(scroll, (from - to).toPoint(), QPointF(shown.center()));
        testsupport::settle(testsupport::Awaiting::ScreensOnly);
    }
    testsupport::click(plan, QPointF(at.x(), at.y()));
}

// The sample api server in this process on a free port; the app's endpoint and web host point
// at it for the scope.
class SampleServerScope {
public:
    SampleServerScope()
    {
        server = std::make_unique<lanyi::server::SampleServer>();
        QString error;
        loaded = server->load(&error);
        EXPECT_TRUE(loaded) << error.toStdString();
        port = loaded ? server->start(0) : -1;
        const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
        env.emplace_back("LANYI_API_URL", "http://" + host + "/api/exec/1.htm");
        env.emplace_back("LANYI_PROBE_PUBLIC_HOST", host);
        env.emplace_back("LANYI_PROBE_SERVER_HOST", host);
    }
    ~SampleServerScope()
    {
        if (server)
            server->stop();
    }
    std::unique_ptr<lanyi::server::SampleServer> server;
    bool loaded = false;
    int port = -1;
    std::vector<testsupport::ScopedEnv> env;
};

}  // namespace guidetest
