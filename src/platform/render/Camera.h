#pragma once
// An orthographic camera: it shows orthographicSize world units above and below its position,
// and as much to the sides as the screen's aspect gives. It looks along +z.

#include "platform/base/Math.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform {

class Camera final : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.49f, 0.75f, 0.93f, 1.0f};

    // Half the view's width in world units.
    float halfWidth() const;
    // Screen pixels from the bottom left (z is the distance in front of the camera) to world.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToScreenPoint(Vec3 world) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace platform
