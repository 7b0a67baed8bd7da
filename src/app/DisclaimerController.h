#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/WebView.h"

#include <QPointer>

namespace ui {
class Label;
class Spinner;
class View;
}  // namespace ui

// The hospital's disclaimer, a page of its web server, with a spinner while it loads and a
// fading notice when it cannot be loaded.
class DisclaimerController : public TalvoViewStyle, public ui::WebViewDelegate {
public:
    ~DisclaimerController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void webViewDidStartLoad(ui::WebView* webView) override;
    void webViewDidFinishLoad(ui::WebView* webView) override;
    void didFailLoadWithError(ui::WebView* webView, const QString& error) override;
    void UIViewAnimation(ui::View* view, const ui::Rect& frame, int type, double alpha, double duration);

    static QUrl pageURL();

    QPointer<ui::WebView> webView;  // the view can go before the screen
    ui::Spinner* round = nullptr;
    ui::Label* label = nullptr;
};
