/*
 * Puts up an empty web view, then fills it once the article request is answered. FirstAid has to
 * be set before viewDidLoad(), which reads it for the request.
 */
#include "FirstaidDetailController.h"

#include "EncyclopediaKit.h"

#include "OKVNetRequest/OKVNetRequest.h"
#include "Tools/Categories.h"
#include "core/Settings.h"

#include "ui/ClassRegistry.h"

void FirstaidDetailController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    WebView = view()->add<ui::WebView>(ui::Rect(0, 0, encyclopedia::screenWidth(), encyclopedia::contentHeight()));
    WebView->setBackgroundColor(Qt::transparent);
    // The reply handler holds this shared pointer, which keeps the controller alive while the
    // request is pending, even if the screen is left first.
    auto self = sharedAs<FirstaidDetailController>();
    OKVNetRequest::request()->setOKVPostDict(
        {{QStringLiteral("TX"), QStringLiteral("Z005004")}, {QStringLiteral("id"), ReadInteger(FirstAid)}}, okv::Screen,
        [self](const QVariantMap& reply) {
            if (!self->WebView)
                return;
            self->WebView->setBorder(1, encyclopedia::grey(204));
            const QString content = StringForKey(ObjectForKey(reply, QStringLiteral("firstaid")).toMap(), QStringLiteral("content"));
            self->WebView->loadHTMLString(content, QUrl(Settings::articleBaseUrl()));
        });
}

UI_REGISTER_CLASS(FirstaidDetailController)
