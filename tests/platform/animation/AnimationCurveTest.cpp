// Keyframed curves between, before and after their keys, how they wrap outside them, and where a
// state's time falls in its clip for each wrap mode.

#include "platform/animation/AnimationCurve.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Keys are written as time, value, in tangent, out tangent; tangents left out are zero, which
// means flat for a smooth curve. The wraps are not set here and keep their defaults.
AnimationCurve curve(Interpolation interpolation, std::vector<Keyframe> keys) {
    return {interpolation, keys};
}

// One evaluation of a curve; "what" is printed when it fails, since the values alone do not tell
// which rule broke.
struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys) {
    // Up to 10 and down again, so that the wrong segment, or a slope with the wrong sign, gives a
    // different number.
    const auto linear = curve(Interpolation::Linear, {{0, 0}, {1, 10}, {2, 0}});
    const auto stepped = curve(Interpolation::Stepped, {{0, 0}, {1, 10}, {2, 0}});
    // With flat tangents a smooth curve eases by 3u² - 2u³, where u is the share of the span: at u
    // = 0.25 that is 0.15625, hence 1.5625 of 10 and not the 2.5 of a straight line.
    const auto flat = curve(Interpolation::Smooth, {{0, 0}, {1, 10}});
    // Tangents along the straight line give the straight line, over a span of 2 s too.
    const auto straight = curve(Interpolation::Smooth, {{0, 0, 0, 5}, {2, 10, 5, 0}});
    // The plain ease gives 5 at halfway and the out tangent adds 40 * 0.125 = 5, which makes 10.
    // The curve is at its last key's value with half the time still to go, and so rises above it.
    const auto steep = curve(Interpolation::Smooth, {{0, 0, 0, 40}, {1, 10, 0, 0}});
    // A stepped curve keeps the earlier key right up to the next one and takes the new value on
    // the key itself, as 0.999 s and 1 s show.
    const CurveCase cases[] = {
        {.what = "linear before the first key", .curve = linear, .time = -1.0f, .expected = 0.0f},
        {.what = "linear on a key", .curve = linear, .time = 1.0f, .expected = 10.0f},
        {.what = "linear halfway up", .curve = linear, .time = 0.5f, .expected = 5.0f},
        {.what = "linear a quarter down", .curve = linear, .time = 1.25f, .expected = 7.5f},
        {.what = "linear on the last key", .curve = linear, .time = 2.0f, .expected = 0.0f},
        {.what = "linear after the last key", .curve = linear, .time = 3.0f, .expected = 0.0f},
        {.what = "stepped just short of a key", .curve = stepped, .time = 0.999f, .expected = 0.0f},
        {.what = "stepped on a key", .curve = stepped, .time = 1.0f, .expected = 10.0f},
        {.what = "stepped between keys", .curve = stepped, .time = 1.5f, .expected = 10.0f},
        {.what = "stepped on the last key", .curve = stepped, .time = 2.0f, .expected = 0.0f},
        {.what = "flat tangents halfway", .curve = flat, .time = 0.5f, .expected = 5.0f},
        {.what = "flat tangents ease out of the first key",
         .curve = flat,
         .time = 0.25f,
         .expected = 1.5625f},
        {.what = "flat tangents ease into the last key", .curve = flat, .time = 0.75f, .expected = 8.4375f},
        {.what = "tangents of the line", .curve = straight, .time = 0.5f, .expected = 2.5f},
        {.what = "tangents of the line halfway", .curve = straight, .time = 1.0f, .expected = 5.0f},
        {.what = "a steep out tangent overshoots", .curve = steep, .time = 0.5f, .expected = 10.0f},
        {.what = "one key holds everywhere",
         .curve = curve(Interpolation::Smooth, {{0.5f, 3}}),
         .time = 0.0f,
         .expected = 3.0f},
        {.what = "one key after it",
         .curve = curve(Interpolation::Linear, {{0.5f, 3}}),
         .time = 9.0f,
         .expected = 3.0f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.time), c.expected, 1e-5f) << c.what;
}

// One time looked up on a curve with the two wraps given. Each wrap governs its own side of the
// keys, so most cases clamp the other one to show that it has no say.
struct OutsideCase {
    CurveWrap preWrap;
    CurveWrap postWrap;
    float time;
    float expected;
};

TEST(AnimationCurveTest, WrapsBeforeTheFirstKeyAndAfterTheLast) {
    // A rise from 0 at 1 s to 10 at 3 s: two seconds of keys, not starting at zero.
    const auto Clamp = CurveWrap::Clamp, Loop = CurveWrap::Loop, PingPong = CurveWrap::PingPong;
    // Looping counts from the nearer end in whole spans of 2 s: 3.5 s is 0.5 s past the last key,
    // so it reads 1.5 s and gives 2.5. Before the keys, 0.5 s reads 2.5 s and gives 7.5. Ping-pong
    // mirrors instead: 3.5 s reads 2.5 s and gives 7.5.
    const OutsideCase cases[] = {
        {Clamp, Clamp, 0.0f, 0.0f},        {Clamp, Clamp, -50.0f, 0.0f},    {Clamp, Clamp, 3.5f, 10.0f},
        {Clamp, Clamp, 2.0f, 5.0f},        {Loop, Loop, 2.0f, 5.0f}, // between the keys no wrap applies
        {Clamp, Loop, 3.5f, 2.5f},         {Clamp, Loop, 5.0f, 0.0f},       {Clamp, Loop, 4.999f, 9.995f},
        {Clamp, Loop, 1001.5f, 2.5f},      {Clamp, Loop, 0.0f, 0.0f}, // post wrap leaves the start alone
        {Loop, Clamp, 0.5f, 7.5f},         {Loop, Clamp, -1.0f, 0.0f},      {Loop, Clamp, -2.5f, 2.5f},
        {Loop, Clamp, 4.0f, 10.0f},        {Clamp, PingPong, 3.5f, 7.5f},   {Clamp, PingPong, 5.0f, 0.0f},
        {Clamp, PingPong, 5.5f, 2.5f},     {Clamp, PingPong, 7.0f, 10.0f},  {Clamp, PingPong, 8.0f, 5.0f},
        {PingPong, Clamp, 0.5f, 2.5f},     {PingPong, Clamp, -1.0f, 10.0f}, {PingPong, Clamp, -2.0f, 5.0f},
        {PingPong, PingPong, -3.0f, 0.0f},
    };
    for (const OutsideCase& c : cases) {
        // Built anew for each case, so no wrap is carried over from the case before.
        AnimationCurve rise = curve(Interpolation::Linear, {{1, 0}, {3, 10}});
        rise.preWrap = c.preWrap;
        rise.postWrap = c.postWrap;
        EXPECT_NEAR(rise.evaluate(c.time), c.expected, 1e-3f)
            << "pre " << static_cast<int>(c.preWrap) << ", post " << static_cast<int>(c.postWrap) << " at "
            << c.time;
    }
}

// With one key the span is zero and with none there is no first or last key, so there is nothing
// to repeat and no length to divide by.
TEST(AnimationCurveTest, WrapsLeaveCurvesWithoutASpanAlone) {
    for (CurveWrap wrap : {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong}) {
        AnimationCurve single = curve(Interpolation::Smooth, {{0.5f, 3}});
        single.preWrap = single.postWrap = wrap;
        // A curve without keys gives 0 at any time, with each of the wraps.
        AnimationCurve empty;
        empty.preWrap = empty.postWrap = wrap;
        // Before, on and after the single key, so that both wraps and the key itself are tried.
        for (float time : {-7.0f, 0.5f, 9.0f}) {
            EXPECT_EQ(single.evaluate(time), 3.0f) << static_cast<int>(wrap) << " at " << time;
            EXPECT_EQ(empty.evaluate(time), 0.0f) << static_cast<int>(wrap) << " at " << time;
        }
    }
}

TEST(AnimationCurveTest, ALoopedSmoothCurveRepeatsItsShapeEveryCycle) {
    AnimationCurve wave = curve(Interpolation::Smooth, {{0, 0}, {1, 10}, {2, 0}});
    wave.postWrap = CurveWrap::Loop;
    // At cycle 50 the time is near 100 s, where neighbouring floats lie almost 1e-5 s apart. The
    // curve climbs at up to 15 per second, so the rounding alone can exceed 1e-5; hence the looser
    // tolerance of 1e-3.
    for (float within : {0.1f, 0.25f, 0.75f, 1.5f, 1.9f})
        for (int cycle : {1, 2, 50})
            EXPECT_NEAR(wave.evaluate(within + 2.0f * float(cycle)), wave.evaluate(within), 1e-3f)
                << within << " in cycle " << cycle;
}

// The seconds since a state began and the time in a clip of 1 s that should be shown for them.
struct CurveWrapCase {
    WrapMode wrap;
    double elapsed;
    float expected;
};

TEST(AnimationCurveTest, ClipTimeWrapsAtTheClipsEnds) {
    // The modes differ at the end itself: at 1.0 s a loop shows 0 and the others 1. Ping-pong
    // repeats every two lengths, so 3.5 s is 1.5 s into its second round, on the way back at 0.5.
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
    // A length other than 1 shows that the wrap uses it: 5.25 s less two cycles of 2 s leaves 1.25
    // s. For ping-pong a round is 4 s, so 5 s is 1 s into the second, going forward.
    EXPECT_NEAR(clipTime(WrapMode::Loop, 5.25, 2.0f), 1.25f, 1e-5f);
    EXPECT_NEAR(clipTime(WrapMode::PingPong, 5.0, 2.0f), 1.0f, 1e-5f);
}

} // namespace
