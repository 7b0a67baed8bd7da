#pragma once

#include "View.h"

namespace ui {

// Five stars side by side; the gold layer is clipped to `fillWidth` points from the left, so a
// fractional score shows a part of a star. Read-only unless made editable, when a tap sets the
// number of whole stars up to the tapped one.
class StarRatingView : public View {
    Q_OBJECT
public:
    explicit StarRatingView(const Rect& frame = Rect(), QWidget* parent = nullptr);

    double fillWidth() const { return fill_; }
    void setFillWidth(double points);
    // The fill for a score of stars, each star as wide as the view is high.
    void setScore(double stars);
    double score() const;

    void setEditable(bool on) { editable_ = on; }
    void setOnChange(std::function<void(int stars)> f) { onChange_ = std::move(f); }
    void tapAt(double x);  // as a tap at x points from the left

protected:
    void draw(QPainter& p) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double fill_ = 0;
    bool editable_ = false;
    std::function<void(int)> onChange_;
};

}  // namespace ui
