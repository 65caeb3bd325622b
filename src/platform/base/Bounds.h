#pragma once
// An axis-aligned box in world space.

#include "platform/base/Math.h"

namespace platform {

struct Bounds {
    Vec3 center{0.0f};
    Vec3 size{0.0f};

    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
    Vec3 extents() const { return size * 0.5f; }
    // Inclusive on every axis, z too: a flat box holds only points at its own depth.
    bool contains(Vec3 point) const {
        const Vec3 low = min(), high = max();
        return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y && point.z >= low.z &&
               point.z <= high.z;
    }
    static Bounds fromMinMax(Vec3 low, Vec3 high) { return {(low + high) * 0.5f, high - low}; }
};

} // namespace platform
