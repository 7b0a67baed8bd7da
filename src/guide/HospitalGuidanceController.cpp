/*
 * Builds a scrolling screen with a picture on top, a row of three image buttons below it and a web
 * page under them. A tap on one of the buttons looks up a screen class by name and pushes it. The
 * page is requested only after the web view has joined the scroll view, and its load callbacks
 * then drive the spinner and stretch the page to its full height, so that the outer scroll view
 * does the scrolling.
 */
#include "HospitalGuidanceController.h"

#include "core/Settings.h"

#include "ui/Application.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Dispatch.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "look/Look.h"

#include <QUrlQuery>

UI_REGISTER_CLASS(HospitalGuidanceController)

namespace {
constexpr double W = 320;
}

HospitalGuidanceController::HospitalGuidanceController()
{
    setTitle(QStringLiteral("医院导航"));
    // Each row holds the normal image, the pressed image and the class name to open. The row
    // number becomes the button's tag, so the order here sets both place and target.
    arrayTitle = {
        {QStringLiteral("map_guidance.png"), QStringLiteral("map_guidance_clicked.png"), QStringLiteral("MapGuidanceViewController")},
        {QStringLiteral("floor_guidance.png"), QStringLiteral("floor_guidance_clicked.png"), QStringLiteral("BuildingFloorViewController")},
        {QStringLiteral("shop_guidance.png"), QStringLiteral("shop_guidance_clicked.png"), QStringLiteral("NearByViewController")},
    };
}

HospitalGuidanceController::~HospitalGuidanceController()
{
    // The delegate goes first, so that stopping the load cannot call back into an object that is
    // being destroyed.
    if (webView) {
        webView->setDelegate(nullptr);
        webView->stopLoading();
    }
}

QUrl HospitalGuidanceController::pageUrl()
{
    QUrl url(Settings::webHost() + QStringLiteral("/hospitalDetail.htm"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("hospitalId"), Settings::hospitalId());
    url.setQuery(q);
    return url;
}

void HospitalGuidanceController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    auto* back = new ui::Button(ui::Rect(0, 0, 30, 30));
    back->setImage(ui::Image::named(QStringLiteral("back_home.png")), ui::ControlState::Normal);
    back->setImage(ui::Image::named(QStringLiteral("back_home_touch.png")), ui::ControlState::Highlighted);
    back->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &HospitalGuidanceController::BackAct));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

    scrollView = view()->add<ui::ScrollView>(visibleBounds());
    scrollView->setBackgroundColor(ui::rgb(239, 239, 239));
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setContentSize(ui::Size(W, 500));

    auto* picture = scrollView->add<ui::ImageView>(ui::Rect(0, 0, W, 160));
    picture->setImage(ui::Image::named(QStringLiteral("hospital_background.png")));

    // Each button takes a third of the width, and its tag is 10 plus its row: row 1 starts at x =
    // 106.67 and carries tag 11.
    for (int i = 0; i < int(arrayTitle.size()); ++i) {
        auto* b = scrollView->add<ui::Button>(ui::Rect(i * W / 3, 160, W / 3, 50));
        b->setImage(ui::Image::named(arrayTitle[i].value(0)), ui::ControlState::Normal);
        b->setImage(ui::Image::named(arrayTitle[i].value(1)), ui::ControlState::Highlighted);
        b->setTag(10 + i);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &HospitalGuidanceController::btnChoose));
    }

    const double H = Settings::windowHeight();
    webView = new ui::WebView(ui::Rect(0, 210, W, H - 44));
    webView->setDelegate(this);
    webView->setOpaque(false);
    webView->setScalesPageToFit(false);
    webView->setBounces(false);
    webView->setShowsScrollIndicators(true);

    // The page enters the screen only after loading the view has returned.
    const QUrl url = pageUrl();
    // Only a weak reference travels through the two queues, so a screen closed in the meantime is
    // not kept alive and the last step simply returns.
    auto weak = std::weak_ptr<HospitalGuidanceController>(sharedAs<HospitalGuidanceController>());
    ui::dispatchBackground([weak, url] {
        ui::dispatchMain([weak, url] {
            auto self = weak.lock();
            if (!self || !self->webView || !self->scrollView)
                return;
            self->scrollView->addSubview(self->webView);
            self->webView->loadRequest(url);
        });
    });
}

void HospitalGuidanceController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void HospitalGuidanceController::BackAct()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void HospitalGuidanceController::btnChoose(ui::Control* sender)
{
    // Undoes the offset of 10 given in viewDidLoad: tag 11 reads row 1. value() gives an empty
    // list for a row that does not exist, where operator[] would be out of range.
    const QStringList entry = arrayTitle.value(sender->tag() - 10);
    const ui::ClassFactory make = ui::classFromString(entry.value(2));
    if (!make)
        return;
    if (auto* nav = navigationController())
        nav->pushViewController(make(), true);
}

// A tapped link leaves the app; only web, telephone and mail links are handed over, anything
// else (app schemes, files, scripts) is dropped. Every other load stays in place.
bool HospitalGuidanceController::shouldStartLoadWithRequest(ui::WebView*, const QUrl& url, ui::WebViewNavigationType type)
{
    if (type != ui::WebViewNavigationType::LinkClicked)
        return true;
    if (ui::WebView::isOutsideLink(url))
        ui::Application::shared().openURL(url);
    return false;
}

void HospitalGuidanceController::webViewDidStartLoad(ui::WebView*)
{
    if (!IndicatorView) {
        IndicatorView = new ui::Spinner(0, look::themeBlue());
        // A square of 37 centred on (160, 240), which is 30 below the page's top edge at 210.
        IndicatorView->setFrame(ui::Rect(W / 2 - 18.5, 240 - 18.5, 37, 37));
        scrollView->addSubview(IndicatorView);
    }
    IndicatorView->startAnimating();
}

void HospitalGuidanceController::webViewDidFinishLoad(ui::WebView* web)
{
    const double h = web->contentHeight();
    const ui::Rect f = web->frame();
    // With h = 600 the page runs from 210 to 810 and the scrolled content ends at 860: 260 is the
    // page's top plus 50 of spare room below it.
    web->setFrame(ui::Rect(f.x(), f.y(), f.width(), h));
    scrollView->setContentSize(ui::Size(W, h + 260));
    if (IndicatorView)
        IndicatorView->stopAnimating();
}

// A page that cannot load must not leave the spinner turning for ever.
void HospitalGuidanceController::didFailLoadWithError(ui::WebView*, const QString&)
{
    if (IndicatorView)
        IndicatorView->stopAnimating();
}
