#pragma once
// Colour along a line: colour keys and alpha keys, each at a time from 0 (the start) to 1 (the end).

#include "platform/render/Color.h"

#include <cstddef>
#include <vector>

namespace platform {

// Alpha keys give the alpha: a colour key's own is set to 1.
struct GradientColorKey {
    float time = 0.0f;
    Color color;

    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;

    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

class Gradient {
public:
    static constexpr std::size_t maximumKeys = 8;

    // White and opaque all along.
    Gradient();

    // Kept sorted by time with times clamped to 0..1; keys past the first maximumKeys of each kind
    // are dropped. No colour keys means white, no alpha keys opaque.
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    // Linear between the keys either side of `time`, the nearest key's value before the first
    // and after the last.
    Color evaluate(float time) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

} // namespace platform
