#pragma once

#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Recorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace reportstest {

using testsupport::LoopbackApi;

// A screen pushed over a plain home screen, the way the home screen's modules open them.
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
    Opened o{testsupport::showScreen(std::make_shared<ui::ViewController>())};
    o.nav->pushViewController(std::move(screen), false);
    testsupport::settle(testsupport::Awaiting::ScreensOnly);
    return o;
}

// The envelope as the JSON text carried it, so numbers and texts stay apart.
inline QJsonObject sentJson(const std::optional<LoopbackApi::Request>& r)
{
    return r ? QJsonDocument::fromJson(r->requestData.toUtf8()).object() : QJsonObject();
}

inline LoopbackApi::Reply ok(QVariantMap body)
{
    body.insert(QStringLiteral("R"), 200);
    return LoopbackApi::Reply::json(body);
}

template <typename T>
T* withTag(QWidget* root, int tag)
{
    for (T* v : testsupport::findAll<T>(root))
        if (v->tag() == tag)
            return v;
    return nullptr;
}

// Labels under root whose text is exactly the text.
inline std::vector<ui::Label*> labelsWithText(QWidget* root, const QString& text)
{
    std::vector<ui::Label*> out;
    for (auto* l : testsupport::findAll<ui::Label>(root))
        if (l->text() == text)
            out.push_back(l);
    return out;
}

using testsupport::alertMessages;

inline QStringList bannerMessages()
{
    QStringList out;
    for (const auto& b : ui::Recorder::instance().banners)
        out << b.message;
    return out;
}

}  // namespace reportstest
