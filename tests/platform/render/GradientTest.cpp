/*
 * Checks how a gradient turns a time into a colour, and what setKeys does to the keys it is given.
 * A table pairs key lists and a time with the expected colour, and one loop feeds the rows through
 * setKeys and then evaluate. Two further tests cover a gradient that was never given keys, and the
 * clamping, sorting and cutting of key lists that are out of range or too long.
 */
#include "platform/render/Gradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace platform;

// Interpolated channels are float sums, so results such as 0.75 are compared within this margin
// instead of exactly.
constexpr float gradientTolerance = 1e-5f;
const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

// Colour and alpha keys are separate lists because the two are interpolated independently; either
// may be empty.
struct GradientCase {
    const char* what;
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    float time;
    Color expected;
};

// NaN compares false with everything, so a plain clamp or key search could let it through. The
// table expects the first key's colour for it.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// Expected values follow from linear interpolation between neighbouring keys. For alpha keys 1 at
// 0.5 and 0.2 at 1, time 0.75 lies halfway, giving 1 + 0.5 * (0.2 - 1) = 0.6. Where two keys share
// a time, the one given first wins at exactly that time.
const GradientCase gradientCases[] = {
    {.what = "the first key at 0",
     .colorKeys = {{0, red}, {1, blue}},
     .alphaKeys = {{0, 1}, {1, 1}},
     .time = 0.0f,
     .expected = red},
    {.what = "the last key at 1",
     .colorKeys = {{0, red}, {1, blue}},
     .alphaKeys = {{0, 1}, {1, 1}},
     .time = 1.0f,
     .expected = blue},
    {.what = "a quarter of the way",
     .colorKeys = {{0, red}, {1, blue}},
     .alphaKeys = {{0, 1}, {1, 1}},
     .time = 0.25f,
     .expected = {0.75f, 0, 0.25f, 1}},
    {.what = "a middle key",
     .colorKeys = {{0, red}, {0.5f, green}, {1, blue}},
     .alphaKeys = {{0, 1}},
     .time = 0.5f,
     .expected = green},
    {.what = "between the middle key and the last",
     .colorKeys = {{0, red}, {0.5f, green}, {1, blue}},
     .alphaKeys = {{0, 1}},
     .time = 0.75f,
     .expected = {0, 0.5f, 0.5f, 1}},
    {.what = "keys given out of order",
     .colorKeys = {{1, blue}, {0, red}},
     .alphaKeys = {{0, 1}},
     .time = 0.25f,
     .expected = {0.75f, 0, 0.25f, 1}},
    {.what = "before the first key",
     .colorKeys = {{0.25f, red}, {0.75f, blue}},
     .alphaKeys = {{0, 1}},
     .time = 0.1f,
     .expected = red},
    {.what = "after the last key",
     .colorKeys = {{0.25f, red}, {0.75f, blue}},
     .alphaKeys = {{0, 1}},
     .time = 0.9f,
     .expected = blue},
    {.what = "a time past the end",
     .colorKeys = {{0, red}, {1, blue}},
     .alphaKeys = {{0, 1}},
     .time = 7.0f,
     .expected = blue},
    {.what = "a time that is not a number",
     .colorKeys = {{0, red}, {1, blue}},
     .alphaKeys = {{0, 1}},
     .time = notANumber,
     .expected = red},
    {.what = "a single key everywhere",
     .colorKeys = {{0.4f, green}},
     .alphaKeys = {{0.6f, 0.5f}},
     .time = 0.0f,
     .expected = {0, 1, 0, 0.5f}},
    {.what = "two keys at one time",
     .colorKeys = {{0, red}, {0.5f, green}, {0.5f, blue}},
     .alphaKeys = {{0, 1}},
     .time = 0.5f,
     .expected = green},
    {.what = "alpha on keys of its own",
     .colorKeys = {{0, red}, {1, red}},
     .alphaKeys = {{0, 0}, {0.5f, 1}, {1, 0.2f}},
     .time = 0.75f,
     .expected = {1, 0, 0, 0.6f}},
    {.what = "a colour key's own alpha is not used",
     .colorKeys = {{0, {1, 0, 0, 0.1f}}},
     .alphaKeys = {{0, 0.8f}},
     .time = 0.5f,
     .expected = {1, 0, 0, 0.8f}},
    {.what = "no colour keys is white",
     .colorKeys = {},
     .alphaKeys = {{0, 0.5f}},
     .time = 0.5f,
     .expected = {1, 1, 1, 0.5f}},
    {.what = "no alpha keys is opaque",
     .colorKeys = {{0, green}},
     .alphaKeys = {},
     .time = 0.5f,
     .expected = green},
};

TEST(GradientTest, ColoursAreLinearBetweenKeysAndClampedOutsideThem) {
    for (const GradientCase& c : gradientCases) {
        SCOPED_TRACE(c.what);
        Gradient gradient;
        // A new gradient per row keeps keys of one case from leaking into the next.
        gradient.setKeys(c.colorKeys, c.alphaKeys);
        const Color got = gradient.evaluate(c.time);
        EXPECT_NEAR(got.r, c.expected.r, gradientTolerance);
        EXPECT_NEAR(got.g, c.expected.g, gradientTolerance);
        EXPECT_NEAR(got.b, c.expected.b, gradientTolerance);
        EXPECT_NEAR(got.a, c.expected.a, gradientTolerance);
    }
}

TEST(GradientTest, TheDefaultIsWhiteAndOpaqueAllAlong) {
    const Gradient gradient;
    for (float time : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(gradient.evaluate(time), Color::white());
}

// The colour keys are given from late to early and the alpha keys from early to late, so the test
// can tell which step comes first. Cutting to eight happens before sorting: colour times run 1.0,
// 0.9 and so on down to 0.1, and dropping the last two given leaves 0.3 as the earliest. Sorting
// first would have left 0.1 at the front.
TEST(GradientTest, KeysAreKeptSortedInRangeAndAtMostEightOfEach) {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    for (int i = 0; i < 10; ++i) {
        colorKeys.push_back({1.0f - 0.1f * float(i), red});
        alphaKeys.push_back({0.1f * float(i), 1.0f});
    }
    // Out-of-range times are clamped and the keys kept: 3 becomes 1 and -1 becomes 0.
    colorKeys[0].time = 3.0f;
    alphaKeys[0].time = -1.0f;
    Gradient gradient;
    gradient.setKeys(colorKeys, alphaKeys);
    // Fatal checks, because the code below reads front, back and indexes up to maximumKeys.
    ASSERT_EQ(gradient.colorKeys().size(), Gradient::maximumKeys);
    ASSERT_EQ(gradient.alphaKeys().size(), Gradient::maximumKeys);
    EXPECT_NEAR(gradient.colorKeys().front().time, 0.3f, gradientTolerance)
        << "the last two given are dropped";
    EXPECT_EQ(gradient.colorKeys().back().time, 1.0f);
    EXPECT_EQ(gradient.alphaKeys().front().time, 0.0f);
    EXPECT_NEAR(gradient.alphaKeys().back().time, 0.7f, gradientTolerance);
    for (std::size_t i = 1; i < Gradient::maximumKeys; ++i)
        EXPECT_LE(gradient.colorKeys()[i - 1].time, gradient.colorKeys()[i].time);
}

} // namespace
