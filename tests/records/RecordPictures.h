#pragma once

#include "ui/Image.h"

#include <QImage>
#include <QRandomGenerator>

namespace testsupport {

// A picture whose PNG is well over 3000 bytes: noise does not compress.
inline ui::Image photo()
{
    QImage image(200, 150, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, int(noise.bounded(256))));
    return ui::Image(image);
}

}  // namespace testsupport
