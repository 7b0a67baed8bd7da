#pragma once

#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

// The developer shortcut panel: ten numbered buttons of which the first four open
// feature screens by class name, an icon-font sample and "ZoomIn", a test request.
//
// Not the field AppDelegate::RootViewController (the style chooser's plain view controller at launch):
// that member lives in AppDelegate's scope, this class at global scope, and where
// both are visible `::RootViewController` names the class.
class RootViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    void btnClick(ui::Control* sender);
    void showAlertClicked();

    ui::Label* iconLabel = nullptr;
    static QString screenForTag(int tag);  // "" for the tags that open nothing
};
