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
#include <QGuiApplication>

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

struct Source {
    QString path;
    double scale = 0;  // 0: an SVG drawn at the scale asked for
};

Source source(const QString& name)
{
    const QFileInfo fi(name);
    const QString base = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix();
    const QString at2x = QStringLiteral(":/images/%1@2x.%2").arg(base, suffix);
    const QString at1x = QStringLiteral(":/images/%1.%2").arg(base, suffix);
    const QString svg = QStringLiteral(":/images/%1.svg").arg(base);
    if (QFile::exists(at2x))
        return {at2x, 2.0};
    if (QFile::exists(at1x))
        return {at1x, 1.0};
    if (QFile::exists(svg))
        return {svg, 0};
    return {};
}

Image load(const QString& name, double svgScale)
{
    const Source from = source(name);
    if (from.path.isEmpty())
        return {};
    if (from.scale > 0)
        return Image(QImage(from.path), from.scale);
    return Image(renderSvg(from.path, svgScale), svgScale);
}

// An SVG with a text element: drawing it opens a font.
bool drawsText(const QString& name)
{
    const Source from = source(name);
    if (from.path.isEmpty() || from.scale > 0)
        return false;
    QFile f(from.path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("<text");
}

// One picture a turn of the main thread's run loop, so it keeps answering meanwhile.
void drawInTurns(QStringList names, double svgScale, std::function<void()> done)
{
    dispatchMain([names = std::move(names), svgScale, done = std::move(done)]() mutable {
        if (names.isEmpty()) {
            done();
            return;
        }
        Image::named(names.takeFirst(), svgScale);
        drawInTurns(std::move(names), svgScale, std::move(done));
    });
}
}  // namespace

namespace {
// Named pictures by name and scale. A picture being made holds its place (no size yet); made
// ones are dropped least recently used first once they take more than the limit, so screens
// seen long ago do not keep theirs.
struct NamedCache {
    struct Entry {
        std::shared_future<Image> picture;
        qsizetype bytes = -1;  // -1 while it is being made
        quint64 used = 0;
    };
    QMutex mutex;
    QHash<QString, Entry> entries;
    qsizetype bytes = 0;
    qsizetype limit = 8 * 1024 * 1024;
    quint64 clock = 0;

    void prune()
    {
        while (bytes > limit) {
            auto oldest = entries.end();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->bytes >= 0 && (oldest == entries.end() || it->used < oldest->used))
                    oldest = it;
            if (oldest == entries.end())
                return;
            bytes -= oldest->bytes;
            entries.erase(oldest);
        }
    }
};

NamedCache& namedCache()
{
    static NamedCache cache;
    return cache;
}
}  // namespace

double Image::screenScale()
{
    // Read once: pictures made at one ratio and looked up at another would be made twice.
    static const double ratio = [] {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        return app ? std::max(1.0, app->devicePixelRatio()) : 2.0;
    }();
    return ratio;
}

qsizetype Image::setNamedCacheLimit(qsizetype bytes)
{
    NamedCache& cache = namedCache();
    QMutexLocker lock(&cache.mutex);
    const qsizetype before = cache.limit;
    cache.limit = bytes;
    cache.prune();
    return before;
}

Image Image::named(const QString& name, double svgScale)
{
    if (svgScale <= 0)
        svgScale = screenScale();
    NamedCache& cache = namedCache();
    const QString key = name + QLatin1Char('@') + QString::number(svgScale);
    std::promise<Image> promise;
    std::shared_future<Image> entry;
    {
        QMutexLocker lock(&cache.mutex);
        if (auto it = cache.entries.find(key); it != cache.entries.end()) {
            it->used = ++cache.clock;
            entry = it->picture;
        } else {
            entry = promise.get_future().share();
            cache.entries.insert(key, NamedCache::Entry{entry, -1, ++cache.clock});
            lock.unlock();
            Image made = load(name, svgScale);
            const qsizetype bytes = made.qimage().sizeInBytes();
            promise.set_value(std::move(made));
            lock.relock();
            if (auto mine = cache.entries.find(key); mine != cache.entries.end() && mine->bytes < 0) {
                mine->bytes = bytes;
                cache.bytes += bytes;
                cache.prune();
            }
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
    if (svgScale <= 0)
        svgScale = screenScale();
    // FreeType keeps its faces per thread: a picture with text drawn on another thread would map
    // the Chinese font a second time, beside the main thread's for the screens' own texts. Those
    // are drawn on the main thread; the rest on one pool thread, one after another.
    QStringList withText, plain;
    for (const QString& name : names)
        (drawsText(name) ? withText : plain) << name;
    auto partsLeft = std::make_shared<int>(plain.isEmpty() ? 1 : 2);
    auto partDone = [partsLeft, finish] {
        if (--*partsLeft == 0)
            finish();
    };
    if (!plain.isEmpty())
        dispatchBackground([plain, partDone, svgScale] {
            for (const QString& name : plain)
                named(name, svgScale);
            dispatchMain(partDone);
        });
    drawInTurns(withText, svgScale, partDone);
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
