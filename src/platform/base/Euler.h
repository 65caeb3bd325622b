#pragma once
// Euler angles in degrees, applied about z first, then x, then y (rotation = Ry * Rx * Rz).
// For the 2D scenes of the game only z matters; the order fixes what x and y mean when present.

#include "platform/base/Math.h"

namespace platform {

Quat rotationFromEuler(Vec3 degrees);

// Angles in [0, 360) that rotationFromEuler turns back into the same rotation.
Vec3 eulerFromRotation(Quat rotation);

} // namespace platform
