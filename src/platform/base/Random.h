#pragma once
// The engine's seedable random numbers; the same seed gives the same picks on every machine.

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : generator_(seed) {}
    void seed(std::uint32_t seed) { generator_.seed(seed); }

    // A whole number in [min, max); min when the range is empty.
    int range(int min, int maxExclusive);
    // A number in [min, max].
    float range(float min, float max);
    // A number in [0, 1].
    float value();

private:
    std::mt19937 generator_;
};

} // namespace platform
