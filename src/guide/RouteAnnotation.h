#pragma once

#include "map/Annotation.h"

#include <cstdint>

// A node of a drawn route: start, end, a step of the trip or a driving way point.
class RouteAnnotation : public map::PointAnnotation {
public:
    enum Type : std::int32_t { Start = 0, End = 1, TransitStep = 3, Step = 4, WayPoint = 5 };
    std::int32_t type = Start;
    std::int32_t degree = 0;  // clockwise turn of the node's arrow
};
