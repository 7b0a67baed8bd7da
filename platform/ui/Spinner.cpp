/*
 * Draws an endless animation in the style chosen at construction. A timer advances frame_ and asks
 * for a repaint, and draw works out the whole picture from frame_ alone, so stopping freezes the
 * picture and starting again carries on from the same frame.
 */
#include "Spinner.h"

#include "Window.h"

#include <QPainter>
#include <cmath>

namespace ui {

Spinner::Spinner(int style, const QColor& color, QWidget* parent)
    : View(Rect(0, 0, 40, 40), parent), style_(style), color_(color)
{
    setUserInteractionEnabled(false);
    // One tick is 50 ms, which is the 0.05 that draw multiplies by; changing one without the other
    // changes the speed of the styles.
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        ++frame_;
        update();
    });
}

void Spinner::startAnimating()
{
    show();
    timer_.start();
}

void Spinner::stopAnimating()
{
    timer_.stop();
    if (hidesWhenStopped_)
        hide();
}

int Spinner::onScreenCount()
{
    Window* w = Window::key();
    if (!w)
        return 0;
    int n = 0;
    // isVisibleTo also rules out a spinner whose parent inside the window is hidden.
    for (auto* s : w->findChildren<Spinner*>())
        if (s->isVisibleTo(w) && s->isAnimating())
            ++n;
    return n;
}

void Spinner::draw(QPainter& p)
{
    // The 3 points taken off leave room for the pen, which is 3 wide and reaches 1.5 beyond the
    // path; a 40 × 40 view gives r = 17.
    const double w = width(), h = height(), r = std::min(w, h) / 2 - 3;
    const QPointF c(w / 2, h / 2);
    const double t = frame_ * 0.05;  // seconds
    p.setRenderHint(QPainter::Antialiasing);
    QColor col = color_;
    switch (style_) {
    case 0:  // twelve fading spokes
        for (int i = 0; i < 12; ++i) {
            // The opacities are spread evenly over the spokes and wrap from 1 to 0, so the pattern
            // goes round once a second.
            col.setAlphaF(std::fmod(i / 12.0 + t, 1.0));
            p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
            const double a = i * M_PI / 6;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.5, c + QPointF(std::cos(a), std::sin(a)) * r);
        }
        break;
    case 1:  // turning arc
        p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negative start
        // turns the arc clockwise.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-t * 360 * 16) % (360 * 16), 270 * 16);
        break;
    case 2:  // bouncing bars
        for (int i = 0; i < 5; ++i) {
            // Half the bar height swings between 0.2 r and r, and adding i makes neighbouring bars
            // move out of step.
            const double bh = r * (0.6 + 0.4 * std::sin(t * 8 + i));
            p.fillRect(QRectF(c.x() - r + i * r * 0.45, c.y() - bh, r * 0.3, 2 * bh), col);
        }
        break;
    case 3: {  // pulse
        const double k = std::fmod(t, 1.0);
        col.setAlphaF(1 - k);
        p.setBrush(col);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, r * k, r * k);
        break;
    }
    case 4:  // two arcs turning against each other
        p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(t * 360 * 16) % (360 * 16), 120 * 16);
        p.drawArc(QRectF(c.x() - r * 0.6, c.y() - r * 0.6, 1.2 * r, 1.2 * r), int(-t * 540 * 16) % (360 * 16), 120 * 16);
        break;
    case 5:  // three dots
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            col.setAlphaF(0.3 + 0.7 * std::fabs(std::sin(t * 4 - i * 0.6)));
            p.setBrush(col);
            p.drawEllipse(QPointF(c.x() + (i - 1) * r * 0.7, c.y()), r * 0.22, r * 0.22);
        }
        break;
    default:  // 6: dots chasing round a ring
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4 + t * 4;
            // Opacity rises from 0.2 at the first dot to 1 at the last, and the angle grows with
            // time, so the brightest dot leads.
            col.setAlphaF(0.2 + 0.8 * i / 7.0);
            p.setBrush(col);
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.8, r * 0.16, r * 0.16);
        }
        break;
    }
}

}  // namespace ui
