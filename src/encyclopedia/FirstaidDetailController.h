#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/WebView.h"

#include <QVariant>

// One first-aid article ("Z005004"): the server's HTML in a web view, relative addresses
// resolved against the article pages' address.
class FirstaidDetailController : public TalvoViewStyle {
public:
    void viewDidLoad() override;

    QVariant FirstAid;  // the article row's "id" as received
    ui::WebView* WebView = nullptr;
};
