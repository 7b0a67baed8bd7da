/*
 * Draws a picture in a view under a content mode, and loads pictures by URL through two caches,
 * one of decoded pictures and one of downloaded bytes. A load tries the decoded pictures, then the
 * bytes, then the network; callers wanting the same download or the same decode join a waiting
 * list and share its result. Decoding runs in the background and hands its result back through
 * dispatchMain. The caches and lists have no lock, so they must be used from the main thread. The
 * view numbers its requests, so an answer overtaken by a newer call is dropped.
 */
#include "ImageView.h"

#include "Dispatch.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace ui {

ImageView::ImageView(const Rect& frame, QWidget* parent) : View(frame, parent)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image, QWidget* parent) : View(Rect(QPointF(0, 0), image.size()), parent)
{
    setUserInteractionEnabled(false);
    image_ = image;
}

void ImageView::setImage(const Image& image)
{
    // A callback of an earlier load compares its own number with this one, so a late download
    // cannot replace the picture set here.
    ++generation_;
    showsURL_ = false;
    image_ = image;
    update();
}

void ImageView::setContentMode(ContentMode m)
{
    mode_ = m;
    // The mode is part of what is decoded, so a picture from a URL is asked for again; the old one
    // stays on show until the new one arrives.
    if (showsURL_)
        requestURLImage();
    update();
}

void ImageView::setImageWithURL(const QUrl& url, const Image& placeholder)
{
    // This also clears showsURL_, so an empty or invalid URL leaves the placeholder and later
    // resizes request nothing.
    setImage(placeholder);
    url_ = url;
    if (!url.isValid() || url.isEmpty())
        return;
    showsURL_ = true;
    requestURLImage();
}

void ImageView::requestURLImage()
{
    const double ratio = devicePixelRatioF();
    ImageCache::Fit fit;
    // The box is in pixels: 50x40 points at ratio 2 ask for 100x80. A view without area, or
    // Center, keeps the default fit and so decodes at full size.
    if (mode_ != ContentMode::Center && width() > 0 && height() > 0)
        fit = ImageCache::Fit{QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio))), mode_, ratio};
    requestedBox_ = fit.box;
    // Taken before load(), which calls back at once when the picture is already in memory.
    const quint64 gen = ++generation_;
    QPointer<ImageView> self(this);
    ImageCache::load(url_, fit, [self, gen](const Image& img) {
        // The view may be gone by now, or have moved on to another picture. A null picture means
        // failure and leaves the placeholder up.
        if (!self || self->generation_ != gen || img.isNull())
            return;
        // Not through setImage(), which would clear showsURL_ and stop later resizes from asking
        // for a better size.
        self->image_ = img;
        self->update();
    });
}

void ImageView::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    if (!showsURL_)
        return;
    const double ratio = devicePixelRatioF();
    const QSize box(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (box != requestedBox_)
        requestURLImage();
}

void ImageView::draw(QPainter& p)
{
    if (image_.isNull())
        return;
    const Size s = image_.size();
    QRectF target(rect());
    switch (mode_) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A 200x100 picture in a 100x100 view: fit takes k = 0.5 and draws 100x50 at y = 25; fill
        // takes k = 1 and draws 200x100 at x = -50, the overhang being clipped below.
        const double k = mode_ == ContentMode::ScaleAspectFit ? std::min(width() / s.width(), height() / s.height())
                                                              : std::max(width() / s.width(), height() / s.height());
        const Size d(s.width() * k, s.height() * k);
        target = QRectF((width() - d.width()) / 2, (height() - d.height()) / 2, d.width(), d.height());
        break;
    }
    case ContentMode::Center:
        target = QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
        break;
    }
    p.save();
    p.setClipRect(rect());
    const QImage& source = image_.qimage();
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize shown(int(std::lround(target.width() * ratio)), int(std::lround(target.height() * ratio)));
    // Only a plain picture that shrinks, or keeps its size, on both sides goes through the smooth
    // scaled copy. The cache key changes with the pixels, so a new picture or a new target size
    // makes a new copy.
    if (!image_.isStretchable() && !shown.isEmpty() && shown != source.size() && shown.width() <= source.width() &&
        shown.height() <= source.height()) {
        if (scaledFrom_ != source.cacheKey() || scaled_.size() != shown) {
            scaled_ = source.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaledFrom_ = source.cacheKey();
        }
        p.drawImage(target, scaled_);
    } else {
        // Frees the copy. Its size then matches no target that takes the branch above, so
        // scaledFrom_ can stay as it is.
        scaled_ = QImage();
        image_.draw(p, target);
    }
    p.restore();
}

namespace ImageCache {
namespace {

struct Waiting {
    Fit fit;
    std::function<void(const Image&)> done;
};

// The caches count their cost in bytes. An entry in downloading or decoding exists just while that
// work is under way, and its presence tells later callers to wait instead of starting again.
struct State {
    QCache<QString, Image> pictures{24 * 1024 * 1024};
    QCache<QUrl, QByteArray> downloads{4 * 1024 * 1024};
    QHash<QUrl, std::vector<Waiting>> downloading;
    QHash<QString, std::vector<std::function<void(const Image&)>>> decoding;
};

State& state()
{
    static State s;
    return s;
}

QNetworkAccessManager& manager()
{
    static auto* m = new QNetworkAccessManager();
    return *m;
}

QString keyOf(const QUrl& url, const Fit& fit)
{
    // A newline cannot occur in an encoded URL, so it marks where the URL ends, which cached()
    // relies on. The default fit gives "-1x-1 3 1" after it.
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('\n') + QString::number(fit.box.width()) + QLatin1Char('x') +
           QString::number(fit.box.height()) + QLatin1Char(' ') + QString::number(int(fit.mode)) + QLatin1Char(' ') +
           QString::number(fit.scale);
}

qsizetype costOf(const Image& img) { return std::max<qsizetype>(1, img.qimage().sizeInBytes()); }

// Decoded straight at the size asked where the format allows (JPEG), so a camera picture shown
// as a thumbnail never lives at full size.
Image decode(const QByteArray& bytes, const Fit& fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    // The reader may not know the size before decoding; the picture is then read whole, with scale
    // 1.
    const bool atFullSize = fit.box.isEmpty() || fit.mode == ContentMode::Center || !full.isValid() || full.isEmpty();
    double scale = 1.0;
    if (!atFullSize) {
        // ScaleToFill takes the box as it is. For a 4000x2000 picture and a 200x200 box, fit
        // decodes to 200x100 and fill to 400x200.
        QSize out = fit.box;
        if (fit.mode == ContentMode::ScaleAspectFit)
            out = full.scaled(fit.box, Qt::KeepAspectRatio);
        else if (fit.mode == ContentMode::ScaleAspectFill)
            out = full.scaled(fit.box, Qt::KeepAspectRatioByExpanding);
        // A very flat picture can round down to nothing: 4000x10 fitted in 100x100 gives height 0,
        // raised here to 1.
        reader.setScaledSize(out.expandedTo(QSize(1, 1)));
        scale = fit.scale;
    }
    QImage img;
    if (!reader.read(&img))
        return {};
    return Image(img, scale);
}

void deliver(const QString& key, const Image& img)
{
    State& s = state();
    if (!img.isNull())
        s.pictures.insert(key, new Image(img), costOf(img));
    // The list is removed before the callbacks run, so one that loads the same picture again does
    // not join a finished decode. They get img itself, as the cache may refuse a picture above its
    // limit.
    const auto callbacks = s.decoding.take(key);
    for (const auto& cb : callbacks)
        cb(img);
}

void decodeFrom(const QUrl& url, const QByteArray& bytes, const Fit& fit, std::function<void(const Image&)> done)
{
    State& s = state();
    const QString key = keyOf(url, fit);
    if (Image* img = s.pictures.object(key)) {
        done(*img);
        return;
    }
    auto& waiting = s.decoding[key];
    waiting.push_back(std::move(done));
    // The first caller starts the decode; the others are served by deliver().
    if (waiting.size() > 1)
        return;
    // A decode may still run when the application goes: the pool is waited for first.
    static const bool waitsAtExit = [] {
        qAddPostRoutine([] { QThreadPool::globalInstance()->waitForDone(); });
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    // The bytes are captured by value, since the cache may evict its copy while the decode runs.
    dispatchBackground([url, key, bytes, fit] {
        Image img = decode(bytes, fit);
        dispatchMain([url, key, img] {
            // Bytes that make no picture are not kept: a later load asks the server again.
            if (img.isNull())
                state().downloads.remove(url);
            deliver(key, img);
        });
    });
}

}  // namespace

Image cached(const QUrl& url)
{
    // Matches any fit of the URL. With several sizes in memory, which one is returned is not
    // defined.
    const QString prefix = url.toString(QUrl::FullyEncoded) + QLatin1Char('\n');
    State& s = state();
    for (const QString& key : s.pictures.keys())
        if (key.startsWith(prefix))
            return *s.pictures.object(key);
    return {};
}

void clear()
{
    // Work under way is not cancelled: it still reaches its callers and fills the caches again.
    state().pictures.clear();
    state().downloads.clear();
}

int pending() { return int(state().downloading.size() + state().decoding.size()); }

Limits limits() { return Limits{state().pictures.maxCost(), state().downloads.maxCost()}; }

void setLimits(const Limits& limits)
{
    state().pictures.setMaxCost(limits.pictures);
    state().downloads.setMaxCost(limits.downloads);
}

void load(const QUrl& url, std::function<void(const Image&)> done) { load(url, Fit{}, std::move(done)); }

void load(const QUrl& url, const Fit& fit, std::function<void(const Image&)> done)
{
    State& s = state();
    // On a hit, done runs before load() returns.
    if (Image* img = s.pictures.object(keyOf(url, fit))) {
        done(*img);
        return;
    }
    if (const QByteArray* bytes = s.downloads.object(url)) {
        decodeFrom(url, *bytes, fit, std::move(done));
        return;
    }
    // Callers with different fits share one download; each fit is decoded separately afterwards.
    auto& w = s.downloading[url];
    w.push_back(Waiting{fit, std::move(done)});
    if (w.size() > 1)
        return;
    QNetworkRequest req(url);
    req.setTransferTimeout(10000);
    QNetworkReply* reply = manager().get(req);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url] {
        reply->deleteLater();
        QByteArray bytes;
        // Replies without an HTTP status, such as those for local files, read as 0 here.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && (status == 0 || status == 200))
            bytes = reply->readAll();
        // Taken out first, so a callback that retries after a failure starts a new request.
        const auto waiting = state().downloading.take(url);
        if (bytes.isEmpty()) {
            for (const auto& w : waiting)
                w.done(Image());
            return;
        }
        state().downloads.insert(url, new QByteArray(bytes), std::max<qsizetype>(1, bytes.size()));
        // Decodes from the local bytes, because a file larger than the cache limit is not kept by
        // the insert above.
        for (const auto& w : waiting)
            decodeFrom(url, bytes, w.fit, w.done);
    });
}

}  // namespace ImageCache

}  // namespace ui
