/*
 * Turns a picture while keeping its pixel size and scale.
 */
#include "InternalMethod.h"

#include <QPainter>

ui::Image imageRotatedByDegrees(const ui::Image& image, double degrees)
{
    if (image.isNull())
        return image;
    const QImage& src = image.qimage();
    QImage canvas(src.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the origin to the centre makes the rotation pivot there. A 100 by 60 picture turned
    // by 90 degrees then covers only columns 20 to 80.
    p.translate(src.width() / 2.0, src.height() / 2.0);
    p.rotate(degrees);
    p.drawImage(QPointF(-src.width() / 2.0, -src.height() / 2.0), src);
    p.end();
    return ui::Image(canvas, image.scale());
}
