#pragma once
// An object that wanders over the scene: it flies toward a random point inside the background,
// each frame covering the share of the remaining way that its curve gives at the time since it
// started, and picks a new point once it is within a tenth of a unit of the old one.

#include "core/Platform.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace farm {

class ObjectRandomFlyingScript final : public Component {
public:
    // Time since the object started to the share of the way covered in a frame.
    AnimationCurve objectMovementCurve;
    float speed = 0.0f;
    // The current destination, at depth 0.
    Vec3 randomPoint{0.0f};
    // Half the background's width and height.
    float X_Limit = 0.0f;
    float Y_Limit = 0.0f;
    // Seconds since the object started; never reset, so the curve is read ever further along.
    float _animationTimePosition = 0.0f;

protected:
    void start() override;
    void update() override;

private:
    // A point within the limits around the background's position; false without a background.
    bool NewRandomPoint();

    // False in a scene without a measured background: the object stays where it is.
    bool hasLimits_ = false;
};

} // namespace farm
