#pragma once
// Vectors the engine computed in floats, compared with room for rounding.

#include "platform/base/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// A few float operations away from the exact value.
inline constexpr float tolerance = 1e-4f;

inline void expectNear(platform::Vec2 actual, platform::Vec2 expected, const std::string& what = {},
                       float within = tolerance) {
    EXPECT_NEAR(actual.x, expected.x, within) << what;
    EXPECT_NEAR(actual.y, expected.y, within) << what;
}

inline void expectNear(platform::Vec3 actual, platform::Vec3 expected, const std::string& what = {},
                       float within = tolerance) {
    EXPECT_NEAR(actual.x, expected.x, within) << what;
    EXPECT_NEAR(actual.y, expected.y, within) << what;
    EXPECT_NEAR(actual.z, expected.z, within) << what;
}

} // namespace testing_support
