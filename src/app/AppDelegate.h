#pragma once

#include "map/MapManager.h"
#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>

class QTimer;

namespace ui {
class Control;
}

class AppDelegate : public ui::ApplicationDelegate, public map::MapGeneralDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;
    bool didFinishLaunchingWithOptions(ui::Application& app) override;

    // A new home screen of the style: 1 active, 2 circular, anything else square.
    std::shared_ptr<ui::ViewController> GEtUIType(int style);
    // The style chooser's buttons: a new navigation root of the tag's style.
    void btnAction(ui::Control* sender);

    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> RootViewController;  // holds the style chooser, never shown

    // Seconds under the launch picture: LANYI_LAUNCH_WAIT, else 2.0.
    static double launchWait();
    static constexpr double kLaunchWait = 2.0;

private:
    void showLaunchScreen();
    void homeStepDone();
    void buildHome();     // the home screen behind the launch picture; once
    void finishLaunch();  // the end of the launch wait: the window shows
    void reportFrame(const char* what);

    std::unique_ptr<QObject> context_;  // queued launch steps die with the delegate
    std::unique_ptr<ui::View> launchScreen_;
    QTimer* launchTimer_ = nullptr;
    int homeStepsLeft_ = 2;  // its pictures drawn, the launch picture on screen
    bool launchWaitOver_ = false;
    bool probe_ = false;  // LANYI_STARTUP_PROBE=1: prints when the first frames are on screen
};
