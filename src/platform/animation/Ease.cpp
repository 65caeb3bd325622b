/*
 * Turns a fraction of elapsed time into eased progress and lists the curves by name. evaluate()
 * pins both ends, then picks one formula; the three bounce curves share outBounce(). Between the
 * ends the Back and Elastic curves leave [0, 1], so callers must accept progress below 0 or above
 * 1.
 */
#include "platform/animation/Ease.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float pi = std::numbers::pi_v<float>;
// Penner's overshoot for the Back curves.
constexpr float overshoot = 1.70158f;

float outBounce(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace

float evaluate(Ease ease, float t) {
    // Pinning the ends matters for the elastic curves: their formulas miss slightly, InElastic
    // giving about -0.0005 at 0 and OutElastic about 1.0005 at 1.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * pi / 2.0f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(pi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::InOutQuad:
        // Both halves give 0.5 at t = 0.5, so the curve has no step there.
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
    case Ease::InBack:
        // Dips below 0 first: at t = 0.5 it gives about -0.088.
        return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
        const float s = overshoot * 1.525f;
        float u = t * 2.0f;
        if (u < 1.0f)
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
        // OutBounce mirrored in both time and value.
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : outBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    case Ease::InElastic: {
        // u runs from -1 to 0, so the power of two swells the swing from 1/1024 to full size as t
        // nears 1.
        const float u = t - 1.0f;
        return -std::pow(2.0f, 10.0f * u) * std::sin((u - 0.075f) * (2.0f * pi) / 0.3f);
    }
    case Ease::OutElastic:
        return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * pi) / 0.3f) + 1.0f;
    }
    return t;
}

// The unnamed parameter only selects the overload by enum type. The table is static, so the
// returned span stays valid.
std::span<const std::pair<const char*, Ease>> fieldNames(Ease) {
    static constexpr std::pair<const char*, Ease> names[] = {
        {"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},     {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce}, {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
    };
    return names;
}

} // namespace platform
