#pragma once
// A value keyed over time, and how a clip's time wraps when a state plays longer than its clip.

#include <vector>

namespace platform {

// Between two keys: a straight line, a Hermite curve through the keys' tangents, or the earlier
// key's value held until the next key.
enum class Interpolation { Linear, Smooth, Stepped };

// What a curve gives outside its keys: the nearest key's value, its keys over again, or its keys
// back and forth.
enum class CurveWrap { Clamp, Loop, PingPong };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes in value per second on either side of the key, for smooth curves. The default 0 eases
    // into and out of every key, so a smooth curve never overshoots keys left without tangents.
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

struct AnimationCurve {
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys; // at least one, in increasing time
    // Before the first key and after the last.
    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

    // 0 for a curve without keys.
    float evaluate(float time) const;
};

// Once plays the clip through and then leaves what it animated alone; ClampForever holds the last
// pose for as long as the state lasts; Loop starts over; PingPong runs back and forth.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

// The time within a clip of `length` that a state shows `elapsed` seconds after it started.
float clipTime(WrapMode wrap, double elapsed, float length);

} // namespace platform
