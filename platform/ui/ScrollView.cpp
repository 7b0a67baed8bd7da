/*
 * Scrolls by moving one content view against the offset. Changes from the mouse, the wheel, the
 * setters and animation steps all end in applyOffset(), which places the content and, if the
 * offset changed, calls offsetChanged() and then the delegate. It does not clamp, so its callers
 * decide how far past an end the content may go. A mouse drag, and a wheel pushed past an end, run
 * through beginDragging(), dragTo() and endDragging(), and settle() then brings the content to
 * rest within the ends or on a page.
 */
#include "ScrollView.h"

#include "Animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace ui {

ScrollView::ScrollView(const Rect& frame, QWidget* parent) : View(frame, parent), content_(new View(Rect(), this))
{
    content_->setGeometry(0, 0, std::max(1, width()), std::max(1, height()));
    wheelPause_.setSingleShot(true);
    wheelPause_.setInterval(250);
    connect(&wheelPause_, &QTimer::timeout, this, [this] { endWheelDrag(); });
}

QWidget* ScrollView::contentHost() { return content_; }

void ScrollView::setContentSize(const Size& s)
{
    contentSize_ = s;
    // The offset is unchanged, but the content view has to be resized for the new size.
    applyOffset(offset_);
}

void ScrollView::setContentOffset(const Point& target)
{
    const Point from = offset_;
    QPointer<ScrollView> self(this);
    // Inside an animation the step moves the offset from its present value to the target;
    // otherwise the call returns false and the target is applied at once.
    if (!detail::addAnimatedStep(
            [self, from, target](double t) {
                if (self)
                    self->applyOffset(from + (target - from) * t);
            },
            this, "contentOffset")) {
        if (dragging_) {
            // Moved under a finger (a wrap-around strip): the drag goes on from the new place.
            pressOffset_ += target - from;
            // settle() measures the page turn from this start. With 320-point pages, a jump from
            // 960 to 320 in a drag begun at 960 would otherwise look like two pages back and
            // settle on 640.
            pressPageOffset_ += target - from;
        }
        applyOffset(target);
    }
}

void ScrollView::setContentOffset(const Point& p, bool animated)
{
    // A jump without animation does not report scrollViewDidEndScrollingAnimation.
    if (!animated) {
        setContentOffset(p);
        return;
    }
    QPointer<ScrollView> self(this);
    animate(0.3, [&] { setContentOffset(p); },
            [self](bool) {
                if (self && self->delegate_)
                    self->delegate_->scrollViewDidEndScrollingAnimation(self);
            });
}

void ScrollView::setContentInset(const EdgeInsets& target)
{
    // Set at once, while inset_ may take the whole animation to get there. The offset is not
    // clamped again here, so content can stay where a smaller inset would not allow it until
    // something settles it.
    insetTarget_ = target;
    const EdgeInsets from = inset_;
    QPointer<ScrollView> self(this);
    auto apply = [self](const EdgeInsets& e) {
        if (self) {
            self->inset_ = e;
            self->update();
        }
    };
    if (!detail::addAnimatedStep(
            [apply, from, target](double t) {
                auto l = [t](double a, double b) { return a + (b - a) * t; };
                apply(EdgeInsets{l(from.top, target.top), l(from.left, target.left), l(from.bottom, target.bottom),
                                 l(from.right, target.right)});
            },
            this, "contentInset"))
        apply(target);
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated)
{
    Point o = offset_;
    // The far edge is handled first, so the near edge wins for a rect larger than the view. With a
    // height of 100 and a rect from 200 to 350, y becomes 250 and then 200, which shows the top.
    if (r.bottom() > o.y() + height())
        o.setY(r.bottom() - height());
    if (r.top() < o.y())
        o.setY(r.top());
    if (r.right() > o.x() + width())
        o.setX(r.right() - width());
    if (r.left() < o.x())
        o.setX(r.left());
    setContentOffset(clamp(o), animated);
}

Point ScrollView::minOffset() const { return Point(-inset_.left, -inset_.top); }

Point ScrollView::maxOffset() const
{
    const Point mn = minOffset();
    // Content shorter than the view would give a negative maximum: 300 - 480 = -180. Raising it to
    // the minimum leaves nothing to scroll and keeps the range valid for std::clamp.
    return Point(std::max(mn.x(), contentSize_.width() + inset_.right - width()),
                 std::max(mn.y(), contentSize_.height() + inset_.bottom - height()));
}

Point ScrollView::clamp(const Point& p) const { return clamp(p, inset_); }

Point ScrollView::clamp(const Point& p, const EdgeInsets& in) const
{
    const Point mn(-in.left, -in.top);
    const Point mx(std::max(mn.x(), contentSize_.width() + in.right - width()),
                   std::max(mn.y(), contentSize_.height() + in.bottom - height()));
    return Point(std::clamp(p.x(), mn.x(), mx.x()), std::clamp(p.y(), mn.y(), mx.y()));
}

void ScrollView::applyOffset(const Point& p)
{
    // Only the notifications depend on this. The geometry below is refreshed even for an equal
    // offset, which setContentSize() and resizeEvent() rely on.
    const bool moved = p != offset_;
    offset_ = p;
    // Views placed beyond the content's end (a load-more footer below the last row) stay visible.
    const QRect kids = content_->childrenRect();
    // QRect::right() is left + width - 1, hence the + 1.
    const int w = std::max({width(), int(std::ceil(contentSize_.width())), kids.right() + 1, 1});
    const int h = std::max({height(), int(std::ceil(contentSize_.height())), kids.bottom() + 1, 1});
    // An offset of 120 puts the content at -120. Only the position is rounded to whole pixels;
    // offset_ keeps its fraction.
    content_->setGeometry(QRect(QPoint(-qRound(p.x()), -qRound(p.y())), QSize(w, h)));
    update();
    if (moved) {
        // offsetChanged() is virtual and an override might destroy this view, so the pointer is
        // checked before delegate_ is read.
        QPointer<ScrollView> self(this);
        offsetChanged();
        if (self && delegate_)
            delegate_->scrollViewDidScroll(this);
    }
}

void ScrollView::beginDragging()
{
    dragging_ = true;
    pressPageOffset_ = offset_;  // paging turns at most one page from here
    if (delegate_)
        delegate_->scrollViewWillBeginDragging(this);
}

void ScrollView::dragTo(const Point& offset) { applyOffset(offset); }

void ScrollView::endDragging()
{
    // Cleared before the delegate is called, so isDragging() is already false there and a
    // setContentOffset() from it no longer shifts the press positions.
    dragging_ = false;
    QPointer<ScrollView> self(this);
    // The delegate is told false, yet scrollViewDidEndDecelerating still follows from settle()
    // once the content rests.
    if (delegate_)
        delegate_->scrollViewDidEndDragging(this, false);
    if (self)
        settle();
}

void ScrollView::settle()
{
    // An inset being animated in (a footer that starts loading) already counts, as on the phone.
    Point target = clamp(offset_, insetTarget_);
    if (paging_ && width() > 0) {
        // Past a third of a page in the drag's direction turns the page.
        const double pw = width(), ph = std::max(1, height());
        // With 320-point pages and a start of 320, an offset of 390 is 0.22 of a page on and gives
        // page 2; 380 is 0.19 and rounds back to page 1. The result counts from the start, so a
        // drag across several pages still turns just one.
        auto page = [](double o, double start, double size) {
            const double d = (o - start) / size;
            const double base = std::floor(start / size);
            if (d > 0.2)
                return base + 1;
            if (d < -0.2)
                return base - 1;
            return std::round(o / size);
        };
        // An axis whose content fits the height goes to 0 instead of a page, and the clamp then
        // applies the insets to both.
        target = clamp(Point(page(offset_.x(), pressPageOffset_.x(), pw) * pw,
                             contentSize_.height() > height() ? page(offset_.y(), pressPageOffset_.y(), ph) * ph : 0),
                       insetTarget_);
    }
    // With no distance to cover there is no animation to report the end, so the delegate is told
    // directly.
    if (target == offset_) {
        if (delegate_)
            delegate_->scrollViewDidEndDecelerating(this);
        return;
    }
    QPointer<ScrollView> self(this);
    animate(0.25, [&] { setContentOffset(target); },
            [self](bool) {
                if (self && self->delegate_)
                    self->delegate_->scrollViewDidEndDecelerating(self);
            },
            AnimationCurve::EaseOut);
}

void ScrollView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    View::mousePressEvent(e);  // arms the tap recogniser, if the view has one
    // Finishes a wheel drag still waiting for its pause before the mouse takes over. It comes
    // before the offsets are read, because the delegate may move the content as that drag ends.
    endWheelDrag();
    pressed_ = true;
    pressPos_ = e->position();
    pressOffset_ = offset_;
    pressPageOffset_ = offset_;
    e->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* e)
{
    // With scrolling disabled a press does not turn into a drag here, so its release still counts
    // as a tap.
    if (!pressed_ || !scrollEnabled_)
        return;
    const QPointF d = e->position() - pressPos_;
    if (!dragging_) {
        // Less than 4 points on both axes is still a tap.
        if (std::abs(d.x()) < 4 && std::abs(d.y()) < 4)
            return;
        beginDragging();
    }
    const bool horizontal = contentSize_.width() > width();
    // Content that fits both ways can still be pulled vertically, which gives short lists their
    // rubber band.
    const bool vertical = contentSize_.height() > height() || !horizontal;
    Point want = pressOffset_ - Point(horizontal ? d.x() : 0, vertical ? d.y() : 0);
    // Beyond the ends the content follows the finger at half speed.
    const Point mn = minOffset(), mx = maxOffset();
    // With an upper end of 600, a wanted 640 becomes 620, or 600 without bouncing. The input is
    // measured from the press and not from the current offset, so the halving does not build up
    // from move to move.
    auto band = [this](double v, double lo, double hi) {
        if (!bounces_)
            return std::clamp(v, lo, hi);
        if (v < lo)
            return lo - (lo - v) / 2;
        if (v > hi)
            return hi + (v - hi) / 2;
        return v;
    };
    dragTo(Point(band(want.x(), mn.x(), mx.x()), band(want.y(), mn.y(), mx.y())));
}

void ScrollView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressed_)
        return;
    pressed_ = false;
    if (dragging_) {
        endDragging();
    } else {
        // A tap recogniser on the scroll view itself sees the taps that did not scroll.
        QPointer<ScrollView> self(this);
        // Adding the offset turns the view position into content coordinates.
        tapAt(e->position() + offset_);
        if (self)
            View::mouseReleaseEvent(e);
        e->accept();
    }
}

void ScrollView::wheelEvent(QWheelEvent* e)
{
    if (!scrollEnabled_) {
        e->ignore();
        return;
    }
    const QPoint px = e->pixelDelta();
    const QPoint deg = e->angleDelta();
    // Pixel deltas are used as they come. Angle deltas are in eighths of a degree, so a notch of
    // 120 gives 120 / 8 * 3 = 45.
    Point delta = !px.isNull() ? Point(px) : Point(deg) / 8.0 * 3.0;  // 45 points a notch
    // Lets a plain vertical wheel move a strip that only scrolls sideways.
    if (contentSize_.width() > width() && contentSize_.height() <= height() && delta.x() == 0)
        delta = Point(delta.y(), 0);
    const Point want = offset_ - delta;
    const Point target = clamp(want);

    // Past an end the wheel drags the content beyond it, as a finger would (pull to load
    // more); the drag ends after a short pause and the content settles back.
    const bool horizontal = contentSize_.width() > width();
    const bool vertical = contentSize_.height() > height() || !horizontal;
    const bool beyond = (horizontal && want.x() != target.x()) || (vertical && want.y() != target.y());
    // Once a wheel drag has begun, later wheel events stay in this branch even when they lead back
    // inside the ends, until the pause ends it. Wheel events during a mouse drag do not start one.
    if (bounces_ && !pressed_ && (wheelDragging_ || (beyond && !dragging_))) {
        if (!wheelDragging_) {
            wheelDragging_ = true;
            beginDragging();
        }
        const Point mn = minOffset(), mx = maxOffset();
        // The wheel can pull at most half a view past an end: with a height of 480 and a maximum
        // of 600, up to 840.
        const double reachX = std::max(1, width()) / 2.0, reachY = std::max(1, height()) / 2.0;
        const Point next(horizontal ? std::clamp(want.x(), mn.x() - reachX, mx.x() + reachX) : offset_.x(),
                         vertical ? std::clamp(want.y(), mn.y() - reachY, mx.y() + reachY) : offset_.y());
        // Restarts the 250 ms on each event, so the drag ends only after the wheel has been still
        // that long.
        wheelPause_.start();
        dragTo(next);
        e->accept();
        return;
    }
    if (target == offset_) {
        // With nothing left to scroll, the ignored event goes on to the parent, which may scroll
        // instead.
        e->ignore();
        return;
    }
    // Wheel steps inside the ends report only scrollViewDidScroll, with no begin or end of a drag.
    applyOffset(target);
    e->accept();
}

void ScrollView::endWheelDrag()
{
    wheelPause_.stop();
    if (!wheelDragging_)
        return;
    // Cleared first, so a call back into this method from the delegate finds no wheel drag to end
    // twice.
    wheelDragging_ = false;
    endDragging();
}

void ScrollView::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    // The content view is at least as large as the frame, so it has to be sized again; the offset
    // stays as it was.
    applyOffset(offset_);
}

void ScrollView::paintEvent(QPaintEvent* e) { View::paintEvent(e); }

void ScrollView::draw(QPainter&) {}

}  // namespace ui
