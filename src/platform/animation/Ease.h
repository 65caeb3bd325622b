#pragma once
// Easing curves after Robert Penner's equations: each maps elapsed time in [0, 1] to progress.

#include <span>
#include <utility>

namespace platform {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
};

float evaluate(Ease ease, float t);

std::span<const std::pair<const char*, Ease>> fieldNames(Ease);

} // namespace platform
