#pragma once
// A picture as the scene uses it: its art file (or run-time pixels), pixel size, pivot and pixels per world unit.

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

struct Sprite {
    std::string art; // content path of the picture
    // Pixels made at run time, drawn instead of an art file when set.
    std::shared_ptr<const Texture> texture;
    std::filesystem::path file;
    Vec2 pixelSize{0.0f};
    Vec2 pivot{0.5f};           // fraction of the picture, from its bottom left
    float pixelsPerUnit = 100.0f;
    Vec4 border{0.0f};          // left, bottom, right, top in pixels: the parts sliced drawing keeps

    Vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
};

} // namespace platform
