#pragma once

#include "Geometry.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QObject;

namespace ui {

// A picture with a scale (2 for pictures drawn for a double-density screen), so that its size
// is in points as on the phone, and optional stretch caps.
class Image {
public:
    Image() = default;
    explicit Image(QImage img, double scale = 1.0) : image_(std::move(img)), scale_(scale) {}

    // A picture shipped with the app, by its file name ("root_back.png"); a null picture when
    // there is none. Looks for name@2x first, then name; .svg sources render at the screen's
    // pixel ratio (or at svgScale times their size). Each picture is made once and kept while
    // recently used pictures fit in a few megabytes; a caller asking for one being made
    // elsewhere waits for that one only.
    static Image named(const QString& name, double svgScale = 0);
    // Makes the pictures ahead of their use, then calls done on the main thread (while its
    // context lives), so building a screen finds them ready. Pictures with text are drawn on the
    // main thread, one a turn of its run loop; the others on another thread.
    static void prepare(const QStringList& names, QObject* context = nullptr, std::function<void()> done = {},
                        double svgScale = 0);
    // The pixel ratio of the screen the window is drawn on: the scale of a named picture.
    static double screenScale();
    // How many bytes of named pictures are kept (tests); the previous limit.
    static qsizetype setNamedCacheLimit(qsizetype bytes);
    static Image fromData(const QByteArray& bytes, double scale = 1.0);
    static Image withColor(const QColor& c, Size size = Size(1, 1));

    bool isNull() const { return image_.isNull(); }
    Size size() const;  // in points
    double scale() const { return scale_; }
    const QImage& qimage() const { return image_; }

    // Stretchable: the caps (in points) stay, the middle stretches.
    Image stretchable(double top, double left, double bottom, double right) const;
    bool isStretchable() const { return capTop_ + capLeft_ + capBottom_ + capRight_ > 0; }

    QByteArray pngData() const;
    QByteArray jpegData(double quality) const;  // quality 0…1

    void draw(QPainter& p, const Rect& target) const;

private:
    QImage image_;
    double scale_ = 1.0;
    double capTop_ = 0, capLeft_ = 0, capBottom_ = 0, capRight_ = 0;
};

}  // namespace ui
