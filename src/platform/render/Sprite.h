#pragma once
// A picture as the scene uses it: its art file, pixel size, pivot and pixels per world unit.

#include "platform/Math.h"

#include <filesystem>
#include <string>

namespace platform {

struct Sprite {
    std::string art; // content path of the picture
    std::filesystem::path file;
    Vec2 pixelSize{0.0f};
    Vec2 pivot{0.5f};           // fraction of the picture, from its bottom left
    float pixelsPerUnit = 100.0f;
    Vec4 border{0.0f};          // left, bottom, right, top in pixels: the parts sliced drawing keeps

    Vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
};

} // namespace platform
