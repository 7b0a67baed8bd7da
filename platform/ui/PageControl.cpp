/*
 * Draws a centred row of page dots and keeps the current index inside the page count. The setters
 * store a value and ask for a repaint; draw() works out spacing and dot size from the frame each
 * time, so no layout is kept between paints.
 */
#include "PageControl.h"

#include <QPainter>
#include <algorithm>

namespace ui {

namespace {
constexpr double kDot = 7;
constexpr double kGap = 9;
}  // namespace

PageControl::PageControl(const Rect& frame, QWidget* parent) : Control(frame, parent)
{
    setUserInteractionEnabled(false);
}

void PageControl::setNumberOfPages(int n)
{
    pages_ = std::max(0, n);
    // Clamps the old index to the new count: page 4 of 5 becomes page 1 when 2 pages remain.
    setCurrentPage(current_);
    update();
}

void PageControl::setCurrentPage(int page)
{
    current_ = pages_ > 0 ? std::clamp(page, 0, pages_ - 1) : 0;
    update();
}

void PageControl::setHidesForSinglePage(bool on)
{
    hidesForSingle_ = on;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor& c)
{
    tint_ = c;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& c)
{
    currentTint_ = c;
    update();
}

Size PageControl::sizeForNumberOfPages(int n)
{
    return Size(n > 0 ? n * kDot + (n - 1) * kGap : 0, kDot + 2 * kGap);
}

void PageControl::draw(QPainter& p)
{
    if (pages_ <= 0 || (hidesForSingle_ && pages_ == 1))
        return;
    const double need = sizeForNumberOfPages(pages_).width();
    // Ten dots need 151 points; in a 100-point frame the step becomes (100 - 7) / 9 = 10.33. Below
    // a step of 7 the dots shrink too, so they never overlap.
    const double step = pages_ > 1 && need > width() ? std::max(1.0, (width() - kDot) / (pages_ - 1)) : kDot + kGap;
    const double dot = std::min(kDot, step);
    const double total = dot + step * (pages_ - 1);
    const double x0 = (width() - total) / 2, y = (height() - dot) / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i) {
        p.setBrush(i == current_ ? currentTint_ : tint_);
        p.drawEllipse(QRectF(x0 + i * step, y, dot, dot));
    }
}

}  // namespace ui
