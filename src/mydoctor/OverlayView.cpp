/*
 * Draws a black outline and lets a cross flash in its centre once a second. Drawing starts the
 * timer, hiding or destroying the view stops it, and the next draw after that starts it again.
 */
#include "OverlayView.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"

#include <QPainter>
#include <QPointer>

namespace {
constexpr double kLine = 4;
constexpr double kCross = 90;
}  // namespace

OverlayView::OverlayView(const ui::Rect& frame, QWidget* parent) : ui::View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
}

OverlayView::~OverlayView() { stopTimer(); }

ui::Rect OverlayView::frameRect() const
{
    const double w = 260, h = 200;
    // In a view of 320 × 480 the rectangle runs from 30 to 290 across and from 80 to 280 down.
    return ui::Rect(width() / 2.0 - w / 2, height() / 2.0 - 60 - h / 2, w, h);
}

void OverlayView::draw(QPainter& p)
{
    const ui::Rect r = frameRect();
    QPen pen(Qt::black, kLine);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // The upright sides run 2 points past the top and bottom lines, closing the corners.
    p.drawLine(QPointF(r.left(), r.top() - 2), QPointF(r.left(), r.bottom() + 2));
    p.drawLine(QPointF(r.right(), r.top() - 2), QPointF(r.right(), r.bottom() + 2));
    p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
    p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));

    // Drawn again and again; one timer is enough.
    if (!isTicking()) {
        // The timer's callback holds a guarded pointer, which turns null if the view is destroyed.
        QPointer<OverlayView> self(this);
        timer_ = ui::Timer::scheduled(1.0, true, [self] {
            if (self)
                self->fire();
        });
    }
}

void OverlayView::hideEvent(QHideEvent* e)
{
    stopTimer();
    ui::View::hideEvent(e);
}

void OverlayView::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void OverlayView::fire()
{
    const ui::Point centre = frameRect().center();
    // Each tick adds a new cross, and the end of its fade removes it, so they do not pile up.
    auto* cross = add<ui::ImageView>(ui::Rect(centre.x() - kCross / 2, centre.y() - kCross / 2, kCross, kCross));
    cross->setImage(ui::Image::named(QStringLiteral("cross.png")));
    cross->setAlpha(1.0);
    cross->show();
    // The cross may be destroyed before its fade ends; the guarded pointer is then null and
    // nothing is removed twice.
    QPointer<ui::ImageView> fading(cross);
    ui::animate(1.0, [cross] { cross->setAlpha(0.0); },
                [fading](bool) {
                    if (fading) {
                        fading->removeFromSuperview();
                        fading->deleteLater();
                    }
                });
}
