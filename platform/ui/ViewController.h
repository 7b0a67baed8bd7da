#pragma once

#include "View.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace ui {

class NavigationController;
class ViewController;

// A navigation-bar button: either a view of its own (usually a button) or a plain title.
class BarButtonItem {
public:
    static std::shared_ptr<BarButtonItem> withCustomView(View* view);
    static std::shared_ptr<BarButtonItem> withTitle(const QString& title, std::function<void()> action);
    ~BarButtonItem();
    View* customView() const { return view_; }
    QString title() const { return title_; }
    void trigger() const;  // tap it: the custom view's button, or the title action

private:
    BarButtonItem() = default;
    QPointer<View> view_;
    QString title_;
    std::function<void()> action_;
};

class NavigationItem {
public:
    QString title() const { return title_; }
    void setTitle(const QString& t);
    View* titleView() const { return titleView_; }
    void setTitleView(View* v);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool on);
    ~NavigationItem();

private:
    friend class NavigationBar;
    friend class NavigationController;
    void changed();
    QString title_;
    QPointer<View> titleView_;
    std::shared_ptr<BarButtonItem> left_, right_;
    bool hidesBack_ = false;
    std::function<void()> onChange_;
};

// A screen. Lives in a shared_ptr: whatever still refers to it (a reply handler, an alert
// delegate) keeps it, and its view, alive. Views are made on first use of view().
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    View* view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // The class name, as the registry and the analytics know it.
    QString className() const;

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}

    QString title() const { return navigationItem_.title(); }
    void setTitle(const QString& t) { navigationItem_.setTitle(t); }
    NavigationItem& navigationItem() { return navigationItem_; }

    // The navigation controller this screen is on, or none.
    NavigationController* navigationController() const;
    // The height a person sees of the view: under the navigation bar when there is one. Right
    // already in viewDidLoad, where the view itself still has the whole window's height.
    double visibleHeight();
    // The same area in the view's own coordinates: what a full-screen table or scroll view fills.
    Rect visibleBounds() { return Rect(0, 0, 320, visibleHeight()); }

    void presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this screen presented or, if it presented nothing, the presentation it is in.
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }

    bool isVisible() const { return visible_; }

    template <typename T>
    std::shared_ptr<T> sharedAs()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // Lifecycle as the containers send it; keeps the appearance state in step.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);

protected:
    void setView(View* v);

private:
    friend class NavigationController;
    friend class Window;
    QPointer<View> view_;
    NavigationItem navigationItem_;
    std::weak_ptr<NavigationController> navigation_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    bool visible_ = false;
};

}  // namespace ui
