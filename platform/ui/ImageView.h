#pragma once

#include "Image.h"
#include "View.h"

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
    // download cache). A later call or setImage() wins over a download still under way.
    void setImageWithURL(const QUrl& url, const Image& placeholder = Image());
    QUrl imageURL() const { return url_; }

protected:
    void draw(QPainter& p) override;

private:
    Image image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    QUrl url_;
    quint64 generation_ = 0;
};

// The download cache behind image views: memory cache by URL, one request per URL at a time,
// completion on the main thread with a null picture on failure.
namespace ImageCache {
void load(const QUrl& url, std::function<void(const Image&)> done);
Image cached(const QUrl& url);
void clear();
int pending();  // downloads under way
}  // namespace ImageCache

}  // namespace ui
