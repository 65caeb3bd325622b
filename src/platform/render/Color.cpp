/*
 * Turns hex text into a colour, giving up at the first malformed part.
 */
#include "platform/render/Color.h"

#include "platform/base/Hex.h"

namespace platform {

std::optional<Color> Color::fromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    // Alpha stays 1 when the text has only three pairs.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, about 0.502.
        channels[channel] = float(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

} // namespace platform
