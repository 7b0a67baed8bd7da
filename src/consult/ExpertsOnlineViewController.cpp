/*
 * Keeps two 320-wide panes side by side and slides between them. Tabs and swipes both end in
 * topAction, which stores nowPos and calls Action; Action fills the chosen pane, dresses the right
 * bar button and animates both frames. The question list in the second pane reports back through
 * changeView. The expert's id has to be set before the view loads, because viewDidLoad already
 * runs Action, which hands the id to the first child.
 */
#include "ExpertsOnlineViewController.h"

#include "AskQuestion.h"
#include "ExpertOnlineDoctorDetail.h"
#include "OnlineAsk.h"
#include "QuestionOnlineHistory.h"

#include "Tools/Categories.h"
#include "core/Globals.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/NavigationController.h"
#include "ui/Swipe.h"
#include "ui/Window.h"

void ExpertsOnlineViewController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    my_button_ = new ui::Button(ui::Rect(0, 0, 62, 31));
    my_button_->setTitleFont(ui::systemFont(14));
    my_button_->setTitleColor(Qt::white);
    my_button_->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ExpertsOnlineViewController::my_button));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(my_button_));

    tabs.build(view(), {QStringLiteral("医生简介"), QStringLiteral("在线问诊")}, 40,
               ui::bind(this, &ExpertsOnlineViewController::topAction));
    const double h = ui::Window::screenHeight() - 104;
    // view1 starts on screen and view2 one page width to its right, the same places Action works
    // out for nowPos 0.
    view1 = view()->add<ui::View>(ui::Rect(0, 40, 320, h));
    view2 = view()->add<ui::View>(ui::Rect(320, 40, 320, h));
    for (ui::View* v : {view1.data(), view2.data()}) {
        v->setBackgroundColor(Qt::transparent);
        v->setMasksToBounds(true);
    }
    ui::addSwipe(view(), ui::bind(this, [](ExpertsOnlineViewController& s, ui::SwipeDirection d) {
                     d == ui::SwipeDirection::Left ? s.handleLeft() : s.handleRight();
                 }));
    nowPos = 0;
    Action();
}

void ExpertsOnlineViewController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void ExpertsOnlineViewController::backAction()
{
    if (auto* nav = navigationController())
        nav->popViewControllerAnimated(false);
}

void ExpertsOnlineViewController::topAction(int tag)
{
    nowPos = tag;
    Action();
}

void ExpertsOnlineViewController::handleLeft()
{
    // A left swipe on the second tab is ignored; passing it on to topAction would make Action
    // rebuild the question list for nothing.
    if (nowPos == 0)
        topAction(1);
}

void ExpertsOnlineViewController::handleRight()
{
    if (nowPos == 1)
        topAction(0);
}

void ExpertsOnlineViewController::Action()
{
    tabs.select(nowPos);
    if (nowPos == 0) {
        // Built on the first visit and kept, so the profile is not created again when the user
        // comes back to this tab.
        if (!expertOnline) {
            expertOnline = std::make_shared<ExpertOnlineDoctorDetail>();
            expertOnline->setId(Id_);
            view1->addSubview(expertOnline->view());
            expertOnline->view()->setFrame(ui::Rect(0, 0, 320, view1->frame().height()));
        }
        // Blank on this tab, yet still there and still tappable.
        my_button_->setBackgroundImage(ui::Image());
        my_button_->setBackgroundImage(ui::Image(), ui::ControlState::Highlighted);
        my_button_->setTitle(QString());
    } else {
        // The question list is made anew on each visit, so it fetches its first page again. The
        // old view has to go first, or it would stay in view2 beneath the new one.
        if (onlineAsk && onlineAsk->isViewLoaded())
            onlineAsk->view()->deleteLater();
        onlineAsk = std::make_shared<OnlineAsk>();
        onlineAsk->setId(Id_);
        // OnlineAsk keeps this as a weak_ptr: the page owns the child, and a strong pointer back
        // would keep both alive.
        onlineAsk->delegate = sharedAs<ExpertsOnlineViewController>();
        view2->addSubview(onlineAsk->view());
        onlineAsk->view()->setFrame(ui::Rect(0, 0, 320, view2->frame().height()));
        my_button_->setBackgroundImage(ui::Image::named(QStringLiteral("right_button.png")));
        my_button_->setBackgroundImage(ui::Image::named(QStringLiteral("right_button_touch.png")),
                                       ui::ControlState::Highlighted);
        my_button_->setTitle(QStringLiteral("我的提问"));
    }
    const double h = view1->frame().height();
    // The animation captures guarded pointers and plain copies instead of this, so a step that
    // runs after the panes are gone finds null and skips them. With pos 1, view1 goes to x = -320
    // and view2 to x = 0.
    QPointer<ui::View> v1 = view1, v2 = view2;
    const int pos = nowPos;
    ui::animate(
        0.3,
        [v1, v2, pos, h] {
            if (v1)
                v1->setFrame(ui::Rect(-pos * 320.0, 40, 320, h));
            if (v2)
                v2->setFrame(ui::Rect((1 - pos) * 320.0, 40, 320, h));
        },
        nullptr, ui::AnimationCurve::EaseOut);
}

void ExpertsOnlineViewController::my_button()
{
    // Without a login the tap ends at the login screen, and the history is not opened.
    if (!loginFlag)
        return chat::presentLogin(this);
    auto next = std::make_shared<QuestionOnlineHistory>();
    next->setFlag(1);
    next->setTitle(QStringLiteral("问题咨询记录"));
    chat::push(this, next);
}

// What object holds depends on flag: with 2 it is the id of the thread to open, with 1 it is not
// read, since the ask screen gets the expert's id instead. Other flags do nothing.
void ExpertsOnlineViewController::changeView(const QVariant& object, int flag)
{
    if (flag == 1) {
        if (!loginFlag)
            return chat::presentLogin(this);
        auto next = std::make_shared<AskQuestion>();
        next->setId(Id_);
        chat::push(this, next);
    } else if (flag == 2) {
        chat::open(this, {QStringLiteral("OnlineAskDetail"), QStringLiteral("咨询历史"), ReadInteger(object)});
    }
}

void ExpertsOnlineViewController::Vrk_show_view() { chat::showLoading(); }

void ExpertsOnlineViewController::Vrk_hidden_view() { chat::hideLoading(); }
