/*
 * Shows the booklet at bookURL in a web view that fills the screen, with a spinner while a page
 * loads and a short fading message when a load fails. The controller is the web view's delegate:
 * it decides which tapped links stay inside, and its load callbacks drive the spinner and the
 * message.
 */
#include "HandbookListController.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

HandbookListController::~HandbookListController()
{
    if (webView) {
        // The delegate goes first, so that a callback set off by stopping the load cannot reach an
        // object already being destroyed.
        webView->setDelegate(nullptr);
        webView->stopLoading();
    }
}

void HandbookListController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const ui::Rect area = visibleBounds();
    webView = view()->add<ui::WebView>(area);
    webView->setDelegate(this);
    webView->setOpaque(false);
    webView->setBounces(false);
    webView->setScalesPageToFit(false);
    webView->setShowsScrollIndicators(false);
    // Only http and https addresses load; anything else fails and says so.
    webView->loadRequest(QUrl(bookURL));

    activity = new ui::Spinner(2, Qt::gray);
    // 18.5 is half of 37, which centres the spinner in the visible area.
    activity->setFrame(ui::Rect(area.center().x() - 18.5, area.center().y() - 18.5, 37, 37));
    view()->addSubview(activity);
    failLabel = CreateLabelWithFrame(ui::Rect(area.center().x() - 50, area.center().y() - 15, 100, 30), QStringLiteral("加载失败..."));
    failLabel->setTextAlignment(Qt::AlignHCenter);
    // Invisible until a load fails; didFailLoadWithError raises the alpha.
    failLabel->setAlpha(0);
    view()->addSubview(failLabel);
}

// Back within the booklet first; on its first page, or with nowhere to go back to (a first page
// reached through a redirect), the booklet closes.
void HandbookListController::backAction()
{
    auto* nav = navigationController();
    if (webView && webView->url().toString() != bookURL && webView->canGoBack()) {
        webView->goBack();
        return;
    }
    if (nav)
        nav->popViewControllerAnimated(true);
}

// Pages of the booklet load in place; telephone and mail links go to the system.
bool HandbookListController::shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type)
{
    // Only tapped links are sorted below; the first load, redirects and going back pass straight
    // through.
    if (type != ui::WebViewNavigationType::LinkClicked)
        return true;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (ui::WebView::isOutsideLink(url))
        ui::Application::shared().openURL(url);
    // A tapped link that is neither http nor https never loads here, whether or not the system was
    // asked to open it.
    return false;
}

void HandbookListController::webViewDidStartLoad(ui::WebView*)
{
    if (activity)
        activity->startAnimating();
}

void HandbookListController::webViewDidFinishLoad(ui::WebView*)
{
    if (activity)
        activity->stopAnimating();
}

void HandbookListController::didFailLoadWithError(ui::WebView*, const QString&)
{
    if (activity)
        activity->stopAnimating();
    if (!failLabel)
        return;
    // Shown at once at full strength, then faded to 0 over two seconds in the same frame; type 2
    // picks ease-out.
    failLabel->setAlpha(1);
    UIViewAnimation(failLabel, failLabel->frame(), 2, 0, 2.0);
}

void HandbookListController::UIViewAnimation(ui::View* view, const ui::Rect& frame, int type, double alpha, double duration)
{
    static constexpr ui::AnimationCurve curves[] = {ui::AnimationCurve::EaseInOut, ui::AnimationCurve::EaseIn,
                                                    ui::AnimationCurve::EaseOut, ui::AnimationCurve::Linear};
    // A type outside 0 to 3 falls back to ease-in-out instead of reading past the table.
    const ui::AnimationCurve curve = type >= 0 && type < 4 ? curves[type] : ui::AnimationCurve::EaseInOut;
    // The block may run after the view is deleted; the QPointer is null by then and the block does
    // nothing.
    QPointer<ui::View> target(view);
    ui::animate(
        duration,
        [target, frame, alpha] {
            if (!target)
                return;
            target->setFrame(frame);
            target->setAlpha(alpha);
        },
        nullptr, curve);
}
