// Keyframed curves between, before and after their keys, and where a state's time falls in its
// clip for each wrap mode.

#include "platform/animation/AnimationCurve.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Keys are written as time, value, in tangent, out tangent; tangents left out are zero.
AnimationCurve curve(Interpolation interpolation, std::vector<Keyframe> keys) {
    return {interpolation, keys};
}

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys) {
    const auto linear = curve(Interpolation::Linear, {{0, 0}, {1, 10}, {2, 0}});
    const auto stepped = curve(Interpolation::Stepped, {{0, 0}, {1, 10}, {2, 0}});
    // With zero tangents the curve leaves and reaches its keys flat. A quarter of the way it
    // stands at 10 * (3 * 0.0625 - 2 * 0.015625) = 1.5625, where a straight line would be at 2.5.
    const auto flat = curve(Interpolation::Smooth, {{0, 0}, {1, 10}});
    // Tangents along the straight line give the straight line, over a span of 2 s too.
    const auto straight = curve(Interpolation::Smooth, {{0, 0, 0, 5}, {2, 10, 5, 0}});
    // Halfway, the key values alone give 5 and the tangent adds 40 * 0.125 = 5, so the curve is
    // already at 10 with half the span to go.
    const auto steep = curve(Interpolation::Smooth, {{0, 0, 0, 40}, {1, 10, 0, 0}});
    // On a key a stepped curve already has the new value, and between keys it keeps the last one.
    // Before the first and after the last key the nearest key's value holds.
    const CurveCase cases[] = {
        {"linear before the first key", linear, -1.0f, 0.0f},
        {"linear on a key", linear, 1.0f, 10.0f},
        {"linear halfway up", linear, 0.5f, 5.0f},
        {"linear a quarter down", linear, 1.25f, 7.5f},
        {"linear on the last key", linear, 2.0f, 0.0f},
        {"linear after the last key", linear, 3.0f, 0.0f},
        {"stepped just short of a key", stepped, 0.999f, 0.0f},
        {"stepped on a key", stepped, 1.0f, 10.0f},
        {"stepped between keys", stepped, 1.5f, 10.0f},
        {"stepped on the last key", stepped, 2.0f, 0.0f},
        {"flat tangents halfway", flat, 0.5f, 5.0f},
        {"flat tangents ease out of the first key", flat, 0.25f, 1.5625f},
        {"flat tangents ease into the last key", flat, 0.75f, 8.4375f},
        {"tangents of the line", straight, 0.5f, 2.5f},
        {"tangents of the line halfway", straight, 1.0f, 5.0f},
        {"a steep out tangent overshoots", steep, 0.5f, 10.0f},
        {"one key holds everywhere", curve(Interpolation::Smooth, {{0.5f, 3}}), 0.0f, 3.0f},
        {"one key after it", curve(Interpolation::Linear, {{0.5f, 3}}), 9.0f, 3.0f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.time), c.expected, 1e-5f) << c.what;
}

struct CurveWrapCase {
    WrapMode wrap;
    double elapsed;
    float expected;
};

TEST(AnimationCurveTest, ClipTimeWrapsAtTheClipsEnds) {
    // Loop drops whole cycles, so 3.75 gives 0.75. PingPong repeats every 2 s and counts down in
    // the second half: 3.5 is 1.5 into its round, which shows 2 - 1.5 = 0.5.
    const CurveWrapCase cases[] = {
        {WrapMode::Once, 0.0, 0.0f},         {WrapMode::Once, 0.5, 0.5f},
        {WrapMode::Once, 1.0, 1.0f},         {WrapMode::Once, 2.5, 1.0f},
        {WrapMode::ClampForever, 1.0, 1.0f}, {WrapMode::ClampForever, 7.25, 1.0f},
        {WrapMode::Loop, 0.25, 0.25f},       {WrapMode::Loop, 0.999, 0.999f},
        {WrapMode::Loop, 1.0, 0.0f},         {WrapMode::Loop, 1.25, 0.25f},
        {WrapMode::Loop, 3.75, 0.75f},       {WrapMode::PingPong, 0.25, 0.25f},
        {WrapMode::PingPong, 1.0, 1.0f},     {WrapMode::PingPong, 1.25, 0.75f},
        {WrapMode::PingPong, 2.0, 0.0f},     {WrapMode::PingPong, 2.25, 0.25f},
        {WrapMode::PingPong, 3.5, 0.5f},
    };
    for (const CurveWrapCase& c : cases)
        EXPECT_NEAR(clipTime(c.wrap, c.elapsed, 1.0f), c.expected, 1e-5f)
            << static_cast<int>(c.wrap) << " at " << c.elapsed;

    // A clip of no length shows its start, however it wraps.
    for (WrapMode wrap : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever})
        EXPECT_EQ(clipTime(wrap, 3.0, 0.0f), 0.0f);
    // With a length of 2, two whole cycles take 4 s and leave 1.25.
    EXPECT_NEAR(clipTime(WrapMode::Loop, 5.25, 2.0f), 1.25f, 1e-5f);
    // There and back takes 4 s here, so 5 s is 1 s into the second round, going forward.
    EXPECT_NEAR(clipTime(WrapMode::PingPong, 5.0, 2.0f), 1.0f, 1e-5f);
}

} // namespace
