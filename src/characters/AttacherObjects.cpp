/*
 * A draggable item that hangs on a thread. Enabling it copies the thread from a template, styles
 * it and pins its first point; after that lateUpdate keeps the last point on the moving end. When
 * InteractedWith runs, the item is seated in the first overlapping area that offers a landing, or
 * else goes home through ResetAttacherObject.
 */
#include "characters/AttacherObjects.h"

#include "characters/AreaSeating.h"
#include "characters/ThreadRenderer.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Gradient.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

void AttacherObjects::onEnable() {
    if (!ThreadTemplate) {
        log().error("\"" + gameObject().name() + "\" has no ThreadTemplate to tie it with");
        return;
    }
    GameObject& thread = engine().instantiate(*ThreadTemplate);
    thread.setActive(true);
    threadUsing = thread.getComponent<ThreadRenderer>();
    auto* line = thread.getComponent<PolylineRenderer>();
    if (!threadUsing || !line || threadUsing->arrayOfThreadPoints.empty()) {
        log().error("the thread of \"" + gameObject().name() +
                    "\" needs a ThreadRenderer with at least one point and a PolylineRenderer");
        threadUsing = nullptr;
        return;
    }
    if (threadMaterial)
        line->material = threadMaterial;
    Gradient gradient;
    // Equal colours at both ends and a constant alpha of 1 give the thread one even colour along
    // its length.
    gradient.setKeys({{0.0f, threadColor}, {1.0f, threadColor}}, {{0.0f, 1.0f}, {1.0f, 1.0f}});
    line->colorGradient = gradient;
    line->startWidth = threadWidth;
    line->endWidth = threadWidth;
    // Placed once here and not followed afterwards, unlike the last point. If the thread has a
    // single point, first and last are the same, and lateUpdate moves it.
    Transform* first = threadUsing->arrayOfThreadPoints.front().get();
    if (first && startingStaticPoint)
        first->setWorldPosition(startingStaticPoint->worldPosition());
    endPoint = threadUsing->arrayOfThreadPoints.back();
}

void AttacherObjects::start() {
    Interactable::start();
    // Kept in local coordinates, to match the localMove in ResetAttacherObject.
    initialPosition = transform().localPosition();
}

// Runs after the frame's updates, so the thread's end takes the position the moving point has
// reached in this frame.
void AttacherObjects::lateUpdate() {
    if (endPoint && endingMovingPoint)
        endPoint->setWorldPosition(endingMovingPoint->worldPosition());
}

void AttacherObjects::InteractedWith() {
    const auto* sprite = getComponentInChildren<SpriteRenderer>();
    // A quarter of the sprite's width: a sprite 2 units wide searches within 0.5. Without a sprite
    // the radius is 0.
    const float r = 0.25f * (sprite ? sprite->bounds().size.x : 0.0f);
    for (Collider2D* collider : engine().physics().overlapCircleAll(Vec2(transform().worldPosition()), r)) {
        auto* area = collider->getComponent<PlacingObjectData>();
        if (!area)
            continue;
        const Landing landing = FindLanding(*collider, *area, "Object is dragged inside an area");
        if (!landing.found)
            continue;
        // A landing was found but it is no particular point, so the item goes under the area's
        // object and stays where it was dropped.
        if (landing.point == -1) {
            SeatUnder(*this, area->transform(), *area);
            PlayARandomPlaceOrItemSound(area->arrayOfObjectPlacedSounds, area->isLoopType,
                                        area->myAudioSource);
            return;
        }
        PlayARandomPlaceOrItemSound(area->arrayOfObjectPlacedSounds, area->isLoopType, area->myAudioSource);
        Transform& point = *area->arrayOfPoints.at(static_cast<std::size_t>(landing.point));
        // Parenting keeps the world placement, so the item does not jump; the tween then carries
        // it to the point in 0.25 s.
        SeatUnder(*this, point, *area);
        engine().tweens().move(transform(), point.worldPosition(), 0.25f);
        return;
    }
    // Reached only when no overlapping area gave a landing, as both kinds of seating return from
    // the loop.
    SoundManager::PlayShared(&SoundManager::homeSound);
    ResetAttacherObject();
}

void AttacherObjects::ResetAttacherObject() {
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default");
    // Has to precede the localMove, since initialPosition is meant relative to this parent. Scale
    // and rotation are restored at once; only the position glides.
    transform().setParent(initParent.get());
    transform().setLocalScale(originalScale);
    transform().setLocalRotation(originalRotation);
    engine().tweens().localMove(transform(), initialPosition, 0.25f);
}

} // namespace farm
