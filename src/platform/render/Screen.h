#pragma once
// The size of the picture the game draws into, in pixels, and rectangles on it.

#include "platform/base/Math.h"

namespace platform {

struct Screen {
    int width = 1920;
    int height = 1080;

    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

// Screen pixels from the bottom left.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    bool contains(Vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

} // namespace platform
