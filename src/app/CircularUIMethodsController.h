#pragma once

#include "Tools/KelTopic.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <QPointer>

// The "circular" home style (style 2): the hospital's name as title, a banner of
// three web pictures and eight round picture buttons that do nothing.
class CircularUIMethodsController : public ui::ViewController, public KelTopicDelegate {
public:
    CircularUIMethodsController();  // initWithNibName:bundle:
    ~CircularUIMethodsController() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void CreatBtn();
    void btnAction(ui::Control* sender);

    void didClick(const QVariantMap& item) override;
    void currentPage(int page, unsigned total) override;

    ui::ScrollView* MainView = nullptr;
    QPointer<KelTopic> Topic;
};
