/*
 * Produces new bitmaps from existing pictures and fetches pictures over the network. The scaling
 * functions differ only in the size they pass to redraw, which paints the source into a
 * transparent bitmap. rotateImage paints in the same way but through a matrix chosen by the
 * orientation. imageWithURL makes an asynchronous request look synchronous by running an event
 * loop of its own on the calling thread.
 */
#include "ImageScale.h"

#include "ui/Dispatch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <QUrl>
#include <cmath>

namespace {

ui::Image redraw(const ui::Image& image, double width, double height)
{
    // A fraction of a pixel is rounded up: a width of 10.2 gives a bitmap of 11 columns with the
    // picture drawn over 10.2 of them. A null source still gives a transparent bitmap of the size
    // asked for.
    const int w = static_cast<int>(std::ceil(width)), h = static_cast<int>(std::ceil(height));
    if (w <= 0 || h <= 0)
        return {};
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, width, height), image.qimage());
    }
    return ui::Image(out, 1.0);
}

}  // namespace

ui::Image imageScaledToSize(const ui::Image& image, const ui::Size& size)
{
    return redraw(image, size.width(), size.height());
}

ui::Image imageScaledMiniSize(const ui::Image& image, const ui::Size& size) { return imageScaledToSize(image, size); }

ui::Image imageScaledSize(const ui::Image& image, const ui::Size& size)
{
    // The doubling is in pixels and the result keeps scale 1, so a size of 40 by 30 gives 80 by
    // 60.
    return redraw(image, size.width() * 2, size.height() * 2);
}

ui::Image imageWithURL(const QString& url)
{
    if (ui::isMainThread()) {
        qWarning("imageWithURL: refused on the main thread; fetch pictures from a background queue");
        return {};
    }
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // This timeout restarts whenever bytes arrive, so a slow but steady server would not trip it;
    // the single shot of 11 seconds below bounds the whole wait.
    request.setTransferTimeout(10000);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(11000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    ui::Image result;
    // When the single shot ended the loop, the reply is still unfinished and the result stays
    // null.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        result = ui::Image::fromData(reply->readAll());
    // Stops a transfer that is still running; on a finished reply it has no effect. The manager is
    // the reply's parent and is destroyed on return.
    reply->abort();
    reply->deleteLater();
    return result;
}

ui::Image rotateImage(const ui::Image& image, int Type)
{
    if (Type < 0 || Type > 7) {
        qWarning("rotateImage: Invalid image orientation %d", Type);
        return {};
    }
    if (image.isNull())
        return {};
    const QImage& src = image.qimage();
    const double w = src.width(), h = src.height();
    // These four exchange u and v, so the bitmap's sides must be exchanged too. For type 3 a 4 by
    // 2 picture needs a 2 by 4 bitmap: its top-left (0, 0) lands at (2, 0), the top-right. The
    // offsets in w and h bring negative coordinates back into the bitmap.
    const bool sideways = Type == 2 || Type == 3 || Type == 6 || Type == 7;
    // Where pixel (u, v) of the picture lands: x = m11 u + m21 v + dx, y = m12 u + m22 v + dy.
    QTransform t;
    switch (Type) {
    case 0: t = QTransform(1, 0, 0, 1, 0, 0); break;    // (u, v)
    case 1: t = QTransform(-1, 0, 0, -1, w, h); break;  // (w − u, h − v)
    case 2: t = QTransform(0, -1, 1, 0, 0, w); break;   // (v, w − u)
    case 3: t = QTransform(0, 1, -1, 0, h, 0); break;   // (h − v, u)
    case 4: t = QTransform(-1, 0, 0, 1, w, 0); break;   // (w − u, v)
    case 5: t = QTransform(1, 0, 0, -1, 0, h); break;   // (u, h − v)
    case 6: t = QTransform(0, -1, -1, 0, h, w); break;  // (h − v, w − u)
    case 7: t = QTransform(0, 1, 1, 0, 0, 0); break;    // (v, u)
    }
    QImage out(sideways ? src.height() : src.width(), sideways ? src.width() : src.height(),
               QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setTransform(t);
    p.drawImage(QPointF(0, 0), src);
    // Painting must be over before the bitmap is handed on.
    p.end();
    return ui::Image(out, 1.0);
}
