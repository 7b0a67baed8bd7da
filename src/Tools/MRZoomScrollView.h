#pragma once

#include "ui/ImageView.h"
#include "ui/ZoomScrollView.h"

// A full-screen picture that zooms in by half again on a double tap, about the tapped point.
class MRZoomScrollView : public ui::ZoomScrollView, public ui::ZoomScrollViewDelegate {
    Q_OBJECT
public:
    explicit MRZoomScrollView(const ui::Rect& frame = ui::Rect());

    ui::ImageView* imageView() const { return imageView_; }
    void setImageView(ui::ImageView* v) { imageView_ = v; }

    void initImageView();
    // The tap's place in the picture view.
    void handleDoubleTap(const ui::Point& location);
    ui::Rect zoomRectForScale(float scale, const ui::Point& withCenter) const;

    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return imageView_; }
    void scrollViewDidEndZooming(ui::ScrollView*, ui::View* withView, double atScale) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    ui::ImageView* imageView_ = nullptr;
};
