#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Spinner.h"
#include "ui/WebView.h"

#include <QPointer>
#include <QStringList>

// The first screen of hospital guidance: the hospital's picture, the map, floor and nearby
// buttons, and the hospital's page, all scrolling as one piece.
class HospitalGuidanceController : public TalvoViewStyle, public ui::WebViewDelegate {
public:
    HospitalGuidanceController();
    ~HospitalGuidanceController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void BackAct();
    void btnChoose(ui::Control* sender);

    bool shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView*) override;
    void webViewDidFinishLoad(ui::WebView* webView) override;
    void didFailLoadWithError(ui::WebView*, const QString& error) override;

    static QUrl pageUrl();

    ui::ScrollView* scrollView = nullptr;
    QList<QStringList> arrayTitle;
    QPointer<ui::Spinner> IndicatorView;
    QPointer<ui::WebView> webView;
};
