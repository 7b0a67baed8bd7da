/*
 * Sets the agreement page's title on load and unhides the navigation bar each time the page
 * appears.
 */
#include "ExpertOnlineAgree.h"

#include "ui/NavigationController.h"

void ExpertOnlineAgree::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    setTitle(QStringLiteral("专家在线服务协议"));
}

void ExpertOnlineAgree::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
}
