#pragma once
// The vector vocabulary of the engine and the game: glm types under short names.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Quat identityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Not-a-number clamps to 0.
inline float clamp01(float t) { return !(t > 0.0f) ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Lower bound when below it, else upper bound when above that, else the value: with min > max the
// result is one of the bounds, never a throw or an assert as std::clamp would give.
inline float clampBetween(float value, float min, float max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

} // namespace platform
