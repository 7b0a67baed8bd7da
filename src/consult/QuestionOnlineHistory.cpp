/*
 * Hosts one question list at a time under three tabs and slides between them. A tab tap or a swipe
 * sets nowPos and ends in Action, which replaces the three containers and creates a new list for
 * the chosen tab. The list calls back through a weak delegate: row taps arrive at changeView or
 * comment, and stored reply flags at question_isshow, which repaints the red dots from the user
 * defaults.
 */
#include "QuestionOnlineHistory.h"

#include "QuestionOnlineHistoryList.h"

#include "Tools/Categories.h"

#include "store/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Swipe.h"
#include "ui/Window.h"

namespace {
// Indexed by nowPos; the list sends the value as its request type and also picks its reply flags
// by it, so a change here must be matched in flagKeys.
const char* const kTypes[] = {"-1", "2", "3"};
}

void QuestionOnlineHistory::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    tabs.build(view(), {QStringLiteral("进行中"), QStringLiteral("待评价"), QStringLiteral("已结束")}, 42,
               ui::bind(this, &QuestionOnlineHistory::topAction));
    for (int i = 0; i < 3; ++i) {
        auto* dot = tabs.buttons[i]->add<ui::ImageView>(ui::Rect(2, 10, 10, 10));
        dot->setImage(ui::Image::named(QStringLiteral("red_yn.png")));
        // question_isshow finds the dot again by this tag: key number k looks for 999 + k, so the
        // third dot, 1002, answers to question_isshow3.
        dot->setTag(1000 + i);
        dot->setHidden(true);
    }
    ui::addSwipe(view(), ui::bind(this, [](QuestionOnlineHistory& s, ui::SwipeDirection d) {
                     d == ui::SwipeDirection::Left ? s.handleLeft() : s.handleRight();
                 }));
    nowPos = 0;
    // Paints the dots from the flags kept in the defaults, before a reply has come.
    question_isshow();
}

void QuestionOnlineHistory::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false);
    // Runs on each appearance, so coming back from a thread or a rating gives a new list that
    // starts at page 1.
    Action();
}

void QuestionOnlineHistory::topAction(int tag)
{
    nowPos = tag;
    Action();
}

void QuestionOnlineHistory::handleLeft()
{
    // The last tab is index 2, so a left swipe moves on from 0 or 1 and does nothing at 2.
    if (nowPos <= 1)
        topAction(nowPos + 1);
}

void QuestionOnlineHistory::handleRight()
{
    if (nowPos > 0)
        topAction(nowPos - 1);
}

void QuestionOnlineHistory::Action()
{
    tabs.select(nowPos);
    const double h = ui::Window::screenHeight() - 104;
    QPointer<ui::View>* containers[] = {&view1, &view2, &view3};
    for (int i = 0; i < 3; ++i) {
        if (ui::View* old = *containers[i]) {
            old->hide();
            old->deleteLater();  // possibly from inside an event of one of its views
        }
        auto* c = view()->add<ui::View>(ui::Rect(320.0 * i, 42, 320, h));
        c->setBackgroundColor(Qt::transparent);
        c->setMasksToBounds(true);
        c->setHidden(i != nowPos);  // only the selected tab's container is on screen
        *containers[i] = c;
    }
    // The old list goes now, its table (still animating in the old container) later: the table
    // must not call back into it.
    if (list && list->TableList) {
        list->TableList->setScrollDelegate(nullptr);
        list->TableList->setDelegate(nullptr);
        list->TableList->setDataSource(nullptr);
    }
    list = std::make_shared<QuestionOnlineHistoryList>();
    // Delegate, state and type are set before the list's view is put to use, because its
    // viewDidLoad sends the first request with type.
    list->delegate = sharedAs<QuestionOnlineHistory>();
    list->state = Flag_;
    list->type = QLatin1String(kTypes[nowPos]);
    ui::View* shown = *containers[nowPos];
    shown->addSubview(list->view());
    list->view()->setFrame(ui::Rect(0, 0, 320, h));

    const int pos = nowPos;
    // Guarded copies: another tab change within the 0.3 seconds schedules these containers for
    // deletion, and the loop then skips those already gone.
    QPointer<ui::View> all[] = {view1, view2, view3};
    ui::animate(
        0.3,
        [all, pos, h] {
            // With tab 2 chosen, its container travels from x = 640 to 0 while the others end at
            // -640 and -320.
            for (int i = 0; i < 3; ++i) {
                if (all[i])
                    all[i]->setFrame(ui::Rect(320.0 * (i - pos), 40, 320, h));
            }
        },
        nullptr, ui::AnimationCurve::EaseOut);
}

void QuestionOnlineHistory::question_isshow()
{
    // The dots exist once the strip has built its three buttons; before that there is nothing to
    // paint.
    if (tabs.buttons.size() != 3)
        return;
    for (int k = 1; k <= 3; ++k) {
        if (!tabs.buttons[k - 1])
            continue;
        const bool on = ReadInteger(store::UserDefaults::standard().objectForKey(QStringLiteral("question_isshow%1").arg(k))) == 1;
        for (auto* dot : tabs.buttons[k - 1]->findChildren<ui::ImageView*>()) {
            if (dot->tag() == 999 + k)
                dot->setHidden(!on);
        }
    }
}

void QuestionOnlineHistory::changeView(const QVariant& object, int flag)
{
    // Flag 1 opens the live thread and flag 2 the history screen; another value opens nothing.
    const qint64 id = ReadInteger(object);
    if (flag == 1)
        chat::open(this, {QStringLiteral("QuestionMineInfoUpload"), QStringLiteral("我的提问"), id, 1});
    else if (flag == 2)
        chat::open(this, {QStringLiteral("ExpertOnlinComment"), QStringLiteral("咨询历史"), id, 0, QStringLiteral("1"), true});
}

void QuestionOnlineHistory::comment(const QVariant& object, const QVariant& type)
{
    chat::open(this, {QStringLiteral("ExpertOnlinComment"), QStringLiteral("评论"), ReadInteger(object), 0, type.toString()});
}

UI_REGISTER_CLASS(QuestionOnlineHistory)
