#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"

// The About page: icon, name and version, the terms and the feedback form. Also carries a
// manual version check that nothing on the page starts.
class AboutUsViewController : public TalvoViewStyle, public ui::AlertViewDelegate {
public:
    AboutUsViewController();

    void viewDidLoad() override;

    void BackAct();
    void termAction();
    void commentAction();
    void testAction();
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
};
