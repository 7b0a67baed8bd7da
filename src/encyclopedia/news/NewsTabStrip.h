#pragma once

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <QColor>
#include <memory>
#include <vector>

namespace ui {
class ViewController;
}

class NewsTabStrip;

// What the strip asks of the screen that holds it. The notices of an edge pan and of a chosen
// tab may be ignored.
class NewsTabStripDelegate {
public:
    virtual ~NewsTabStripDelegate() = default;
    virtual int numberOfTab(NewsTabStrip*) = 0;
    // The page of tab i; none leaves the tab without a page.
    virtual std::shared_ptr<ui::ViewController> slideSwitchView(NewsTabStrip*, int index) = 0;
    virtual void panLeftEdge(NewsTabStrip*) {}
    virtual void didselectTab(NewsTabStrip*, int /*index*/) {}
};

// The news screen's tab slide-switch: a scrollable strip of tab titles over stacked pages, with
// a marker under the chosen tab. Tapping a title brings its page; swiping the pages moves the
// marker.
class NewsTabStrip : public ui::View, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kStripHeight = 34;

    explicit NewsTabStrip(const ui::Rect& frame);

    NewsTabStripDelegate* slideSwitchViewDelegate = nullptr;  // the screen, which owns this view

    static QColor colorFromHexRGB(const QString& hex);  // "ffffff" or "#ffffff"
    QColor tabItemNormalColor = Qt::white;
    QColor tabItemSelectedColor = Qt::black;
    ui::Image shadowImage;  // under the chosen tab, stretched to its width
    ui::Button* rigthSideButton = nullptr;  // set before buildUI; sits at the strip's right end

    // Asks the delegate for every page, adds their views side by side and lays the tabs out.
    void buildUI();

    int selectedIndex() const { return selected_; }
    void selectTab(int index, bool animated);
    ui::Button* tabButton(int index) const;
    ui::ScrollView* topScrollView() const { return top_; }
    ui::ScrollView* rootScrollView() const { return pages_; }

    void scrollViewDidEndDecelerating(ui::ScrollView* scrollView) override;

private:
    void placeShadow(bool animated);

    ui::ScrollView* top_;
    ui::ScrollView* pages_;
    ui::ImageView* shadow_ = nullptr;
    std::vector<ui::Button*> tabs_;
    std::vector<std::shared_ptr<ui::ViewController>> pageScreens_;
    int selected_ = 0;
};
