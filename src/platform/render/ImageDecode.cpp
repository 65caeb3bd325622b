#include "platform/render/ImageDecode.h"

// Placeholder until stb_image is wired in: nothing decodes.
namespace platform {

bool loadImage(Texture&, std::span<const std::uint8_t>, std::string& error, ImageLimits) {
    error = "image decoding is not built in";
    return false;
}

} // namespace platform
