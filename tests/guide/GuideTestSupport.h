#pragma once

#include "support/LoopbackApi.h"
#include "support/ScopedEnv.h"
#include "support/Screens.h"

#include "SampleServer.h"

#include "ui/NavigationController.h"
#include "ui/Recorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace guidetest {

using testsupport::LoopbackApi;

// A screen pushed over a plain root screen, the way the home screen's modules open them.
struct Opened {
    std::shared_ptr<ui::NavigationController> nav;
    size_t depth() const { return nav->viewControllers().size(); }
    ui::ViewController* top() const { return nav->topViewController().get(); }
    template <typename T>
    T* topAs() const
    {
        return dynamic_cast<T*>(top());
    }
    bool waitForDepth(size_t n, int ms = 5000) const
    {
        return testsupport::waitUntil([&] { return depth() == n; }, ms);
    }
};

inline Opened open(std::shared_ptr<ui::ViewController> screen)
{
    // The bar looks as the app's start-up paints it.
    ui::NavigationBar::setAppearanceBackgroundImage(ui::Image::withColor(QColor(0, 63, 152)));
    Opened o{testsupport::showScreen(std::make_shared<ui::ViewController>())};
    o.nav->pushViewController(std::move(screen), false);
    testsupport::wait(30);
    return o;
}

inline LoopbackApi::Reply ok(QVariantMap body)
{
    body.insert(QStringLiteral("R"), 200);
    return LoopbackApi::Reply::json(body);
}

inline QJsonObject sentJson(const std::optional<LoopbackApi::Request>& r)
{
    return r ? QJsonDocument::fromJson(r->requestData.toUtf8()).object() : QJsonObject();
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
