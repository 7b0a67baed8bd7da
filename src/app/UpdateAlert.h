#pragma once

#include <QVariantMap>
#include <memory>

namespace ui {
class AlertView;
class AlertViewDelegate;
}  // namespace ui

// The update alerts of the version check, shared by the home screen and About: forced (tag 11)
// and optional (tag 22), carrying the reply's "link".
namespace UpdateAlert {

constexpr int kForcedTag = 11;
constexpr int kOptionalTag = 22;

// Shows the alert the reply asks for ("is_update" 1 or a present 0); false when none.
bool show(const QVariantMap& reply, std::shared_ptr<ui::AlertViewDelegate> delegate);
// A button of one of those alerts: "立即更新" opens the link; the forced one then ends the app.
void answer(ui::AlertView* alert, int buttonIndex);

}  // namespace UpdateAlert
