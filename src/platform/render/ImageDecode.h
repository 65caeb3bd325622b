#pragma once
// PNG and JPEG bytes (a download) into a texture.

#include "platform/render/Texture.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct ImageLimits {
    int maxSide = 4096; // pixels, either way
};

// The texture takes the image's size and pixels; on failure it is left as it was and `error`
// says why ("not a PNG or JPEG image", "image of 9000 x 20 pixels is larger than 4096").
bool loadImage(Texture& texture, std::span<const std::uint8_t> bytes, std::string& error, ImageLimits limits = {});

} // namespace platform
