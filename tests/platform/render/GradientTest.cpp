#include "platform/render/Gradient.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace platform;

constexpr float gradientTolerance = 1e-5f;
const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

struct GradientCase {
    const char* what;
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    float time;
    Color expected;
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();

const GradientCase gradientCases[] = {
    {"the first key at 0", {{0, red}, {1, blue}}, {{0, 1}, {1, 1}}, 0.0f, red},
    {"the last key at 1", {{0, red}, {1, blue}}, {{0, 1}, {1, 1}}, 1.0f, blue},
    {"a quarter of the way", {{0, red}, {1, blue}}, {{0, 1}, {1, 1}}, 0.25f, {0.75f, 0, 0.25f, 1}},
    {"a middle key", {{0, red}, {0.5f, green}, {1, blue}}, {{0, 1}}, 0.5f, green},
    {"between the middle key and the last",
     {{0, red}, {0.5f, green}, {1, blue}},
     {{0, 1}},
     0.75f,
     {0, 0.5f, 0.5f, 1}},
    {"keys given out of order", {{1, blue}, {0, red}}, {{0, 1}}, 0.25f, {0.75f, 0, 0.25f, 1}},
    {"before the first key", {{0.25f, red}, {0.75f, blue}}, {{0, 1}}, 0.1f, red},
    {"after the last key", {{0.25f, red}, {0.75f, blue}}, {{0, 1}}, 0.9f, blue},
    {"a time past the end", {{0, red}, {1, blue}}, {{0, 1}}, 7.0f, blue},
    {"a time that is not a number", {{0, red}, {1, blue}}, {{0, 1}}, notANumber, red},
    {"a single key everywhere", {{0.4f, green}}, {{0.6f, 0.5f}}, 0.0f, {0, 1, 0, 0.5f}},
    {"two keys at one time", {{0, red}, {0.5f, green}, {0.5f, blue}}, {{0, 1}}, 0.5f, green},
    {"alpha on keys of its own",
     {{0, red}, {1, red}},
     {{0, 0}, {0.5f, 1}, {1, 0.2f}},
     0.75f,
     {1, 0, 0, 0.6f}},
    {"a colour key's own alpha is not used", {{0, {1, 0, 0, 0.1f}}}, {{0, 0.8f}}, 0.5f, {1, 0, 0, 0.8f}},
    {"no colour keys is white", {}, {{0, 0.5f}}, 0.5f, {1, 1, 1, 0.5f}},
    {"no alpha keys is opaque", {{0, green}}, {}, 0.5f, green},
};

TEST(GradientTest, ColoursAreLinearBetweenKeysAndClampedOutsideThem) {
    for (const GradientCase& c : gradientCases) {
        SCOPED_TRACE(c.what);
        Gradient gradient;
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

TEST(GradientTest, KeysAreKeptSortedInRangeAndAtMostEightOfEach) {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    for (int i = 0; i < 10; ++i) {
        colorKeys.push_back({1.0f - 0.1f * float(i), red});
        alphaKeys.push_back({0.1f * float(i), 1.0f});
    }
    colorKeys[0].time = 3.0f;
    alphaKeys[0].time = -1.0f;
    Gradient gradient;
    gradient.setKeys(colorKeys, alphaKeys);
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
