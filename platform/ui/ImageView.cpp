#include "ImageView.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>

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
    ++generation_;
    image_ = image;
    update();
}

void ImageView::setContentMode(ContentMode m)
{
    mode_ = m;
    update();
}

void ImageView::setImageWithURL(const QUrl& url, const Image& placeholder)
{
    setImage(placeholder);
    url_ = url;
    const quint64 gen = generation_;
    if (!url.isValid() || url.isEmpty())
        return;
    QPointer<ImageView> self(this);
    ImageCache::load(url, [self, gen](const Image& img) {
        if (!self || self->generation_ != gen || img.isNull())
            return;
        self->image_ = img;
        self->update();
    });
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
    image_.draw(p, target);
    p.restore();
}

namespace ImageCache {
namespace {
QHash<QUrl, Image>& memory()
{
    static QHash<QUrl, Image> m;
    return m;
}
QHash<QUrl, std::vector<std::function<void(const Image&)>>>& waiting()
{
    static QHash<QUrl, std::vector<std::function<void(const Image&)>>> w;
    return w;
}
QNetworkAccessManager& manager()
{
    static auto* m = new QNetworkAccessManager();
    return *m;
}
}  // namespace

Image cached(const QUrl& url) { return memory().value(url); }

void clear() { memory().clear(); }

int pending() { return int(waiting().size()); }

void load(const QUrl& url, std::function<void(const Image&)> done)
{
    if (auto it = memory().constFind(url); it != memory().constEnd()) {
        done(*it);
        return;
    }
    auto& w = waiting()[url];
    w.push_back(std::move(done));
    if (w.size() > 1)
        return;
    QNetworkRequest req(url);
    req.setTransferTimeout(10000);
    QNetworkReply* reply = manager().get(req);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url] {
        reply->deleteLater();
        Image img;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && (status == 0 || status == 200))
            img = Image::fromData(reply->readAll());
        if (!img.isNull())
            memory().insert(url, img);
        const auto callbacks = waiting().take(url);
        for (const auto& cb : callbacks)
            cb(img);
    });
}
}  // namespace ImageCache

}  // namespace ui
