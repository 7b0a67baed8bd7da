/*
 * Shows a stack of screens under a bar at the top. A push, pop or replacement changes stack_
 * first; once the view is loaded, showTop() puts the new top's view into container_, sends the
 * appearance calls, refreshes the bar and, if asked, slides the two views. refreshBar() hands the
 * top's item to the bar and hooks it so that later changes redraw the bar. Before loading, just
 * the stack changes, and loadView() shows whatever is on top.
 */
#include "NavigationController.h"

#include "Animation.h"
#include "Button.h"
#include "Dispatch.h"
#include "Window.h"

#include <QPainter>

namespace ui {

namespace {
Image& appearanceImage()
{
    static Image image;
    return image;
}
}  // namespace

// ---- bar ----

NavigationBar::NavigationBar(QWidget* parent)
    : View(Rect(0, 0, 320, kStatusHeight + kBarHeight), parent), titleFont_(boldSystemFont(17)), title_(new Label(Rect(), this))
{
    title_->setTextAlignment(Qt::AlignHCenter);
    title_->setFont(titleFont_);
    title_->show();
}

void NavigationBar::setAppearanceBackgroundImage(const Image& image)
{
    appearanceImage() = image;
    if (Window* w = Window::key())
        w->update();
}

Image NavigationBar::appearanceBackgroundImage() { return appearanceImage(); }

void NavigationBar::setBackgroundImage(const Image& image)
{
    image_ = image;
    update();
}

Image NavigationBar::backgroundImage() const { return image_.isNull() ? appearanceImage() : image_; }

void NavigationBar::setBarTintColor(const QColor& c)
{
    tint_ = c;
    update();
}

void NavigationBar::setTitleTextAttributes(const QColor& color, const QFont& font)
{
    titleColor_ = color;
    titleFont_ = font;
    title_->setTextColor(color);
    title_->setFont(font);
}

QString NavigationBar::shownTitle() const { return title_->isHidden() ? QString() : title_->text(); }

// Swaps the bar's contents for those of `item`. Custom views come from the item and are reparented
// to the bar; the outgoing ones are merely hidden, so they can be shown again.
void NavigationBar::showItem(NavigationItem* item, bool showBack, std::function<void()> back)
{
    for (View* v : {left_.data(), right_.data(), titleView_.data()})
        if (v)
            v->hide();
    left_ = right_ = titleView_ = nullptr;
    item_ = item;
    if (!item) {
        title_->setText(QString());
        return;
    }
    title_->setText(item->title());
    if (item->titleView()) {
        titleView_ = item->titleView();
        titleView_->setParent(this);
        titleView_->show();
    }
    title_->setHidden(titleView_ != nullptr);
    // A custom left view wins over the back button; an item without one gets the button only if
    // showBack is set and the item does not hide it.
    if (item->leftBarButtonItem() && item->leftBarButtonItem()->customView()) {
        left_ = item->leftBarButtonItem()->customView();
    } else if (showBack && !item->hidesBackButton()) {
        if (!back_) {
            back_ = new Button(Rect(0, 0, 60, 30), this);
            back_->setTitle(QStringLiteral("‹ 返回"));
            back_->setTitleColor(Qt::white);
            back_->setTitleFont(systemFont(16));
        }
        // The one button serves each item in turn, so the previous callback has to go or a tap
        // would run both.
        back_->removeAllTargets();
        back_->addTarget(ControlEvent::TouchUpInside, [back](Control*) {
            if (back)
                back();
        });
        left_ = back_;
    }
    if (item->rightBarButtonItem() && item->rightBarButtonItem()->customView())
        right_ = item->rightBarButtonItem()->customView();
    for (View* v : {left_.data(), right_.data()})
        if (v) {
            v->setParent(this);
            v->show();
            v->raise();
        }
    if (back_ && left_ != back_)
        back_->hide();
    layoutSubviews();
    update();
}

void NavigationBar::layoutSubviews()
{
    const double top = kStatusHeight, h = kBarHeight, w = width();
    double leftEdge = 0, rightEdge = w;
    if (left_) {
        const Rect f = left_->frame();
        left_->setFrame(Rect(8, top + (h - f.height()) / 2, f.width(), f.height()));
        leftEdge = 8 + f.width();
    }
    if (right_) {
        const Rect f = right_->frame();
        right_->setFrame(Rect(w - 8 - f.width(), top + (h - f.height()) / 2, f.width(), f.height()));
        rightEdge = w - 8 - f.width();
    }
    // The wider side is reserved on both sides to keep the title centred in the bar. With only a
    // 60-point back button in a 320-point bar, leftEdge is 68, side is 72 and the title gets 176
    // points, from 72 to 248.
    const double side = std::max(leftEdge, w - rightEdge) + 4;
    title_->setFrame(Rect(side, top, std::max(0.0, w - 2 * side), h));
    if (titleView_) {
        const Rect f = titleView_->frame();
        titleView_->setFrame(Rect((w - f.width()) / 2, top + (h - f.height()) / 2, f.width(), f.height()));
    }
}

// A picture comes before the tint, and the tint before the default light grey; the hairline at the
// bottom edge belongs to that default alone.
void NavigationBar::draw(QPainter& p)
{
    const Image bg = backgroundImage();
    if (!bg.isNull())
        bg.draw(p, QRectF(rect()));
    else
        p.fillRect(rect(), tint_.isValid() ? tint_ : QColor(247, 247, 247));
    if (bg.isNull() && !tint_.isValid()) {
        p.setPen(QColor(178, 178, 178));
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

// ---- controller ----

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root)
{
    // The protected constructor rules out make_shared. The object has to live in a shared_ptr,
    // since attach(), refreshBar() and showTop() call shared_from_this().
    std::shared_ptr<NavigationController> nav(new NavigationController());
    if (root) {
        root->navigation_ = nav;
        nav->stack_.push_back(std::move(root));
    }
    return nav;
}

NavigationController::~NavigationController()
{
    for (auto& vc : stack_)
        vc->navigationItem().onChange_ = nullptr;
}

void NavigationController::loadView()
{
    const double h = Window::screenHeight();
    auto* root = new View(Rect(0, 0, 320, h));
    root->setBackgroundColor(Qt::white);
    container_ = new View(Rect(0, 0, 320, h), root);
    container_->show();
    bar_ = new NavigationBar(root);
    bar_->setFrame(Rect(0, 0, 320, NavigationBar::kStatusHeight + NavigationBar::kBarHeight));
    bar_->show();
    setView(root);
    // Catches up with pushes made before the view was loaded. Bar and container must exist by now,
    // as showTop() refreshes one and fills the other.
    if (!stack_.empty())
        showTop(nullptr, true, false, {});
}

NavigationBar* NavigationController::navigationBar()
{
    view();
    return bar_;
}

// With a 568-point screen this is 504 points starting at 64, or the whole height from 0 while the
// bar is hidden.
Rect NavigationController::contentFrame() const
{
    const double h = Window::screenHeight();
    const double top = barHidden_ ? 0 : NavigationBar::kStatusHeight + NavigationBar::kBarHeight;
    return Rect(0, top, 320, h - top);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back();
}

QStringList NavigationController::stackClassNames() const
{
    QStringList names;
    for (const auto& vc : stack_)
        names << vc->className();
    return names;
}

void NavigationController::attach(ViewController* vc)
{
    vc->navigation_ = std::static_pointer_cast<NavigationController>(shared_from_this());
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated)
{
    if (!vc)
        return;
    auto from = topViewController();
    attach(vc.get());
    stack_.push_back(vc);
    if (isViewLoaded())
        showTop(from.get(), true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root stays: with one screen or none the call does nothing and returns null.
    if (stack_.size() <= 1)
        return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    // The reference in the last argument keeps the popped screen alive until showTop() has
    // finished with it, even if the caller ignores the result.
    if (isViewLoaded())
        showTop(popped.get(), false, animated, {popped});
    popped->navigation_.reset();
    popped->navigationItem().onChange_ = nullptr;
    return popped;
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (stack_.size() <= 1)
        return;
    popToViewController(stack_.front().get(), animated);
}

// Popping to B in A, B, C, D releases C and D and slides from D straight to B, so C is not shown
// in between. A target that is already on top, or not in the stack, changes nothing.
void NavigationController::popToViewController(ViewController* target, bool animated)
{
    auto it = std::find_if(stack_.begin(), stack_.end(), [target](const auto& p) { return p.get() == target; });
    if (it == stack_.end() || it + 1 == stack_.end())
        return;
    std::vector<std::shared_ptr<ViewController>> released(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    ViewController* from = released.back().get();
    for (auto& vc : released) {
        vc->navigation_.reset();
        vc->navigationItem().onChange_ = nullptr;
    }
    if (isViewLoaded())
        showTop(from, false, animated, std::move(released));
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated)
{
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> released;
    for (auto& old : stack_)
        if (std::find(vcs.begin(), vcs.end(), old) == vcs.end())
            released.push_back(old);
    stack_ = std::move(vcs);
    for (auto& vc : stack_)
        attach(vc.get());
    if (isViewLoaded() && !stack_.empty())
        showTop(from.get(), true, animated, std::move(released));
}

void NavigationController::refreshBar()
{
    if (!bar_)
        return;
    auto top = topViewController();
    bar_->setHidden(barHidden_);
    bar_->raise();
    if (!top)
        return;
    // Weak, because the item keeps the callback and the controller keeps the item's screen: a
    // strong reference would close a cycle. A covered screen's item keeps its hook, but the bar
    // still shows the current top.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    top->navigationItem().onChange_ = [weak] {
        if (auto nav = weak.lock())
            nav->refreshBar();
    };
    bar_->showItem(&top->navigationItem(), stack_.size() > 1, [weak] {
        if (auto nav = weak.lock())
            nav->popViewControllerAnimated(true);
    });
}

// Common end of the stack changes; stack_ must already be in its new state. `from` is the screen
// that leaves the top, or null, `push` picks the slide direction, and `released` holds screens to
// be let go after the transition.
void NavigationController::showTop(ViewController* from, bool push, bool animated,
                                   std::vector<std::shared_ptr<ViewController>> released)
{
    auto to = topViewController();
    if (!to)
        return;
    if (from == to.get())
        from = nullptr;
    const bool onScreen = isVisible();
    View* tv = to->view();  // loads the screen; its viewDidLoad may hide or show the bar
    tv->setParent(container_);
    tv->setFrame(contentFrame());
    tv->show();
    tv->raise();
    // Off screen no appearance calls are sent; viewWillAppear() and viewDidAppear() pass them on
    // when the controller itself appears.
    if (onScreen) {
        if (from)
            from->beginAppearance(false, animated);
        to->beginAppearance(true, animated);
    }
    // Set again because a screen may hide or show the bar in its appearance call, which changes
    // contentFrame().
    tv->setFrame(contentFrame());
    refreshBar();

    // finish may run after the slide, when the screens or the controller can be gone, so it refers
    // to them weakly and checks each.
    QPointer<View> fromView = from ? from->view_ : nullptr;
    std::weak_ptr<ViewController> fromWeak = from ? from->weak_from_this() : std::weak_ptr<ViewController>();
    std::weak_ptr<ViewController> toWeak = to;
    std::weak_ptr<NavigationController> navWeak = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto finish = [fromView, fromWeak, toWeak, navWeak, onScreen, animated, released = std::move(released)]() mutable {
        auto fromVc = fromWeak.lock();
        auto toVc = toWeak.lock();
        // A pop during the push's slide may have made the old screen the top again.
        auto nav = navWeak.lock();
        auto top = nav ? nav->topViewController() : nullptr;
        if (fromView && (!toVc || fromView != toVc->view_) && !(top && top->view_ == fromView))
            fromView->hide();
        if (onScreen) {
            if (fromVc)
                fromVc->endAppearance(false, animated);
            if (toVc)
                toVc->endAppearance(true, animated);
        }
        // Popped screens go once the current event is over: one may be popping itself from
        // inside its own button's handler.
        if (!released.empty())
            dispatchMain([keep = std::move(released)]() mutable { keep.clear(); });
    };
    if (!animated || !fromView || !onScreen) {
        finish();
        return;
    }
    const Rect frame = contentFrame();
    const double w = frame.width();
    if (push) {
        tv->setFrame(frame.translated(w, 0));
        animate(0.3, [&] {
            tv->setFrame(frame);
            fromView->setFrame(frame.translated(-w / 3, 0));
        }, [finish, fromView, frame](bool) mutable {
            if (fromView)
                fromView->setFrame(frame);
            finish();
        });
    } else {
        // The new top was raised above; the leaving screen has to lie over it while it slides off
        // to the right.
        fromView->raise();
        tv->setFrame(frame.translated(-w / 3, 0));
        animate(0.3, [&] {
            tv->setFrame(frame);
            fromView->setFrame(frame.translated(w, 0));
        }, [finish](bool) mutable { finish(); });
    }
}

// The second argument is ignored and the change is immediate. Before the view is loaded just the
// flag is kept, for refreshBar() to apply. Only a loaded top view is resized here; other screens
// get their frame in showTop().
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    if (!bar_)
        return;
    bar_->setHidden(hidden);
    if (auto top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

// This hook and the three after it pass the controller's own appearance on to the top screen: the
// "will" hooks begin it, the "did" hooks end it.
void NavigationController::viewWillAppear(bool animated)
{
    refreshBar();
    if (auto top = topViewController())
        top->beginAppearance(true, animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (auto top = topViewController())
        top->endAppearance(true, animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (auto top = topViewController())
        top->beginAppearance(false, animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (auto top = topViewController())
        top->endAppearance(false, animated);
}

}  // namespace ui
