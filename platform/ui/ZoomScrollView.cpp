/*
 * Turns each zoom request into a scale and a content offset, which applyZoom() carries out: it
 * resizes the delegate's view, limits the offset, updates the content size and tells the delegate.
 * Without a view to zoom, only the scale is kept.
 */
#include "ZoomScrollView.h"

#include "Animation.h"

#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace ui {

ZoomScrollView::ZoomScrollView(const Rect& frame, QWidget* parent) : ScrollView(frame, parent) {}

ZoomScrollViewDelegate* ZoomScrollView::zoomDelegate() const
{
    return dynamic_cast<ZoomScrollViewDelegate*>(scrollDelegate());
}

View* ZoomScrollView::zoomingView()
{
    auto* d = zoomDelegate();
    View* v = d ? d->viewForZoomingInScrollView(this) : nullptr;
    if (v != zoomed_) {
        zoomed_ = v;
        // The frame already carries the current zoom, so it is divided out: 640 wide at zoom 2
        // gives a base of 320.
        if (v)
            baseSize_ = Size(v->frame().width() / zoom_, v->frame().height() / zoom_);
    }
    return v;
}

void ZoomScrollView::setZoomScale(double scale, bool animated)
{
    // std::clamp needs its upper bound no lower than its lower one; with a minimum of 2 and the
    // maximum still 1, the scale becomes 2.
    const double s = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    // Keep the middle of what is shown in the middle.
    const double k = zoom_ > 0 ? s / zoom_ : 1;
    const Point mid = contentOffset() + Point(width() / 2.0, height() / 2.0);
    applyZoom(s, mid * k - Point(width() / 2.0, height() / 2.0), animated, false);
}

void ZoomScrollView::zoomToRect(const Rect& rect, bool animated)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The smaller ratio lets the whole rectangle fit: 160 by 120 in a view of 320 by 480 gives 2,
    // not 4.
    const double want = std::min(width() / rect.width(), height() / rect.height());
    const double s = std::clamp(want, minZoom_, std::max(minZoom_, maxZoom_));
    applyZoom(s, rect.center() * s - Point(width() / 2.0, height() / 2.0), animated, true);
}

void ZoomScrollView::applyZoom(double scale, const Point& offset, bool animated, bool notifyEnd)
{
    View* v = zoomingView();
    if (!v) {
        zoom_ = scale;
        return;
    }
    zoom_ = scale;
    const Size content(baseSize_.width() * scale, baseSize_.height() * scale);
    const Point mn = minOffset();
    // Content smaller than the view would give a maximum below the minimum; it rests at the
    // minimum instead.
    const Point mx(std::max(mn.x(), content.width() + contentInset().right - width()),
                   std::max(mn.y(), content.height() + contentInset().bottom - height()));
    const Point target(std::clamp(offset.x(), mn.x(), mx.x()), std::clamp(offset.y(), mn.y(), mx.y()));
    // Growing content gets its size first, so the target offset lies inside it. An animated shrink
    // keeps the old size until the end.
    const bool growing = content.width() >= contentSize().width() && content.height() >= contentSize().height();
    if (growing || !animated)
        setContentSize(content);
    QPointer<ZoomScrollView> self(this);
    QPointer<View> zv(v);
    auto changes = [&] {
        v->setFrame(Rect(0, 0, content.width(), content.height()));
        setContentOffset(target);
    };
    auto done = [self, zv, content, scale, notifyEnd](bool) {
        if (!self)
            return;
        self->setContentSize(content);
        if (auto* d = self->zoomDelegate()) {
            d->scrollViewDidZoom(self);
            // The delegate may have destroyed the scroll view in the call before.
            if (self && notifyEnd)
                d->scrollViewDidEndZooming(self, zv, scale);
        }
    };
    if (animated) {
        animate(0.3, changes, done);
    } else {
        changes();
        done(true);
    }
}

void ZoomScrollView::wheelEvent(QWheelEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier) || !zoomingView()) {
        ScrollView::wheelEvent(e);
        return;
    }
    const double notches = e->angleDelta().y() / 120.0;
    const double s = std::clamp(zoom_ * std::pow(1.25, notches), minZoom_, std::max(minZoom_, maxZoom_));
    const Point at = e->position();
    const Point inContent = contentOffset() + at;
    // Keeps the content point under the pointer in place: offset 100, pointer at 50, zoom 1 to
    // 1.25 gives 150 * 1.25 - 50 = 137.5.
    applyZoom(s, inContent * (s / zoom_) - at, false, true);
    e->accept();
}

}  // namespace ui
