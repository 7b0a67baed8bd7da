/*
 * Keeps a row of title buttons and a paged scroll view in step. buildUI asks the delegate for the
 * pages and makes a button and a page slot for each; after that a tap or a finished swipe goes
 * through selectTab, which records the index, moves the pages and has placeShadow move the marker.
 * The delegate, colours, marker image and right-hand button have to be set before buildUI reads
 * them. A second buildUI would append a second set of tabs.
 */
#include "NewsTabStrip.h"

#include "ui/Animation.h"
#include "ui/Bind.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "look/Look.h"

#include <algorithm>

namespace {
constexpr double kTabGap = 22;  // around each title
constexpr double kTitleSize = 15;
}  // namespace

NewsTabStrip::NewsTabStrip(const ui::Rect& frame) : View(frame)
{
    top_ = add<ui::ScrollView>(ui::Rect(0, 0, frame.width(), kStripHeight));
    top_->setBackgroundColor(look::themeBlue());
    top_->setShowsHorizontalScrollIndicator(false);
    top_->setShowsVerticalScrollIndicator(false);
    pages_ = add<ui::ScrollView>(ui::Rect(0, kStripHeight, frame.width(), frame.height() - kStripHeight));
    pages_->setPagingEnabled(true);
    pages_->setBounces(false);
    pages_->setShowsHorizontalScrollIndicator(false);
    pages_->setScrollDelegate(this);
}

QColor NewsTabStrip::colorFromHexRGB(const QString& hex)
{
    QString h = hex.trimmed();
    if (h.startsWith(QLatin1Char('#')))
        h.remove(0, 1);
    // "#475C6E" loses its "#" and splits into 71, 92, 110. Text that is not hex, or not six digits
    // long such as "fff", gives black.
    bool ok = false;
    const uint v = h.toUInt(&ok, 16);
    if (!ok || h.size() != 6)
        return QColor(Qt::black);
    return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

void NewsTabStrip::buildUI()
{
    const int n = slideSwitchViewDelegate ? std::max(0, slideSwitchViewDelegate->numberOfTab(this)) : 0;
    const double w = frame().width();
    const double pageHeight = pages_->frame().height();
    // Added before the buttons so that it lies beneath the titles; it has no width until
    // placeShadow gives it the chosen button's frame.
    shadow_ = top_->add<ui::ImageView>(ui::Rect(0, 0, 0, kStripHeight));
    shadow_->setImage(shadowImage);
    double x = 0;
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<ui::ViewController> page = slideSwitchViewDelegate->slideSwitchView(this, i);
        // Holding the pointer keeps the controller alive after this loop. A null page is stored
        // too, and still gets a button and a slot, so tab i and page i share one index.
        pageScreens_.push_back(page);
        if (page) {
            ui::View* v = page->view();
            v->setFrame(ui::Rect(i * w, 0, w, pageHeight));
            pages_->addSubview(v);
        }
        const QString title = page ? page->title() : QString();
        const double tw = ui::Label::textSize(title, ui::systemFont(kTitleSize), 1000).width() + kTabGap;
        auto* b = top_->add<ui::Button>(ui::Rect(x, 0, tw, kStripHeight));
        b->setTitle(title);
        b->setTitleFont(ui::systemFont(kTitleSize));
        b->setTitleColor(tabItemNormalColor, ui::ControlState::Normal);
        b->setTitleColor(tabItemSelectedColor, ui::ControlState::Selected);
        b->setTag(100 + i);
        b->addTarget(ui::ControlEvent::TouchUpInside, [this, i](ui::Control*) {
            selectTab(i, true);
            if (slideSwitchViewDelegate)
                slideSwitchViewDelegate->didselectTab(this, i);
        });
        tabs_.push_back(b);
        x += tw;
    }
    if (rigthSideButton) {
        const ui::Rect r = rigthSideButton->frame();
        rigthSideButton->setFrame(ui::Rect(w - r.width(), 0, r.width(), kStripHeight));
        addSubview(rigthSideButton);
        // The button covers the strip's right end; the extra width lets the last title scroll
        // clear of it.
        x += r.width();
    }
    top_->setContentSize(ui::Size(std::max(x, w), kStripHeight));
    pages_->setContentSize(ui::Size(n * w, pageHeight));
    selectTab(0, false);
}

ui::Button* NewsTabStrip::tabButton(int index) const
{
    return index >= 0 && index < int(tabs_.size()) ? tabs_[index] : nullptr;
}

// Does not tell the delegate: the tap and swipe handlers do that themselves. An index out of range
// changes nothing, which also covers the first selection on a strip without tabs.
void NewsTabStrip::selectTab(int index, bool animated)
{
    if (index < 0 || index >= int(tabs_.size()))
        return;
    selected_ = index;
    for (size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setSelected(int(i) == index);
    pages_->setContentOffset(ui::Point(index * frame().width(), 0), animated);
    placeShadow(animated);
}

// The marker goes under the chosen title, and the strip scrolls so that the title shows whole.
void NewsTabStrip::placeShadow(bool animated)
{
    ui::Button* b = tabButton(selected_);
    if (!b || !shadow_)
        return;
    const ui::Rect r = b->frame();
    const double visible = frame().width() - (rigthSideButton ? rigthSideButton->frame().width() : 0);
    const double maxX = std::max(0.0, top_->contentSize().width() - frame().width());
    // Centres the title in the part the right button leaves free, within the scroll range. In a
    // 320 wide strip with 500 of content and no button, a title at 300, 60 wide, gives 330 - 160 =
    // 170; one at 440 gives 310, cut to 180.
    const double offset = std::clamp(r.x() + r.width() / 2 - visible / 2, 0.0, maxX);
    auto move = [this, r, offset] {
        shadow_->setFrame(r);
        top_->setContentOffset(ui::Point(offset, 0));
    };
    if (animated)
        ui::animate(0.3, move, nullptr, ui::AnimationCurve::EaseOut);
    else
        move();
}

void NewsTabStrip::scrollViewDidEndDecelerating(ui::ScrollView* scrollView)
{
    if (scrollView != pages_ || frame().width() <= 0)
        return;
    // Rounds to the nearest page: at width 320 an offset of 330 is page 1 and 500 is page 2. The
    // delegate hears of it only if the page differs from the selected one.
    const int index = int(scrollView->contentOffset().x() / frame().width() + 0.5);
    if (index != selected_) {
        selectTab(index, true);
        if (slideSwitchViewDelegate)
            slideSwitchViewDelegate->didselectTab(this, index);
    }
}
