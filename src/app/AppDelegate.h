#pragma once

#include "map/MapManager.h"
#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>

namespace ui {
class Control;
}

class AppDelegate : public ui::ApplicationDelegate, public map::MapGeneralDelegate {
public:
    ~AppDelegate() override;
    bool didFinishLaunchingWithOptions(ui::Application& app) override;

    // A new home screen of the style: 1 active, 2 circular, anything else square.
    std::shared_ptr<ui::ViewController> GEtUIType(int style);
    // The style chooser's buttons: a new navigation root of the tag's style.
    void btnAction(ui::Control* sender);

    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> RootViewController;  // holds the style chooser, never shown

    static constexpr double kLaunchWait = 2.0;

private:
    std::unique_ptr<ui::View> launchScreen_;
};
