#pragma once

#include "Image.h"
#include "View.h"

#include <QSize>
#include <QUrl>

namespace ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(const Rect& frame = Rect(), QWidget* parent = nullptr);
    explicit ImageView(const Image& image, QWidget* parent = nullptr);  // sized to the picture

    Image image() const { return image_; }
    void setImage(const Image& image);
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode m);

    // Shows the placeholder, then the picture at the URL once downloaded (through the shared
    // download cache), decoded at the size this view shows it. A later call or setImage() wins
    // over a download still under way.
    void setImageWithURL(const QUrl& url, const Image& placeholder = Image());
    QUrl imageURL() const { return url_; }

protected:
    void draw(QPainter& p) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void requestURLImage();
    Image image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    QUrl url_;
    bool showsURL_ = false;  // the picture comes (or is coming) from url_
    QSize requestedBox_;
    quint64 generation_ = 0;
    // The picture scaled down to where it is drawn, made once rather than at every paint.
    QImage scaled_;
    qint64 scaledFrom_ = 0;
};

// The download cache behind image views: one request per URL at a time, the picture decoded on a
// background thread (at the size asked), completion on the main thread with a null picture on
// failure. Decoded pictures and the downloaded bytes are each kept within a byte limit, the
// least recently used going first; an evicted picture decodes again from its bytes while they
// are kept, else it is downloaded again.
namespace ImageCache {
// How to decode: the box in pixels, the view's content mode and the scale (pixels a point) of
// the picture made. An empty box (or Center) decodes at full size with scale 1.
struct Fit {
    QSize box;
    ContentMode mode = ContentMode::Center;
    double scale = 1.0;
    bool operator==(const Fit&) const = default;
};
void load(const QUrl& url, std::function<void(const Image&)> done);  // full size
void load(const QUrl& url, const Fit& fit, std::function<void(const Image&)> done);
// A picture of the URL in memory (at whatever size it was decoded), or a null one.
Image cached(const QUrl& url);
void clear();
int pending();  // downloads and decodes under way
struct Limits {
    qsizetype pictures;   // bytes of decoded pictures
    qsizetype downloads;  // bytes of downloaded files
};
Limits limits();
void setLimits(const Limits& limits);
}  // namespace ImageCache

}  // namespace ui
