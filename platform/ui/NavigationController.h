/*
 * Declares a navigation bar and the controller that stacks screens beneath it. The controller
 * holds the stack and decides which item the bar shows; the bar knows nothing of the stack and
 * reports a tap on its back button through the callback it was given. Screens are held by shared
 * pointers, the bar's side and title views by guarded ones.
 */
#pragma once

#include "Image.h"
#include "Label.h"
#include "ViewController.h"

#include <QStringList>
#include <vector>

namespace ui {

// The bar at the top: 20 points of status bar and 44 of navigation bar.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double kStatusHeight = 20;
    static constexpr double kBarHeight = 44;
    explicit NavigationBar(QWidget* parent = nullptr);

    // The appearance proxy: the background every bar made from now on gets, and bars already on
    // screen that have no picture of their own.
    static void setAppearanceBackgroundImage(const Image& image);
    static Image appearanceBackgroundImage();

    void setBackgroundImage(const Image& image);
    Image backgroundImage() const;  // own picture, else the appearance one
    void setBarTintColor(const QColor& c);
    void setTitleTextAttributes(const QColor& color, const QFont& font);
    QColor titleColor() const { return titleColor_; }
    QFont titleFont() const { return titleFont_; }
    void setTranslucent(bool on) { translucent_ = on; }
    bool isTranslucent() const { return translucent_; }

    // What the bar shows now.
    QString shownTitle() const;
    View* shownLeftView() const { return left_; }
    View* shownRightView() const { return right_; }
    View* shownTitleView() const { return titleView_; }

    // Replaces what the bar shows; a null item empties it. `back` runs when the built-in back
    // button is tapped.
    void showItem(NavigationItem* item, bool showBack, std::function<void()> back);

protected:
    void draw(QPainter& p) override;
    void layoutSubviews() override;

private:
    Image image_;
    QColor tint_;
    QColor titleColor_ = Qt::black;
    QFont titleFont_;
    bool translucent_ = true;
    Label* title_;
    // Guarded pointers: the views may come from items and be deleted without the bar being told.
    QPointer<View> left_, right_, titleView_;
    // Made by showItem() the first time an item needs it, then reused.
    class Button* back_ = nullptr;
    NavigationItem* item_ = nullptr;
};

class NavigationController : public ViewController {
public:
    // A null root gives an empty stack.
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    void pushViewController(std::shared_ptr<ViewController> vc, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    void popToViewController(ViewController* vc, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated);

    // A reference to the live stack; a push or pop can invalidate iterators into it.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    QStringList stackClassNames() const;

    // Loads the view if necessary, since the bar is made in loadView().
    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The frame of a screen's view inside this controller.
    Rect contentFrame() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    NavigationController() = default;

private:
    void showTop(ViewController* from, bool push, bool animated, std::vector<std::shared_ptr<ViewController>> released);
    void refreshBar();
    void attach(ViewController* vc);

    // Root first, top screen last.
    std::vector<std::shared_ptr<ViewController>> stack_;
    // The bar and the container are null until loadView() has run; both are children of the root
    // view, which deletes them with itself.
    NavigationBar* bar_ = nullptr;
    View* container_ = nullptr;
    bool barHidden_ = false;
};

}  // namespace ui
