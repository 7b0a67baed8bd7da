#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace ui {

// The key window: 320 points wide, the screen's height, drawn at the screen's pixel ratio.
// Screens fill it; overlays (spinners, notices, alerts, sheets, the keyboard bar) sit above.
class Window : public View {
    Q_OBJECT
public:
    explicit Window(const Rect& frame = Rect(0, 0, 320, screenHeight()));
    ~Window() override;

    static Window* key();
    // Calls the block once, on the turn of the run loop after the widget's first paint: by
    // then that frame has been flushed to the screen.
    static void afterFirstFrame(QWidget* widget, std::function<void()> block);
    static double screenHeight();
    static void setScreenHeight(double h);

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> vc);
    void makeKeyAndVisible();

    // The screen a person sees now: the top of the topmost presentation, else of the root.
    ViewController* visibleViewController() const;
    ViewController* topPresentedViewController() const;

    void addOverlay(QWidget* overlay);  // above every screen
    // Runs the block once the window is on screen: now if it is, else when it shows (while
    // the context lives). Notices time their stay from then, so none fades unseen.
    void whenVisible(QObject* context, std::function<void()> block);
    void showInputAccessory(View* bar, QWidget* input);
    void hideInputAccessory(View* bar);

    // Used by ViewController; presentations cover the whole window and slide up.
    void present(ViewController* host, std::shared_ptr<ViewController> vc, bool animated, std::function<void()> done);
    void dismiss(ViewController* host, std::shared_ptr<ViewController> vc, bool animated, std::function<void()> done);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // No tab chain: the phone moves focus only when a screen asks for it.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void raiseOverlays();
    std::shared_ptr<ViewController> root_;
    std::vector<QPointer<QWidget>> overlays_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> whenVisible_;
};

}  // namespace ui
