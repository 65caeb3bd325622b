#include "characters/ObjectRandomFlyingScript.h"

#include "core/MainScript.h"
#include "platform/base/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace farm {

namespace {
Transform* background() {
    return MainScript::instance ? MainScript::instance->bgTransform.get() : nullptr;
}
} // namespace

void ObjectRandomFlyingScript::start() {
    Transform* bg = background();
    const auto* picture = bg ? bg->gameObject().getComponent<SpriteRenderer>() : nullptr;
    if (!picture)
        return;
    const Vec3 size = picture->bounds().size;
    X_Limit = 0.5f * size.x;
    Y_Limit = 0.5f * size.y;
    hasLimits_ = NewRandomPoint();
}

void ObjectRandomFlyingScript::update() {
    // A paused game (a popup sets the time scale to 0) holds the flier where it is: the step
    // moves by a share of the way each frame, however long the frame.
    if (!hasLimits_ || time().deltaTime() <= 0.0f)
        return;
    _animationTimePosition += time().deltaTime();
    const float t = std::clamp(objectMovementCurve.evaluate(_animationTimePosition), 0.0f, 1.0f);
    const Vec3 next = glm::mix(transform().worldPosition(), randomPoint, t);
    transform().setWorldPosition(next);
    if (glm::distance(next, randomPoint) <= 0.1f)
        NewRandomPoint();
}

// A background taken away later leaves the object heading for its last point.
bool ObjectRandomFlyingScript::NewRandomPoint() {
    Transform* bg = background();
    if (!bg)
        return false;
    const Vec3 at = bg->worldPosition();
    randomPoint = Vec3(random().range(at.x - X_Limit, at.x + X_Limit),
                       random().range(at.y - Y_Limit, at.y + Y_Limit), 0.0f);
    return true;
}

} // namespace farm
