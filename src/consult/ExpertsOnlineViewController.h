#pragma once

#include "chat/ChatKit.h"
#include "Delegate.h"

#include "Tools/TalvoViewStyle.h"

#include <QPointer>

class ExpertOnlineDoctorDetail;
class OnlineAsk;

// One expert's page: "医生简介" (profile and comments) and "在线问诊" (answered questions and
// the ask button), side by side, chosen by tab or swipe.
class ExpertsOnlineViewController : public TalvoViewStyle, public Delegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backAction() override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) { Id_ = id; }

    void Action();
    void topAction(int tag);
    void handleLeft();
    void handleRight();
    void my_button();

    void changeView(const QVariant& object, int flag) override;
    void Vrk_show_view() override;
    void Vrk_hidden_view() override;
    void comment(const QVariant&, const QVariant&) override {}
    void question_isshow() override {}

    int nowPos = 0;
    QPointer<ui::View> view1, view2;
    chat::TabStrip tabs;
    std::shared_ptr<ExpertOnlineDoctorDetail> expertOnline;
    std::shared_ptr<OnlineAsk> onlineAsk;
    QPointer<ui::Button> my_button_;

private:
    qint64 Id_ = 0;
};
