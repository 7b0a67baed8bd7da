#pragma once

#include "support/Screens.h"

#include "ui/Image.h"
#include "ui/NavigationController.h"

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

// The screen on top of the stack once it is a T, or none when it does not become one.
template <typename T>
T* topOf(ui::NavigationController& nav)
{
    T* top = nullptr;
    waitUntil([&] { return (top = dynamic_cast<T*>(nav.topViewController().get())) != nullptr; });
    return top;
}

}  // namespace testsupport
