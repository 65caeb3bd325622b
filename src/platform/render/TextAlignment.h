#pragma once
// Where a line of text sits across its box.

#include <span>
#include <utility>

namespace platform {

enum class TextAlignment { Left, Center, Right };

inline std::span<const std::pair<const char*, TextAlignment>> fieldNames(TextAlignment) {
    static constexpr std::pair<const char*, TextAlignment> names[] = {
        {"left", TextAlignment::Left}, {"center", TextAlignment::Center}, {"right", TextAlignment::Right}};
    return names;
}

} // namespace platform
