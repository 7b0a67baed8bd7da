#include "Image.h"

#include "Dispatch.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QCoreApplication>

#include <future>
#include <memory>

namespace ui {

namespace {
QImage renderSvg(const QString& path, double scale)
{
    QSvgRenderer r(path);
    if (!r.isValid())
        return {};
    QImage img((QSizeF(r.defaultSize()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    r.render(&p);
    return img;
}

Image load(const QString& name, double svgScale)
{
    const QFileInfo fi(name);
    const QString base = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix();
    const QString at2x = QStringLiteral(":/images/%1@2x.%2").arg(base, suffix);
    const QString at1x = QStringLiteral(":/images/%1.%2").arg(base, suffix);
    const QString svg = QStringLiteral(":/images/%1.svg").arg(base);
    if (QFile::exists(at2x))
        return Image(QImage(at2x), 2.0);
    if (QFile::exists(at1x))
        return Image(QImage(at1x), 1.0);
    if (QFile::exists(svg))
        return Image(renderSvg(svg, svgScale), svgScale);
    return {};
}
}  // namespace

Image Image::named(const QString& name, double svgScale)
{
    static QHash<QString, std::shared_future<Image>> cache;
    static QMutex mutex;
    const QString key = svgScale == 2.0 ? name : name + QLatin1Char('@') + QString::number(svgScale);
    std::promise<Image> promise;
    std::shared_future<Image> entry;
    {
        QMutexLocker lock(&mutex);
        if (auto it = cache.constFind(key); it != cache.constEnd()) {
            entry = *it;
        } else {
            entry = promise.get_future().share();
            cache.insert(key, entry);
            lock.unlock();
            promise.set_value(load(name, svgScale));
        }
    }
    return entry.get();
}

void Image::prepare(const QStringList& names, QObject* context, std::function<void()> done, double svgScale)
{
    QPointer<QObject> guard(context);
    auto finish = [guard, hasContext = context != nullptr, done = std::move(done)] {
        if (done && (!hasContext || guard))
            done();
    };
    // Drawing text needs the application object: the last drawing ends before it goes.
    static const bool waitsAtExit = [] {
        qAddPostRoutine([] { QThreadPool::globalInstance()->waitForDone(); });
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    // One thread, one after another: each drawing thread would keep its own font caches,
    // which costs more memory than the time it would save.
    dispatchBackground([names, finish, svgScale] {
        for (const QString& name : names)
            named(name, svgScale);
        dispatchMain(finish);
    });
}

Image Image::fromData(const QByteArray& bytes, double scale)
{
    QImage img;
    if (!img.loadFromData(bytes))
        return {};
    return Image(img, scale);
}

Image Image::withColor(const QColor& c, Size size)
{
    QImage img(std::max(1, int(size.width())), std::max(1, int(size.height())), QImage::Format_ARGB32);
    img.fill(c);
    return Image(img, 1.0);
}

Size Image::size() const
{
    if (image_.isNull())
        return Size(0, 0);
    return Size(image_.width() / scale_, image_.height() / scale_);
}

Image Image::stretchable(double top, double left, double bottom, double right) const
{
    Image copy = *this;
    copy.capTop_ = top;
    copy.capLeft_ = left;
    copy.capBottom_ = bottom;
    copy.capRight_ = right;
    return copy;
}

QByteArray Image::pngData() const
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    image_.save(&buf, "PNG");
    return out;
}

QByteArray Image::jpegData(double quality) const
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImage flat = image_.hasAlphaChannel() ? image_.convertToFormat(QImage::Format_RGB32) : image_;
    flat.save(&buf, "JPEG", std::clamp(static_cast<int>(quality * 100.0 + 0.5), 0, 100));
    return out;
}

void Image::draw(QPainter& p, const Rect& target) const
{
    if (image_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isStretchable()) {
        p.drawImage(target, image_);
        return;
    }
    // Nine slices: corners keep their size, edges stretch one way, the middle both.
    const double s = scale_;
    const double W = image_.width(), H = image_.height();
    const double sx[4] = {0, capLeft_ * s, W - capRight_ * s, W};
    const double sy[4] = {0, capTop_ * s, H - capBottom_ * s, H};
    const double dx[4] = {target.left(), target.left() + capLeft_, target.right() - capRight_, target.right()};
    const double dy[4] = {target.top(), target.top() + capTop_, target.bottom() - capBottom_, target.bottom()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const QRectF src(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            const QRectF dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                p.drawImage(dst, image_, src);
        }
}

}  // namespace ui
