/*
 * Holds the controller side of the phone's screens: bar buttons, navigation items, and controllers
 * that build their view on first use and present one another. The setters of a navigation item end
 * in changed(), which calls the onChange_ hook. Presenting links two controllers, with presented_
 * owning the new one and presenting_ pointing back, and then hands the display to the key Window;
 * dismissing takes the links apart before the window is told.
 */
#include "ViewController.h"

#include "Button.h"
#include "Dispatch.h"
#include "NavigationController.h"
#include "Window.h"

#include <cxxabi.h>
#include <typeinfo>

namespace ui {

// ---- bar button item ----

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(View* view)
{
    std::shared_ptr<BarButtonItem> item(new BarButtonItem());
    item->view_ = view;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const QString& title, std::function<void()> action)
{
    std::shared_ptr<BarButtonItem> item(new BarButtonItem());
    item->title_ = title;
    item->action_ = std::move(action);
    // The width is estimated from the number of characters: 4 give 78, and 1 gives the minimum of
    // 44.
    auto* b = new Button(Rect(0, 0, std::max(44.0, 17.0 * title.size() + 10), 30));
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setTitleFont(systemFont(16));
    // The item's destructor deletes the button, so a strong pointer in the button's own closure
    // would keep that destructor from ever running.
    std::weak_ptr<BarButtonItem> weak = item;
    b->addTarget(ControlEvent::TouchUpInside, [weak](Control*) {
        if (auto it = weak.lock(); it && it->action_)
            it->action_();
    });
    item->view_ = b;
    return item;
}

BarButtonItem::~BarButtonItem()
{
    // Deleted later, since the item may be released from inside its own button's tap.
    if (view_)
        view_->deleteLater();
}

void BarButtonItem::trigger() const
{
    // A control is tapped, so a custom one reacts as it would to a finger; action_ serves when the
    // view is absent or not a control.
    if (auto* c = qobject_cast<Control*>(view_.data()))
        c->tap();
    else if (action_)
        action_();
}

// ---- navigation item ----

void NavigationItem::setTitle(const QString& t)
{
    title_ = t;
    changed();
}

void NavigationItem::setTitleView(View* v)
{
    // The item deletes the title view it replaces, but setting the same view again must leave it
    // alive.
    if (titleView_ && titleView_ != v)
        titleView_->deleteLater();
    titleView_ = v;
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    // The outgoing button is hidden and not deleted, because others may still hold its item.
    if (left_ && left_->customView())
        left_->customView()->hide();
    left_ = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    if (right_ && right_->customView())
        right_->customView()->hide();
    right_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool on)
{
    hidesBack_ = on;
    changed();
}

NavigationItem::~NavigationItem()
{
    if (titleView_)
        titleView_->deleteLater();
}

void NavigationItem::changed()
{
    if (onChange_)
        onChange_();
}

// ---- view controller ----

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
}

View* ViewController::view()
{
    // The first call runs loadView and then viewDidLoad. view_ is set in between, so viewDidLoad
    // can call view() without loading again. A loadView override that sets nothing gets a plain
    // view.
    if (!view_) {
        loadView();
        if (!view_)
            setView(new View(Rect(0, 0, 320, Window::screenHeight())));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(View* v) { view_ = v; }

void ViewController::loadView()
{
    auto* v = new View(Rect(0, 0, 320, Window::screenHeight()));
    v->setBackgroundColor(Qt::white);
    setView(v);
}

QString ViewController::className() const
{
    // On a polymorphic object typeid gives the most derived class, so subclasses get their own
    // name without an override.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = status == 0 && demangled ? QString::fromLatin1(demangled) : QString::fromLatin1(mangled);
    // __cxa_demangle allocates its result with malloc, hence free, which accepts the null of a
    // failed call.
    std::free(demangled);
    // Drops the namespaces: "ui::NavigationController" becomes "NavigationController".
    const int colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

NavigationController* ViewController::navigationController() const
{
    // A navigation controller answers with itself, which is why callers here also compare the
    // result with this.
    if (auto* self = dynamic_cast<const NavigationController*>(this))
        return const_cast<NavigationController*>(self);
    if (auto nav = navigation_.lock())
        return nav.get();
    return nullptr;
}

double ViewController::visibleHeight()
{
    if (auto* nav = navigationController(); nav && nav != this)
        return nav->contentFrame().height();
    return view()->height();
}

void ViewController::beginAppearance(bool appearing, bool animated)
{
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
}

void ViewController::endAppearance(bool appearing, bool animated)
{
    // Updated before the callbacks, so they already see the new state.
    visible_ = appearing;
    if (appearing)
        viewDidAppear(animated);
    else
        viewDidDisappear(animated);
}

void ViewController::presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion)
{
    if (!vc)
        return;
    // Present from the top of what is already presented, as the phone does.
    ViewController* host = this;
    if (auto* nav = navigationController(); nav && nav != this)
        host = nav;
    // Walks to the end of the chain: if A already presents B, presenting C from A links C to B.
    while (host->presented_)
        host = host->presented_.get();
    Window* w = Window::key();
    if (!w)
        return;
    host->presented_ = vc;
    vc->presenting_ = host;
    w->present(host, vc, animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController* host = this;
    if (!presented_) {
        // Dismissing from inside the presentation: its presenter does it.
        ViewController* inner = this;
        // For a screen inside a presented navigation controller, presenting_ was set on that
        // controller and not on the screen.
        if (auto* nav = navigationController(); nav && nav != this)
            inner = nav;
        host = inner->presenting_;
        if (!host)
            return;
    }
    Window* w = Window::key();
    // Keeps the controller alive once reset() drops the host's reference, so the window can still
    // take its view away.
    std::shared_ptr<ViewController> gone = host->presented_;
    if (!gone)
        return;
    host->presented_.reset();
    gone->presenting_ = nullptr;
    if (w)
        w->dismiss(host, gone, animated, std::move(completion));
}

}  // namespace ui
