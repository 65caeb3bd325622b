/*
 * Converts between screen pixels and world positions for an orthographic camera, and enters the
 * camera in the engine's list while it is enabled. Both conversions pass through the range -1 to 1
 * across the view, so they undo each other.
 */
#include "platform/Camera.h"

#include "platform/Engine.h"
#include "platform/Transform.h"

namespace platform {

// At size 5 on a 1920 by 1080 screen this is about 8.89 world units.
float Camera::halfWidth() const {
    const Screen& screen = engine().screen();
    return orthographicSize * float(screen.width) / float(screen.height);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Screen& size = engine().screen();
    const float across = (screen.x / float(size.width) * 2.0f - 1.0f) * halfWidth();
    const float up = (screen.y / float(size.height) * 2.0f - 1.0f) * orthographicSize;
    const Quat rotation = transform().worldRotation();
    return transform().worldPosition() + rotation * Vec3(across, up, screen.z);
}

// z comes back as the distance along the camera's own axis, not as world z.
Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Screen& size = engine().screen();
    const Vec3 local = glm::inverse(transform().worldRotation()) * (world - transform().worldPosition());
    return {(local.x / halfWidth() + 1.0f) * 0.5f * float(size.width),
            (local.y / orthographicSize + 1.0f) * 0.5f * float(size.height), local.z};
}

void Camera::onEnable() { engine().addCamera(*this); }
void Camera::onDisable() { engine().removeCamera(*this); }

} // namespace platform
