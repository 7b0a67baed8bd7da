/*
 * Shows a short notice at the top of the key window and removes it after a while. show() records
 * the banner, adds it as an overlay, slides it down and starts its stay once the window is
 * visible; a fade and a deferred delete end it. Drawing takes its colour and icon from the style
 * number, with a plain black, iconless form for unknown styles.
 */
#include "AlertBanner.h"

#include "Animation.h"
#include "Recorder.h"
#include "Window.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {
// The banner's own colours; the notice colours of the app live with the app.
const QColor kStyleColors[3] = {QColor::fromRgbF(0.986f, 0.f, 0.027f), QColor::fromRgbF(0.082f, 0.621f, 0.01f),
                                QColor::fromRgbF(0.01f, 0.235f, 0.998f)};
}  // namespace

AlertBanner::AlertBanner(int style, const QString& title, const QString& message)
    : View(Rect(0, 64, 320, 60)), style_(style), title_(title), message_(message)
{
    setUserInteractionEnabled(false);
    setBackgroundColor(QColor(250, 250, 250, 240));
}

QColor AlertBanner::colorForStyle(int style)
{
    // The range check guards the three-entry table; draw() tests the invalid colour and uses black
    // instead.
    return style >= 0 && style <= 2 ? kStyleColors[style] : QColor();
}

Image AlertBanner::iconForStyle(int style)
{
    if (style < 0 || style > 2)
        return {};
    // The picture is 74 pixels wide for a scale of 2, so 37 points. The ring spans 5 to 69 and its
    // pen adds 3 on each side, which keeps it within 2 to 72.
    QImage img(74, 74, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 5, 64, 64));
    switch (style) {
    case Error:
        p.drawLine(QPointF(25, 25), QPointF(49, 49));
        p.drawLine(QPointF(49, 25), QPointF(25, 49));
        break;
    case Success:
        p.drawPolyline(QPolygonF({QPointF(22, 38), QPointF(33, 49), QPointF(53, 27)}));
        break;
    // Only Info can arrive here, as other values were turned away at the top.
    default:
        p.drawLine(QPointF(37, 33), QPointF(37, 53));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(37, 22), 2.5, 2.5);
        break;
    }
    return Image(img, 2.0);
}

AlertBanner* AlertBanner::show(int style, const QString& title, const QString& message)
{
    // Recorded before the window is looked up, so a banner counts as shown even when there is no
    // window to hold it.
    if (auto* r = Recorder::active())
        r->banners.push_back(ShownBanner{style, title, message});
    auto* b = new AlertBanner(style, title, message);
    Window* w = Window::key();
    if (!w) {
        b->deleteLater();
        return nullptr;
    }
    w->addOverlay(b);
    // The starting place is set before the animation block opens, so the block has a distance to
    // cover: from y 4 to y 64 in 0.3 seconds.
    b->setFrame(Rect(0, 4, 320, 60));
    animate(0.3, [b] { b->setFrame(Rect(0, 64, 320, 60)); });
    QPointer<AlertBanner> self(b);
    // Its stay is counted from when the window shows, so none goes unseen.
    w->whenVisible(b, [self] {
        // The stay is 2.3 seconds and the fade 0.3, so the banner goes about 2.6 seconds after it
        // becomes visible. The guarded pointer is tested in the later steps because the banner may
        // be destroyed in the meantime.
        QTimer::singleShot(2300, self, [self] {
            animate(0.3, [self] { if (self) self->setAlpha(0); }, [self](bool) {
                if (self)
                    self->deleteLater();
            });
        });
    });
    return b;
}

void AlertBanner::draw(QPainter& p)
{
    const QColor c = colorForStyle(style_);
    const Image icon = iconForStyle(style_);
    double x = 12;
    if (!icon.isNull()) {
        QImage tinted = icon.qimage();
        QPainter tp(&tinted);
        // SourceIn keeps the icon's transparency and replaces its white with the style's colour,
        // so one drawing serves all styles.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), c);
        tp.end();
        Image(tinted, 2.0).draw(p, Rect(12, 14, 32, 32));
        // The text starts after the icon: 12 of margin, 32 of icon and a gap of 10 make 54. At a
        // width of 320 that leaves 320 - 54 - 10 = 256 for each text line.
        x = 54;
    }
    p.setPen(c.isValid() ? c : QColor(Qt::black));
    p.setFont(boldSystemFont(15));
    p.drawText(QRectF(x, 8, width() - x - 10, 22), Qt::AlignLeft | Qt::AlignVCenter, title_);
    p.setFont(systemFont(13));
    p.drawText(QRectF(x, 30, width() - x - 10, 22), Qt::AlignLeft | Qt::AlignVCenter, message_);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

}  // namespace ui
