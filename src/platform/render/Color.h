#pragma once
// An RGBA colour with components in [0, 1].

#include <optional>
#include <string_view>

namespace platform {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // "#rrggbb" or "#rrggbbaa"; nothing for anything else.
    static std::optional<Color> fromHex(std::string_view text);
};

} // namespace platform
