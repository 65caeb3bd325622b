#include "platform/base/Random.h"

namespace platform {

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Scaling a 32-bit draw keeps the picks identical across standard libraries.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    auto offset = (static_cast<std::uint64_t>(generator_()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(offset));
}

float Random::value() { return static_cast<float>(static_cast<double>(generator_()) / 4294967295.0); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

} // namespace platform
