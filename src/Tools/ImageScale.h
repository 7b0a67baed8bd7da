#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>

// Redraws of a picture into a new bitmap of scale 1 (thumbnails for table cells). A size with
// no area gives a null picture.
ui::Image imageScaledToSize(const ui::Image& image, const ui::Size& size);  // exactly that size, stretched
ui::Image imageScaledMiniSize(const ui::Image& image, const ui::Size& size);  // the same
ui::Image imageScaledSize(const ui::Image& image, const ui::Size& size);  // twice the width and height

// The picture at the URL, fetched while the calling thread waits (at most 10 seconds); null when
// nothing came or the bytes are no picture. Never on the main thread: there it refuses at once
// with a warning and gives a null picture, as the screens must not freeze.
ui::Image imageWithURL(const QString& url);

// The picture redrawn in one of the eight orientations of the phone (0 up, 1 down, 2 left,
// 3 right, 4–7 their mirrored forms); left and right swap width and height. Any other value
// gives a null picture.
ui::Image rotateImage(const ui::Image& image, int Type);
