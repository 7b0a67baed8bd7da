#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"

#include "ui/AlertView.h"

#include <QVariantMap>

// "添加医生": the doctor (or team) an invitation code names, paired on "确  定".
class MyDoctorListViewController : public TalvoViewStyle, public ui::AlertViewDelegate {
public:
    MyDoctorListViewController();

    void setNextSource(const QVariantMap& reply) { nextSource_ = reply; }
    const QVariantMap& nextSource() const { return nextSource_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void presAct();
    void clickedButtonAtIndex(ui::AlertView*, int) override;

    ui::Label* nameLabel = nullptr;
    ui::Button* confirmButton = nullptr;

private:
    QVariantMap nextSource_;
    bool pairing_ = false;  // the pairing request is under way
};
