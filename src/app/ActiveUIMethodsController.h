#pragma once

#include "Tools/KelTopic.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <map>

// The "active" home style (style 1): no navigation bar, a banner of three local
// pictures and seven picture buttons that shrink while touched and spring back; opens nothing.
class ActiveUIMethodsController : public ui::ViewController, public KelTopicDelegate {
public:
    ~ActiveUIMethodsController() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void CreatBtn();
    void downAction(ui::Control* sender);
    void cancelAction(ui::Control* sender);
    void btnAction(ui::Control* sender);
    void leftAction();
    void rightAction();

    void didClick(const QVariantMap& item) override;
    void currentPage(int page, unsigned total) override;

    ui::ScrollView* MainView = nullptr;
    QPointer<KelTopic> Topic;
    ui::Button* LeftBtn = nullptr;
    ui::Button* RightBtn = nullptr;

    // Each button's own frame, which cancelAction: restores.
    ui::Rect restingFrame(int tag) const { return frames_.at(tag); }

private:
    std::map<int, ui::Rect> frames_;
};
