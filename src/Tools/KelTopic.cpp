/*
 * Runs an endless picture strip on a list that upDate extends with a copy of the last picture in
 * front and of the first behind. upDate builds one page per entry, goes to page 1 and starts the
 * timer when there are two or more pictures. The timer calls scrollTopic, which animates to the
 * position in scrollTopicFlag_. scrollViewDidScroll swaps a copy for its real page and works out
 * the current and next positions from the offset. setPics only stores the list, so upDate must
 * follow it.
 */
#include "KelTopic.h"

#include "Categories.h"

#include <QImage>
#include <QShowEvent>
#include <cmath>

namespace {

constexpr double kInterval = 5.0;
constexpr double kBarHeight = 26;

// Accepts a ui::Image, a QImage or the name of a picture; an empty name or any other type gives a
// null picture.
ui::Image pictureFrom(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<ui::Image>())
        return v.value<ui::Image>();
    if (v.metaType() == QMetaType::fromType<QImage>())
        return ui::Image(v.value<QImage>());
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
        return ui::Image::named(v.toString());
    return {};
}

void place(QWidget* child, QWidget* container)
{
    if (auto* v = qobject_cast<ui::View*>(container)) {
        v->addSubview(child);
    } else {
        // Changing the parent hides a widget in Qt, so it has to be shown again.
        child->setParent(container);
        child->show();
    }
}

// Offsets are floating point, so page positions are compared with a tolerance of a hundredth.
bool near(double a, double b) { return std::abs(a - b) < 0.01; }

}  // namespace

KelTopic::KelTopic(const ui::Rect& frame) : ui::ScrollView(frame) { setSelf(); }

KelTopic::~KelTopic()
{
    releaseTimer();
    // The caption and dots may be children of another container or of the window, so they would
    // not be destroyed along with the banner.
    removeDecorations();
}

void KelTopic::setPics(const QVariantList& pics)
{
    pics_ = pics;
    // Marks the list as the owner's own, so that upDate does not strip its first and last entries
    // as copies.
    wrapped_ = false;
}

int KelTopic::realCount() const { return int(wrapped_ ? pics_.size() - 2 : pics_.size()); }

QString KelTopic::titleAt(int entry) const
{
    // The entry counts the copies: once the list is wrapped, 0 is the last picture and 1 the
    // first.
    return ObjectForKey(ObjectAtIndex(pics_, entry), QStringLiteral("title")).toString();
}

void KelTopic::removeDecorations()
{
    // Both are QPointers: they become null on deletion, also when their host has already destroyed
    // them.
    delete title_;
    delete pageControl_;
    decorated_ = false;
}

// The caption and the dots are built here once per fill (upDate), never on a redraw.
void KelTopic::setSelf()
{
    setPagingEnabled(true);
    setScrollEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollDelegate(this);
    setBackgroundColor(Qt::white);

    removeDecorations();
    if (realCount() == 0)
        return;
    // A widget without a parent is its own window, so the parent is checked first; otherwise the
    // dots would land in the banner itself.
    QWidget* window = parentWidget() ? this->window() : nullptr;
    QWidget* dotsHost = scrollView_ ? scrollView_.data() : window;
    if (!dotsHost)
        return;
    decorated_ = true;
    const double w = width(), h = height();
    if ((type_ == 0 || type_ == 2) && scrollView_) {
        title_ = new ui::Label(ui::Rect(0, h - kBarHeight, w, kBarHeight));
        title_->setBackgroundColor(QColor(0, 0, 0, 102));
        title_->setTextColor(Qt::white);
        title_->setFont(ui::boldSystemFont(16));
        title_->setText(QStringLiteral("   %1").arg(titleAt(wrapped_ ? 1 : 0)));
        place(title_, scrollView_);
    }
    if (type_ == 0 || type_ == 1 || type_ == 2) {
        // The dots are centred on this strip: types 0 and 2 put them at x 254 to 302 whatever the
        // width, while type 1 centres them on the banner, 136 to 184 for a width of 320.
        ui::Rect f(200, h - kBarHeight, 156, kBarHeight);
        if (type_ == 1)
            f.moveCenter(ui::Point(w / 2, f.center().y()));
        const ui::Point c = f.center();
        pageControl_ = new ui::PageControl(ui::Rect(c.x() - 24, c.y() - 8, 48, 16));
        // The number of dots is the owner's totalNum_, not the length of the list.
        pageControl_->setNumberOfPages(int(totalNum_));
        pageControl_->setCurrentPage(0);
        place(pageControl_, dotsHost);
    }
}

void KelTopic::showEvent(QShowEvent* e)
{
    ui::ScrollView::showEvent(e);
    // Filled before it was put on screen: the dots may only now have a window to go to.
    if (!decorated_ && realCount() > 0)
        setSelf();
    if (title_)
        title_->raise();
    if (pageControl_)
        pageControl_->raise();
}

void KelTopic::upDate()
{
    // Filled a second time: start again from the owner's list, not the wrapped one.
    const QVariantList items = wrapped_ ? pics_.mid(1, pics_.size() - 2) : pics_;
    releaseTimer();
    for (ui::ImageView* v : pages_)
        delete v;
    pages_.clear();
    // Holds back the wrap-around until the offset has reached page 1; before that an offset of 0
    // would be taken for the leading copy.
    flag_ = false;
    currentPage_ = 0;
    scrollTopicFlag_ = 0;

    const int n = int(items.size());
    if (n == 0) {
        // Nothing to show: no pages, no caption, no dots, no timer.
        pics_.clear();
        wrapped_ = false;
        removeDecorations();
        setContentSize(ui::Size(0, 0));
        return;
    }
    // A, B, C becomes C, A, B, C, A, with the real pictures at 1 to 3. setSelf comes after this
    // because it reads the first title at entry 1.
    QVariantList wrapped;
    wrapped << items.last() << items << items.first();
    pics_ = wrapped;
    wrapped_ = true;
    setSelf();

    const double w = width();
    for (int k = 0; k < int(pics_.size()); ++k) {
        const QVariantMap item = pics_.at(k).toMap();
        // Pages are spaced by the banner's own width, the step scrolling uses; rect_ sets the
        // place and size within each step.
        auto* v = add<ui::ImageView>(ui::Rect(rect_.x() + k * w, rect_.y(), rect_.width(), rect_.height()));
        v->setMasksToBounds(true);
        pages_.push_back(v);
        if (item.value(QStringLiteral("isLoc")).toBool())
            v->setImage(pictureFrom(item.value(QStringLiteral("pic"))));
        else
            v->setImageWithURL(QUrl(item.value(QStringLiteral("pic")).toString()),
                               pictureFrom(item.value(QStringLiteral("placeholderImage"))));
    }
    setContentSize(ui::Size(w * (n + 2), 0));
    // If the offset is already at page 1, the handler is called by hand, so the position, delegate
    // and dots are brought up to date either way.
    const bool moves = contentOffset() != ui::Point(w, 0);
    setContentOffset(ui::Point(w, 0));
    if (!moves)
        scrollViewDidScroll(this);
    if (n >= 2)
        startTimer();
}

void KelTopic::startTimer()
{
    releaseTimer();
    QPointer<KelTopic> self(this);
    scrollTimer_ = ui::Timer::scheduled(kInterval, true, [self] {
        if (self)
            self->scrollTopic();
    });
}

void KelTopic::releaseTimer()
{
    // scrollTimer() hands out shared ownership, so dropping the pointer alone might not stop the
    // timer.
    if (scrollTimer_)
        scrollTimer_->invalidate();
    scrollTimer_.reset();
}

void KelTopic::scrollViewDidScroll(ui::ScrollView*)
{
    const int n = realCount();
    const double w = width();
    if (n == 0 || w <= 0)
        return;
    double x = contentOffset().x();
    if (near(x, w))
        flag_ = true;
    // With 3 pictures and a width of 320, offset 0 (copy of the last) jumps to 960 and 1280 (copy
    // of the first) jumps to 320. The same picture is at both ends, so the jump does not show.
    if (flag_) {
        if (x <= 0)
            setContentOffset(ui::Point(w * n, 0));
        else if (x >= w * (n + 1) - 0.01)
            setContentOffset(ui::Point(w, 0));
    }
    // Read again, as the jump may have changed it. At 640 the current page is 640 / 320 - 1 = 1,
    // and the next position is 3: one for the leading copy and one to move on.
    x = contentOffset().x();
    currentPage_ = static_cast<int>(x / w - 1);
    if (Keldelegate_)
        Keldelegate_->currentPage(currentPage_, static_cast<unsigned>(n));
    scrollTopicFlag_ = currentPage_ + 2;
    // At rest the caption names the picture on screen; on the way it keeps what it shows.
    if (title_ && near(x, std::round(x / w) * w))
        title_->setText(QStringLiteral("   %1").arg(titleAt(int(std::round(x / w)))));
    if (pageControl_)
        pageControl_->setCurrentPage(currentPage_);
}

void KelTopic::scrollTopic()
{
    const int n = realCount();
    if (n == 0)
        return;
    int p = scrollTopicFlag_;
    if (p < 0 || p > n + 1)  // never past the wrapped list
        p = 1;
    // After the last picture this runs on to the copy of the first at n + 1, from where
    // scrollViewDidScroll jumps back to page 1.
    setContentOffset(ui::Point(width() * p, 0), true);
    if (title_)
        title_->setText(QStringLiteral("   %1").arg(titleAt(p)));
    if (pageControl_)
        pageControl_->setCurrentPage(p - 2);
    scrollTopicFlag_ = p + 1 > n + 1 ? 1 : p + 1;
}

// The timer rests during a drag so that it cannot move the strip under the finger; the release
// starts a full interval again.
void KelTopic::scrollViewWillBeginDragging(ui::ScrollView*) { releaseTimer(); }

void KelTopic::scrollViewDidEndDragging(ui::ScrollView*, bool)
{
    if (realCount() > 0)
        startTimer();
}

void KelTopic::click(ui::View* sender)
{
    // The tag is a position in pics_, so after upDate 1 means the first picture.
    if (!sender || !Keldelegate_ || sender->tag() < 0 || sender->tag() >= pics_.size())
        return;
    Keldelegate_->didClick(pics_.at(sender->tag()).toMap());
}
