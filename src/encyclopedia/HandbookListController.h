#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Spinner.h"
#include "ui/WebView.h"

#include <QPointer>

// One education booklet as web pages. Back goes back within the booklet first.
class HandbookListController : public TalvoViewStyle, public ui::WebViewDelegate {
public:
    ~HandbookListController() override;

    void viewDidLoad() override;
    void backAction() override;

    bool shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView*) override;
    void webViewDidFinishLoad(ui::WebView*) override;
    void didFailLoadWithError(ui::WebView*, const QString& error) override;

    // Animates the view to the frame and alpha with the curve (0 ease-in-out, 1 ease-in,
    // 2 ease-out, 3 linear) over the duration in seconds.
    static void UIViewAnimation(ui::View* view, const ui::Rect& frame, int type, double alpha, double duration);

    QString bookURL;
    QPointer<ui::WebView> webView;
    QPointer<ui::Spinner> activity;
    QPointer<ui::Label> failLabel;
};
