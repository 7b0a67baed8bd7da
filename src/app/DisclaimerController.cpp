/*
 * Shows one web page and lets the web view's callbacks drive the rest: a start runs the spinner, a
 * finish or a failure stops it, and a failure also flashes a notice that fades out. The page
 * address comes from the host and hospital id in the settings. The destructor cuts the web view
 * off from the screen, since the two can end at different times.
 */
#include "DisclaimerController.h"

#include "core/Settings.h"

#include "ui/Animation.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Spinner.h"
#include "look/Look.h"

#include <QUrlQuery>

DisclaimerController::~DisclaimerController()
{
    // The view may outlive the screen by a turn of the run loop; it must not call back.
    if (webView) {
        // The delegate goes first, so that stopping the load cannot report back to a screen in
        // destruction.
        webView->setDelegate(nullptr);
        webView->stopLoading();
    }
}

// The id is added as a query item to the fixed path: an id of 12 gives
// "/hospitalDisclaimer.htm?hospitalId=12" after the host.
QUrl DisclaimerController::pageURL()
{
    QUrl url(Settings::webHost() + QStringLiteral("/hospitalDisclaimer.htm"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hospitalId"), Settings::hospitalId());
    url.setQuery(query);
    return url;
}

void DisclaimerController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("免责声明"));

    const ui::Rect area = visibleBounds();
    webView = view()->add<ui::WebView>(area);
    webView->setDelegate(this);
    webView->setOpaque(false);
    webView->setScalesPageToFit(false);
    webView->setBounces(false);
    webView->setShowsScrollIndicators(false);
    webView->loadRequest(pageURL());

    round = view()->add<ui::Spinner>(0, look::themeBlue());
    round->setFrame(ui::Rect(0, 0, 37, 37));
    round->setCenter(area.center());
    // The spinner rests until webViewDidStartLoad.
    round->stopAnimating();

    label = view()->add<ui::Label>(ui::Rect(0, 0, 100, 30));
    label->setCenter(area.center());
    label->setText(QStringLiteral("加载失败..."));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setBackgroundColor(Qt::transparent);
    // Present from the start but invisible; only didFailLoadWithError brings it up.
    label->setAlpha(0);
}

void DisclaimerController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void DisclaimerController::webViewDidStartLoad(ui::WebView*) { round->startAnimating(); }

void DisclaimerController::webViewDidFinishLoad(ui::WebView*) { round->stopAnimating(); }

void DisclaimerController::didFailLoadWithError(ui::WebView*, const QString&)
{
    round->stopAnimating();
    // Full opacity is set outside the animation, so the fade has something to start from. The
    // frame passed on is the label's own position and size, so only the opacity changes: from 1 to
    // 0 in 2 seconds, with type 2, EaseOut.
    label->setAlpha(1);
    UIViewAnimation(label, ui::Rect(label->frame().topLeft(), ui::Size(100, 30)), 2, 0, 2.0);
}

void DisclaimerController::UIViewAnimation(ui::View* view, const ui::Rect& frame, int type, double alpha, double duration)
{
    static const ui::AnimationCurve curves[] = {ui::AnimationCurve::EaseInOut, ui::AnimationCurve::EaseIn,
                                                ui::AnimationCurve::EaseOut, ui::AnimationCurve::Linear};
    // The type is an index into the table: 0 EaseInOut, 1 EaseIn, 2 EaseOut, 3 Linear. A value
    // outside 0 to 3 falls back to EaseInOut, which keeps the index within the array.
    const ui::AnimationCurve curve = type >= 0 && type < 4 ? curves[type] : ui::AnimationCurve::EaseInOut;
    ui::animate(
        duration,
        [view, frame, alpha] {
            view->setFrame(frame);
            view->setAlpha(alpha);
        },
        nullptr, curve);
}

UI_REGISTER_CLASS(DisclaimerController)
