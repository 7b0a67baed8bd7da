#pragma once

#include "Tools/TalvoViewStyle.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// "预约详情": the voucher of one appointment, with "返回首页" right after booking or
// "取消预约" when opened from the records and the server still allows it.
class AppointSuccessViewController : public TalvoViewStyle, public ui::AlertViewDelegate {
public:
    AppointSuccessViewController();

    void viewDidLoad() override;

    void setRecordId(const QString& id) { recordId_ = id; }
    const QString& recordId() const { return recordId_; }

    void getRegistrationDetail();
    void cancelRegistration();
    void gotoRootView();
    void backAct();
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    QPointer<ui::ScrollView> ScrollView;  // the reply handler may outlive the view
    QVariantMap SuccessInfo;
    QVariantList InfoArray;  // [label, value] pairs, in the order shown
    ui::Button* actionButton() const { return button_; }  // the one button under the voucher, if any

private:
    void showDetail(const QVariantMap& reply);

    QString recordId_;
    QPointer<ui::Button> button_;
};
