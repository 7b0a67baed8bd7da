#pragma once

#include "Control.h"

namespace ui {

// The page dots under a paged strip: one dot a page, the current one highlighted. Dots that
// would not fit the frame at their usual spacing move closer together.
class PageControl : public Control {
    Q_OBJECT
public:
    explicit PageControl(const Rect& frame = Rect(), QWidget* parent = nullptr);

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);  // kept within 0 … numberOfPages − 1
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool on);
    void setPageIndicatorTintColor(const QColor& c);
    void setCurrentPageIndicatorTintColor(const QColor& c);

    // The size the dots of that many pages need at the usual spacing.
    static Size sizeForNumberOfPages(int n);

protected:
    void draw(QPainter& p) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSingle_ = false;
    QColor tint_ = QColor(255, 255, 255, 90);
    QColor currentTint_ = Qt::white;
};

}  // namespace ui
