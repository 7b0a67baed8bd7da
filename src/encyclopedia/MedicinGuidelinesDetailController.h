#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/WebView.h"

#include <QPointer>

// One medication guideline, its HTML text shown against the article base address.
class MedicinGuidelinesDetailController : public TalvoViewStyle, public ui::WebViewDelegate {
public:
    ~MedicinGuidelinesDetailController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type) override;

    qint64 classId = 0;
    QString theTitle;
    QString contentString;
    QPointer<ui::WebView> webView;
};
