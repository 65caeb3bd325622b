/*
 * Turns touches on the broom's Interactable into cleaning. A touch starts the wobble and raises
 * isMove; while it is up, each update fades the patches whose bounds meet those of the head, and
 * the end of the touch stops both. The handlers are added on enable and removed on disable through
 * the same stored reference.
 */
#include "activities/BroomScript.h"

#include "core/Interactable.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Bounds.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Color.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace farm {

namespace {
// Taken off per update, not per second: an opaque patch needs 100 updates under the head.
constexpr float fadePerFrame = 0.01f;

// Axis-aligned in the picture's plane, borders included.
bool overlaps(const Bounds& a, const Bounds& b) {
    const Vec3 aLow = a.min(), aHigh = a.max(), bLow = b.min(), bHigh = b.max();
    return aLow.x <= bHigh.x && bLow.x <= aHigh.x && aLow.y <= bHigh.y && bLow.y <= aHigh.y;
}
} // namespace

void BroomScript::onEnable() {
    broom = getComponent<Interactable>();
    if (Interactable* item = broom.get()) {
        item->OnTouchDown.add(this, &BroomScript::OnTouchStart);
        item->OnTouchEnded.add(this, &BroomScript::OnTouchEnded);
    }
}

void BroomScript::onDisable() {
    if (Interactable* item = broom.get()) {
        item->OnTouchDown.remove(this, &BroomScript::OnTouchStart);
        item->OnTouchEnded.remove(this, &BroomScript::OnTouchEnded);
    }
}

void BroomScript::OnTouchStart() {
    engine().tweens().rotate(transform(), Vec3(0.0f, 0.0f, 10.0f), 0.5f).setLoops(-1);
    isMove = true;
}

void BroomScript::OnTouchEnded() {
    // The wobble loops without end, so it has to be killed before the rotation is reset, or it
    // would go on turning the broom.
    engine().tweens().kill(transform());
    transform().setWorldRotation(identityRotation());
    isMove = false;
}

void BroomScript::update() {
    const Collider2D* head = areaToCleanFrom.get();
    if (!isMove || arrayOfDirtToClean.empty() || !head)
        return;
    const Bounds sweep = head->bounds();
    for (auto dirt = arrayOfDirtToClean.begin(); dirt != arrayOfDirtToClean.end();) {
        SpriteRenderer* patch = dirt->get();
        // An empty reference is passed over and stays in the list.
        if (!patch || !overlaps(patch->bounds(), sweep)) {
            ++dirt;
            continue;
        }
        float alpha = patch->color.a - fadePerFrame;
        // Steps of 0.01 do not add up to 1 in float: the last one leaves a crumb over 0.
        const bool gone = alpha < fadePerFrame * 0.5f;
        if (gone)
            alpha = std::min(alpha, 0.0f);
        patch->color = Color{1.0f, 1.0f, 1.0f, alpha};
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        dirt = gone ? arrayOfDirtToClean.erase(dirt) : dirt + 1;
    }
}

} // namespace farm
