#pragma once

#include "ui/Image.h"

// The picture turned clockwise by the degrees about its centre, on a canvas of its own size:
// corners that leave the canvas are cut off.
ui::Image imageRotatedByDegrees(const ui::Image& image, double degrees);
