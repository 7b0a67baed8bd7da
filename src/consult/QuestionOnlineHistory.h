#pragma once

#include "chat/ChatKit.h"
#include "Delegate.h"

#include "Tools/TalvoViewStyle.h"

#include <QPointer>

class QuestionOnlineHistoryList;

// The signed-in patient's questions in three tabs: in progress, awaiting rating, ended.
class QuestionOnlineHistory : public TalvoViewStyle, public Delegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    qint64 Flag() const { return Flag_; }
    void setFlag(qint64 flag) { Flag_ = flag; }

    void Action();
    void topAction(int tag);
    void handleLeft();
    void handleRight();

    void changeView(const QVariant& object, int flag) override;
    void Vrk_show_view() override { chat::showLoading(); }
    void Vrk_hidden_view() override { chat::hideLoading(); }
    void comment(const QVariant& object, const QVariant& type) override;
    void question_isshow() override;

    int nowPos = 0;
    chat::TabStrip tabs;
    QPointer<ui::View> view1, view2, view3;
    std::shared_ptr<QuestionOnlineHistoryList> list;

private:
    qint64 Flag_ = 1;  // question records, the only kind any opener asks for
};
