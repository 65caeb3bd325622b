/*
 * Each press on the collider shows the look at index touchCount and then moves the counter on, so
 * between presses it names the next look. The press also raises the shared CameraController::stop
 * flag, which the release lowers again.
 */
#include "props/StateChangerObject.h"

#include "core/CameraController.h"
#include "core/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace farm {

void StateChangerObject::start() {
    mySpriteRenderer = getComponent<SpriteRenderer>();
    myAnimator = getComponent<Animator>();
}

void StateChangerObject::OnMouseDown() {
    CameraController::stop = true;
    if (tappingSound && SoundManager::instance)
        SoundManager::instance->PlayEffect(tappingSound);
    const std::size_t looks =
        isSpriteBased ? arrayOfSpritesToChangeWith.size() : arrayOfAnimatioinClips.size();
    // With no looks the press still sounds, but the counter stays as it is and entry 0 is not read
    // from an empty list.
    if (looks == 0)
        return;
    // A count from outside that is below zero starts the looks again, as one past the end does.
    std::int32_t k = touchCount;
    if (k < 0 || static_cast<std::size_t>(k) >= looks) {
        touchCount = 0;
        k = 0;
    }
    const auto look = static_cast<std::size_t>(k);
    if (isSpriteBased) {
        if (SpriteRenderer* renderer = mySpriteRenderer.get())
            renderer->sprite = arrayOfSpritesToChangeWith[look];
    } else if (Animator* animator = myAnimator.get(); animator && arrayOfAnimatioinClips[look]) {
        animator->play(arrayOfAnimatioinClips[look]->name);
    }
    // With three looks the counter goes 1, 2, 3; the fourth press finds 3, past the end, and
    // starts again at entry 0.
    touchCount = touchCount + 1;
}

void StateChangerObject::OnMouseUp() {
    CameraController::stop = false;
}

} // namespace farm
