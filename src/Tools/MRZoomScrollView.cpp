/*
 * Shows a picture that fills the window's width and zooms in on a double click. The constructor
 * sizes the view, then initImageView derives the smallest zoom from that width. A double click is
 * mapped into the picture, and handleDoubleTap zooms by 1.5 around that point.
 */
#include "MRZoomScrollView.h"

#include "ui/Window.h"

#include <QMouseEvent>

MRZoomScrollView::MRZoomScrollView(const ui::Rect& frame) : ui::ZoomScrollView(frame)
{
    setScrollDelegate(this);
    const ui::Window* w = ui::Window::key();
    // Replaces the frame passed in, and must precede initImageView, which reads width().
    setFrame(ui::Rect(0, 0, w ? w->width() : 320, w ? w->height() : ui::Window::screenHeight()));
    initImageView();
}

void MRZoomScrollView::initImageView()
{
    imageView_ = add<ui::ImageView>(ui::Rect(0, 0, 320, 462.5));
    imageView_->setUserInteractionEnabled(true);  // its double taps reach mouseDoubleClickEvent
    // A window 400 wide gives 400 / 320 = 1.25, the scale at which the picture spans it.
    const float scale = static_cast<float>(width()) / static_cast<float>(imageView_->frame().width());
    setMinimumZoomScale(scale);
    setZoomScale(scale);
}

void MRZoomScrollView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (imageView_ && e->button() == Qt::LeftButton) {
        const QPointF at = imageView_->mapFrom(this, e->position());
        if (imageView_->rect().contains(at.toPoint())) {
            e->accept();
            handleDoubleTap(at);
            return;
        }
    }
    ui::ZoomScrollView::mouseDoubleClickEvent(e);
}

void MRZoomScrollView::handleDoubleTap(const ui::Point& location)
{
    const float newScale = static_cast<float>(zoomScale()) * 1.5f;
    zoomToRect(zoomRectForScale(newScale, location), true);
}

ui::Rect MRZoomScrollView::zoomRectForScale(float scale, const ui::Point& withCenter) const
{
    // A larger scale means a smaller area to show: at scale 2 a view 320 wide shows 160.
    const double w = width() / scale, h = height() / scale;
    return ui::Rect(withCenter.x() - w / 2, withCenter.y() - h / 2, w, h);
}

void MRZoomScrollView::scrollViewDidEndZooming(ui::ScrollView*, ui::View*, double atScale)
{
    setZoomScale(atScale, false);
}
