/*
 * Stacks what a person sees in one fixed-size window: the root controller's view at the bottom,
 * presented views over it, overlays on top. A view brought in is reparented or raised above its
 * siblings, so raiseOverlays() follows. Appearance calls come in begin and end pairs; a root set
 * before the window shows gets its pair from makeKeyAndVisible() instead. Outgoing controllers are
 * held until a dispatched block drops them, so one can be replaced or dismissed from its own code.
 */
#include "Window.h"

#include "Animation.h"
#include "Dispatch.h"
#include "NavigationController.h"

#include <QApplication>
#include <QCloseEvent>

namespace ui {

namespace {
Window* g_key = nullptr;
// The constructor's default frame reads this, so a new height affects only windows built after
// setScreenHeight().
double g_height = 568;
}  // namespace

Window::Window(const Rect& frame) : View(frame, nullptr)
{
    setWindowTitle(QStringLiteral("随身澜一医"));
    setFixedSize(frame.size().toSize());
    setBackgroundColor(Qt::black);
    g_key = this;
}

Window::~Window()
{
    // A window built later may hold the key by now, and its claim has to stay.
    if (g_key == this)
        g_key = nullptr;
    // Screens go before the widgets they own.
    root_.reset();
}

namespace {
// Waits for one paint of the widget. It is the widget's child, so if no paint ever comes it is
// deleted with the widget and the block never runs.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* w, std::function<void()> block) : QObject(w), block_(std::move(block))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && block_) {
            // Later paints must not queue the block again.
            watched->removeEventFilter(this);
            // The flush follows the paint within this event; queued work runs after it.
            QMetaObject::invokeMethod(this, [this, block = std::move(block_)] {
                block();
                deleteLater();
            }, Qt::QueuedConnection);
        }
        // The paint still has to reach the widget.
        return false;
    }

private:
    std::function<void()> block_;
};
}  // namespace

Window* Window::key() { return g_key; }

void Window::afterFirstFrame(QWidget* widget, std::function<void()> block)
{
    if (widget && block)
        new FirstFrameWatch(widget, std::move(block));
}
double Window::screenHeight() { return g_height; }
void Window::setScreenHeight(double h) { g_height = h; }

void Window::setRootViewController(std::shared_ptr<ViewController> vc)
{
    auto old = root_;
    root_ = std::move(vc);
    const bool shown = isVisible();
    if (old && old->isViewLoaded()) {
        if (shown)
            old->beginAppearance(false, false);
        old->view()->hide();
        if (shown)
            old->endAppearance(false, false);
    }
    if (root_) {
        View* v = root_->view();
        // Qt hides a widget when its parent changes, so show() has to come after this.
        v->setParent(this);
        v->setFrame(bounds());
        v->show();
        if (shown) {
            root_->beginAppearance(true, false);
            root_->endAppearance(true, false);
        }
    }
    raiseOverlays();
    if (old)
        dispatchMain([old]() mutable { old.reset(); });
}

void Window::makeKeyAndVisible()
{
    g_key = this;
    // Read before show(), so a call on a visible window only takes the key and sends no appearance
    // calls. Blocks waiting in whenVisible_ run inside show(), ahead of the root's appearance
    // calls.
    const bool wasShown = isVisible();
    show();
    if (!wasShown && root_) {
        root_->beginAppearance(true, false);
        root_->endAppearance(true, false);
    }
}

ViewController* Window::topPresentedViewController() const
{
    ViewController* vc = root_.get();
    while (vc && vc->presentedViewController())
        vc = vc->presentedViewController().get();
    return vc;
}

ViewController* Window::visibleViewController() const
{
    ViewController* vc = topPresentedViewController();
    if (auto* nav = dynamic_cast<NavigationController*>(vc))
        return nav->topViewController().get();
    return vc;
}

void Window::addOverlay(QWidget* overlay)
{
    if (!overlay)
        return;
    overlay->setParent(this);
    overlay->show();
    // Overlays deleted elsewhere leave null pointers in the list; each add drops them.
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const auto& p) { return !p; }),
                    overlays_.end());
    overlays_.emplace_back(overlay);
    overlay->raise();
}

void Window::whenVisible(QObject* context, std::function<void()> block)
{
    if (isVisible()) {
        block();
        return;
    }
    whenVisible_.emplace_back(context, std::move(block));
}

void Window::showEvent(QShowEvent* e)
{
    View::showEvent(e);
    // The list is moved out first, so a block that registers another does not change the vector
    // being walked. Each context is tested just before its block, as an earlier block may have
    // destroyed it.
    auto pending = std::move(whenVisible_);
    whenVisible_.clear();
    for (auto& [context, block] : pending)
        if (context)
            block();
}

void Window::raiseOverlays()
{
    // Raising in list order leaves the latest added overlay on top.
    for (auto& o : overlays_)
        if (o)
            o->raise();
}

void Window::showInputAccessory(View* bar, QWidget*)
{
    if (!bar)
        return;
    const Rect f = bar->frame();
    // Puts the bar on the window's bottom edge: a bar 44 high in a window of 568 starts at y 524.
    // A bar without a width takes the window's.
    bar->setFrame(Rect(0, height() - f.height(), f.width() > 0 ? f.width() : width(), f.height()));
    addOverlay(bar);
}

void Window::hideInputAccessory(View* bar)
{
    if (bar)
        bar->hide();
}

void Window::present(ViewController* host, std::shared_ptr<ViewController> vc, bool animated, std::function<void()> done)
{
    View* v = vc->view();
    v->setParent(this);
    v->setFrame(bounds());
    v->show();
    v->raise();
    raiseOverlays();
    host->beginAppearance(false, animated);
    vc->beginAppearance(true, animated);
    // Weak pointers, because either controller may be gone when the slide ends; its end call is
    // then skipped, but done still runs.
    std::weak_ptr<ViewController> hostWeak = host->weak_from_this();
    std::weak_ptr<ViewController> vcWeak = vc;
    auto finish = [hostWeak, vcWeak, animated, done] {
        if (auto h = hostWeak.lock())
            h->endAppearance(false, animated);
        if (auto p = vcWeak.lock())
            p->endAppearance(true, animated);
        if (done)
            done();
    };
    if (!animated) {
        finish();
        return;
    }
    // The slide starts one window height down, just out of sight, and ends at the full bounds.
    v->setFrame(bounds().translated(0, height()));
    animate(0.3, [&] { v->setFrame(bounds()); }, [finish](bool) { finish(); });
}

void Window::dismiss(ViewController* host, std::shared_ptr<ViewController> vc, bool animated, std::function<void()> done)
{
    // A presentation stacked on the one going goes with it.
    std::vector<std::shared_ptr<ViewController>> gone{vc};
    for (auto p = vc->presentedViewController(); p; p = p->presentedViewController())
        gone.push_back(p);
    vc->beginAppearance(false, animated);
    host->beginAppearance(true, animated);
    std::weak_ptr<ViewController> hostWeak = host->weak_from_this();
    QPointer<View> v = vc->view();
    // Must run once only, since it moves `gone` away at the end. Until then `gone` keeps the
    // controllers alive through the slide. Only the first one gets appearance calls; those stacked
    // on it are just hidden.
    auto finish = [hostWeak, gone, v, animated, done]() mutable {
        if (v)
            v->hide();
        for (auto& g : gone)
            if (g->isViewLoaded())
                g->view()->hide();
        gone.front()->endAppearance(false, animated);
        if (auto h = hostWeak.lock())
            h->endAppearance(true, animated);
        if (done)
            done();
        dispatchMain([keep = std::move(gone)]() mutable { keep.clear(); });
    };
    if (!animated || !v) {
        finish();
        return;
    }
    animate(0.3, [&] { v->setFrame(bounds().translated(0, height())); }, [finish](bool) mutable { finish(); });
}

void Window::closeEvent(QCloseEvent* e)
{
    e->accept();
    QApplication::quit();
}

}  // namespace ui
