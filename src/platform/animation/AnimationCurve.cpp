/*
 * Turns times into values without keeping any state. One function folds the seconds a state has
 * played into its clip's length; the other reads a curve at such a time by folding it back among
 * the keys where the wrap asks for it, then blending the two keys around it.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The time within [first, first + span] that `time` outside the keys stands for.
double wrapped(CurveWrap wrap, double time, double first, double span) {
    // fmod keeps the sign of its first argument, so a time before the keys needs one more period
    // added. With keys from 1 to 3 in ping-pong, time 0 gives -1, then 3, mirrored to 1, which is
    // time 2.
    double phase = std::fmod(time - first, wrap == CurveWrap::PingPong ? 2.0 * span : span);
    if (phase < 0.0)
        phase += wrap == CurveWrap::PingPong ? 2.0 * span : span;
    if (wrap == CurveWrap::PingPong && phase > span)
        phase = 2.0 * span - phase;
    return first + phase;
}

} // namespace

float AnimationCurve::evaluate(float time) const {
    if (keys.empty())
        return 0.0f;
    const float first = keys.front().time, last = keys.back().time;
    const double keySpan = double(last) - double(first);
    const CurveWrap wrap = time < first ? preWrap : time > last ? postWrap : CurveWrap::Clamp;
    if (wrap != CurveWrap::Clamp && keySpan > 0.0 && std::isfinite(time))
        time = static_cast<float>(wrapped(wrap, time, first, keySpan));
    // Finds the first key strictly later than the time, so a time exactly on a key starts from
    // that key, and the span divided by below is never zero.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.time; });
    if (after == keys.begin())
        return keys.front().value;
    if (after == keys.end())
        return keys.back().value;
    const Keyframe& from = *(after - 1);
    const Keyframe& to = *after;
    const float span = to.time - from.time;
    const float s = (time - from.time) / span;
    switch (interpolation) {
    case Interpolation::Stepped:
        return from.value;
    case Interpolation::Linear:
        return from.value + (to.value - from.value) * s;
    case Interpolation::Smooth: {
        const float s2 = s * s, s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * from.value + (s3 - 2 * s2 + s) * span * from.outTangent +
               (-2 * s3 + 3 * s2) * to.value + (s3 - s2) * span * to.inTangent;
    }
    }
    return from.value;
}

float clipTime(WrapMode wrap, double elapsed, float length) {
    if (!(length > 0.0f) || elapsed <= 0.0)
        return 0.0f;
    switch (wrap) {
    case WrapMode::Once:
    case WrapMode::ClampForever:
        return static_cast<float>(std::min(elapsed, double(length)));
    case WrapMode::Loop:
        // A loop shows 0, not its end, at exactly one length.
        return static_cast<float>(std::fmod(elapsed, double(length)));
    case WrapMode::PingPong: {
        const double phase = std::fmod(elapsed, 2.0 * length);
        return static_cast<float>(phase <= length ? phase : 2.0 * length - phase);
    }
    }
    return 0.0f;
}

} // namespace platform
