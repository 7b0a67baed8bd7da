/*
 * Turns the reply of a version check into an alert and acts on the button pressed in it. The alert
 * itself carries the kind in its tag and the link in its user info, so answer() needs nothing else
 * from show().
 */
#include "UpdateAlert.h"

#include "Tools/Categories.h"

#include "ui/AlertView.h"
#include "ui/Application.h"

#include <QUrl>

namespace UpdateAlert {

bool show(const QVariantMap& reply, std::shared_ptr<ui::AlertViewDelegate> delegate)
{
    const QVariant isUpdate = reply.value(QStringLiteral("is_update"));
    // A missing or null value must not pass for 0, because 0 asks for the optional alert.
    const bool present = isUpdate.isValid() && !isUpdate.isNull();
    const qlonglong kind = ReadInteger(ObjectForKey(reply, QStringLiteral("is_update")));
    if (!present || (kind != 1 && kind != 0))
        return false;
    const int tag = kind == 1 ? kForcedTag : kOptionalTag;
    auto* alert = new ui::AlertView(QStringLiteral("发现新版本:%1").arg(StringForKey(reply, QStringLiteral("edition"))),
                                    StringForKey(reply, QStringLiteral("content")), std::move(delegate),
                                    QStringLiteral("立即更新"),
                                    {tag == kForcedTag ? QStringLiteral("退出软件") : QStringLiteral("以后再说")});
    alert->setTag(tag);
    alert->setUserInfo(StringForKey(reply, QStringLiteral("link")));
    alert->show();
    return true;
}

void answer(ui::AlertView* alert, int buttonIndex)
{
    const QUrl link(alert->userInfo().toString());
    if (alert->tag() != kForcedTag && alert->tag() != kOptionalTag)
        return;
    if (buttonIndex == 0)
        ui::Application::shared().openURL(link);
    // Reached for both buttons, so the link has to be opened before this point.
    if (alert->tag() == kForcedTag)
        ui::Application::shared().exit(0);
}

}  // namespace UpdateAlert
