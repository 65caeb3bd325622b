/*
 * Converts between screen pixels and world space through the camera's position and rotation, and
 * registers the camera with the engine while enabled. Both conversions read the current screen
 * size, so results follow a resize.
 */
#include "platform/render/Camera.h"

#include "platform/Engine.h"
#include "platform/scene/Transform.h"

namespace platform {

float Camera::halfWidth() const {
    const Screen& screen = engine().screen();
    // Size 5 on a 1920 by 1080 screen gives about 8.89.
    return screen.height > 0 ? orthographicSize * float(screen.width) / float(screen.height) : orthographicSize;
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Screen& size = engine().screen();
    // A minimised window has no pixels; it maps everything to the centre instead of to infinity.
    const float across = size.width > 0 ? (screen.x / float(size.width) * 2.0f - 1.0f) * halfWidth() : 0.0f;
    // Pixels map to -1..1 and then to world units: three quarters up the screen is 0.5, or 2.5
    // units at size 5.
    const float up = size.height > 0 ? (screen.y / float(size.height) * 2.0f - 1.0f) * orthographicSize : 0.0f;
    const Quat rotation = transform().worldRotation();
    return transform().worldPosition() + rotation * Vec3(across, up, screen.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Screen& size = engine().screen();
    // Undoes the steps of screenToWorldPoint in reverse order: position first, then rotation.
    const Vec3 local = glm::inverse(transform().worldRotation()) * (world - transform().worldPosition());
    return {(local.x / halfWidth() + 1.0f) * 0.5f * float(size.width),
            (local.y / orthographicSize + 1.0f) * 0.5f * float(size.height), local.z};
}

void Camera::onEnable() { engine().addCamera(*this); }
void Camera::onDisable() { engine().removeCamera(*this); }

} // namespace platform
