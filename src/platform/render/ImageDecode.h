#pragma once
// PNG and JPEG bytes (a download) into a texture.

#include "platform/render/Texture.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct ImageLimits {
    int maxSide = 4096;                          // pixels, either way
    std::uint64_t maxPixels = 4096ull * 4096ull; // width times height
};

// The texture takes the image's size and pixels; on failure it is left as it was and `error`
// says why ("not a PNG or JPEG image", "image of 9000 x 20 pixels is larger than 4096", "image of
// 2000 x 2000 pixels has more than 3145728 pixels"). Both limits are checked on the header,
// before anything is decoded or allocated.
bool loadImage(Texture& texture, std::span<const std::uint8_t> bytes, std::string& error, ImageLimits limits = {});

} // namespace platform
