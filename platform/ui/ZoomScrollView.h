#pragma once

#include "ScrollView.h"

#include <QPointer>

namespace ui {

// What a zooming scroll view asks of its delegate, beside the scroll callbacks.
class ZoomScrollViewDelegate : public ScrollViewDelegate {
public:
    virtual View* viewForZoomingInScrollView(ScrollView*) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView*) {}
    virtual void scrollViewDidEndZooming(ScrollView*, View* /*withView*/, double /*atScale*/) {}
};

// A scroll view that zooms the view its delegate names: the zoomed view is resized by the zoom
// scale and the content size follows it. Zoom scales stay within the minimum and maximum (both
// 1 until set, as on the phone). Ctrl with the wheel zooms about the pointer.
class ZoomScrollView : public ScrollView {
    Q_OBJECT
public:
    explicit ZoomScrollView(const Rect& frame = Rect(), QWidget* parent = nullptr);

    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }
    double zoomScale() const { return zoom_; }
    void setZoomScale(double scale, bool animated = false);  // the delegate hears no end of zooming
    // Zooms so that the rectangle (in the zoomed view's own, unscaled coordinates) fills the view.
    void zoomToRect(const Rect& rect, bool animated);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    ZoomScrollViewDelegate* zoomDelegate() const;
    View* zoomingView();
    void applyZoom(double scale, const Point& offset, bool animated, bool notifyEnd);

    double minZoom_ = 1, maxZoom_ = 1, zoom_ = 1;
    Size baseSize_;  // the zoomed view's size at scale 1
    QPointer<View> zoomed_;
};

}  // namespace ui
