#include "MedicinGuidelinesDetailController.h"

#include "core/Settings.h"

#include "ui/NavigationController.h"

MedicinGuidelinesDetailController::~MedicinGuidelinesDetailController()
{
    if (webView) {
        webView->setDelegate(nullptr);
        webView->stopLoading();
    }
}

void MedicinGuidelinesDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    // 5 points in from the sides and 20 short of the bottom; the top inset is the 50 points
    // below the status line less the navigation bar, which this view already starts under.
    const ui::Rect area = visibleBounds();
    webView = view()->add<ui::WebView>(ui::Rect(5, 6, area.width() - 10, area.height() - 6 - 20));
    webView->setOpaque(false);
    webView->setBounces(false);
    webView->setDelegate(this);
    webView->loadHTMLString(contentString, QUrl(Settings::articleBaseUrl()));
}

void MedicinGuidelinesDetailController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController(); nav && nav->isNavigationBarHidden())
        nav->setNavigationBarHidden(false, false);
}

bool MedicinGuidelinesDetailController::shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type)
{
    return ui::WebView::openTappedLinkOutside(url, type);
}
