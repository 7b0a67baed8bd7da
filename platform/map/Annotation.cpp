/*
 * Keeps the picture, offset, selection and callout accessory of a view standing on the map.
 * Changes that affect its position are passed to the parent MapView through place(), and taps and
 * selection go through the map too; without such a parent only the view's own state changes. The
 * pin variant draws itself when it has no picture, from images cached across all pins.
 */
#include "Annotation.h"

#include "MapView.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace map {

AnnotationView::AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier)
    : ui::View(ui::Rect(0, 0, 24, 24)), annotation_(std::move(annotation)), reuse_(reuseIdentifier)
{
}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setAnnotation(AnnotationPtr a)
{
    annotation_ = std::move(a);
    if (MapView* m = mapView())
        m->place(this);
}

void AnnotationView::setImage(const ui::Image& image)
{
    image_ = image;
    if (!image.isNull()) {
        const ui::Size s = image.size();
        // Resizing keeps the top left corner and so moves the centre, which is why place() has to
        // follow. A null image leaves the old size.
        setFrame(ui::Rect(frame().topLeft(), s));
    }
    if (MapView* m = mapView())
        m->place(this);
    update();
}

void AnnotationView::setCenterOffset(const ui::Point& p)
{
    offset_ = p;
    if (MapView* m = mapView())
        m->place(this);
}

void AnnotationView::setSelected(bool on, bool animated)
{
    MapView* m = mapView();
    // When the map shows this view for its annotation, the request goes to the map and selected_
    // is not touched here. Otherwise only the flag changes.
    if (m && annotation_ && m->viewForAnnotation(annotation_) == this) {
        if (on)
            m->selectAnnotation(annotation_, animated);
        else
            m->deselectAnnotation(annotation_, animated);
        return;
    }
    selected_ = on;
}

void AnnotationView::setRightCalloutAccessoryView(ui::View* v)
{
    // Deleted later rather than at once, so an accessory can be replaced from its own event
    // handler. Passing the same view again keeps it.
    if (accessory_ && accessory_ != v)
        accessory_->deleteLater();
    accessory_ = v;
    if (v) {
        v->setParent(this);
        v->hide();
    }
}

MapView* AnnotationView::mapView() const { return qobject_cast<MapView*>(parentWidget()); }

void AnnotationView::draw(QPainter& p)
{
    if (!image_.isNull())
        image_.draw(p, bounds());
}

void AnnotationView::mousePressEvent(QMouseEvent* e)
{
    // Accepting the left press makes Qt send the matching release here; other buttons pass on to
    // the parent.
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        e->ignore();
}

void AnnotationView::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the view cancels the tap.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    e->accept();
    if (MapView* m = mapView())
        m->annotationViewTapped(this);
}

PinAnnotationView::PinAnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier)
    : AnnotationView(std::move(annotation), reuseIdentifier)
{
    setFrame(ui::Rect(0, 0, 24, 36));
    // The frame is 36 high, so its bottom edge lies 18 below the centre; raising the centre by 18
    // brings that edge to the coordinate.
    setCenterOffset(ui::Point(0, -18));  // the tip on the coordinate
}

void PinAnnotationView::setPinColor(PinColor c)
{
    color_ = c;
    update();
}

void PinAnnotationView::draw(QPainter& p)
{
    if (!image().isNull()) {
        AnnotationView::draw(p);
        return;
    }
    // Drawn once per colour and size; a map pans with many pins.
    static QHash<QString, QImage> drawn;
    // A red pin of the default size has the key "0/24x36".
    const QString key = QStringLiteral("%1/%2x%3").arg(int(color_)).arg(width()).arg(height());
    auto it = drawn.find(key);
    if (it == drawn.end()) {
        const QColor head = color_ == PinColor::Purple ? QColor(142, 68, 173)
                            : color_ == PinColor::Green ? QColor(58, 166, 85)
                                                        : QColor(224, 64, 58);
        const double w = width(), h = height();
        // Twice the pixels at a device pixel ratio of 2, so the drawing below still uses view
        // units: 24x36 becomes 48x72 pixels.
        QImage img(int(w * 2), int(h * 2), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setPen(QPen(QColor(60, 60, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
        ip.drawLine(QPointF(w / 2, h * 0.45), QPointF(w / 2, h - 1));
        const double r = w * 0.36;
        ip.setPen(QPen(head.darker(140), 1));
        QRadialGradient g(QPointF(w / 2 - r / 3, r + 1 - r / 3), r * 1.4);
        g.setColorAt(0, head.lighter(160));
        g.setColorAt(1, head);
        ip.setBrush(g);
        // For a 24x36 pin the radius is 8.64 and the head spans y from 2 to 19.28, covering the
        // top of the needle, which starts at 16.2.
        ip.drawEllipse(QPointF(w / 2, r + 2), r, r);
        ip.end();
        it = drawn.insert(key, img);
    }
    p.drawImage(QRectF(0, 0, width(), height()), *it);
}

}  // namespace map
