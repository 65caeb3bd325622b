/*
 * Switches a locker between open and closed and keeps its look, its sound, its items and its areas
 * in step. A touch or setCurrentState stores the new state first and then calls OpenTheLocker or
 * CloseTheLocker. Both variants lock their contents as soon as closing begins. The picture variant
 * also unlocks at once on opening, while the turning one unlocks only when its rotation completes.
 * In the turning variant, stop makes touches wait until the turn they started, or one that
 * replaced it, has finished.
 */
#include "props/LockerObject.h"

#include "core/CameraController.h"
#include "core/Interactable.h"
#include "core/MainScript.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tween.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Bounds.h"
#include "platform/base/Euler.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace farm {

namespace {

void PlayEffect(const SoundClip& clip) {
    if (SoundManager::instance)
        SoundManager::instance->PlayEffect(clip);
}

// The touch region of a picture: its 2D collider's box or its sprite's.
Bounds PictureBounds(const Ref<GameObject>& picture, bool fromCollider) {
    // A missing object or component gives default bounds. There is no fallback from the collider
    // to the sprite or the other way round.
    if (GameObject* object = picture.get()) {
        if (fromCollider) {
            if (auto* collider = object->getComponent<Collider2D>())
                return collider->bounds();
        } else if (auto* renderer = object->getComponent<SpriteRenderer>()) {
            return renderer->bounds();
        }
    }
    return {};
}

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* target = object.get())
        target->setActive(active);
}

} // namespace

void LockerObject::awake() {
    engine().roster().enrol(*this);
}

void LockerObject::onEnable() {
    if (!isWorkingIndependently)
        return;
    MainScript::OnMouseDown.add(this, &LockerObject::OnTouchBegin);
    MainScript::OnMouseEnded.add(this, &LockerObject::OnTouchEnded);
}

// Does not ask isWorkingIndependently, so clearing that flag while the locker is enabled leaves no
// handler behind.
void LockerObject::onDisable() {
    MainScript::OnMouseDown.remove(this, &LockerObject::OnTouchBegin);
    MainScript::OnMouseEnded.remove(this, &LockerObject::OnTouchEnded);
}

void LockerObject::start() {
    // Read before anything turns the locker: this is the angle that closing returns to.
    defaultRotationY = eulerFromRotation(transform().worldRotation()).y;
    LockObjects();
    // Measured here once, before CloseTheLocker hides the open picture, and not again when the
    // pictures are swapped or moved.
    if (!isAngleBased) {
        openStateBound = PictureBounds(OpenStateImage, isColliderBased);
        closeStateBound = PictureBounds(CloseStateImage, isColliderBased);
    }
    currentState = lockerState::close;
    // Every locker is found closed: nobody shut it, so it makes no sound.
    const SoundManager::Hush hush;
    CloseTheLocker();
}

// Acts even if the state is unchanged, so the sound plays and the turn starts again. It does not
// set stop, so a touch can reverse a turn begun here.
void LockerObject::setCurrentState(lockerState value) {
    currentState = value;
    if (value == lockerState::close)
        CloseTheLocker();
    else
        OpenTheLocker();
}

void LockerObject::OnTouchBegin(Vec3 mousePosition) {
    if (isAngleBased) {
        // The camera is held even when the touch is refused during a turn; OnTouchEnded lets it
        // go.
        CameraController::stop = true;
        if (stop)
            return;
        // Set before the turn starts and cleared by the completion handler in RotateTo.
        stop = true;
        if (currentState != lockerState::close) {
            currentState = lockerState::close;
            CloseTheLocker();
        } else {
            currentState = lockerState::open;
            OpenTheLocker();
        }
        return;
    }
    Camera* camera = mainCamera();
    if (!camera)
        return;
    Vec3 point = camera->screenToWorldPoint(mousePosition);
    point.z = 0.0f;
    // Only the region of the picture now showing counts. The else keeps one touch from opening the
    // locker and closing it again where the two regions overlap.
    if (currentState == lockerState::close && closeStateBound.contains(point)) {
        CameraController::stop = true;
        currentState = lockerState::open;
        OpenTheLocker();
    } else if (currentState == lockerState::open && openStateBound.contains(point)) {
        CameraController::stop = true;
        currentState = lockerState::close;
        CloseTheLocker();
    }
}

void LockerObject::OnTouchEnded() {
    CameraController::stop = false;
}

void LockerObject::OpenTheLocker() {
    PlayEffect(openingSound);
    if (isAngleBased) {
        // The items stay locked until the turn is complete; RotateTo then unlocks them.
        RotateTo(rotationAngleY, true);
        return;
    }
    SetActive(CloseStateImage, false);
    SetActive(OpenStateImage, true);
    UnlockObjects();
}

void LockerObject::CloseTheLocker() {
    PlayEffect(closingSound);
    // Comes before the turn, so nothing can be picked up while the locker is closing.
    LockObjects();
    if (isAngleBased) {
        RotateTo(defaultRotationY, false);
        return;
    }
    SetActive(OpenStateImage, false);
    SetActive(CloseStateImage, true);
}

void LockerObject::RotateTo(float y, bool unlockAtEnd) {
    // Only the latest rotation may finish: an opening that ended during a closing would unlock
    // the items of a closed locker.
    if (Tween* running = rotation.get())
        running->kill();
    const Vec3 euler = eulerFromRotation(transform().worldRotation());
    Tween& turn = engine().tweens().localRotate(transform(), Vec3(euler.x, y, euler.z), 1.0f);
    // Runs for closing turns too, which unlock nothing but must still clear stop, or the next
    // touch would be refused.
    turn.onComplete(*this, [this, unlockAtEnd] {
        if (unlockAtEnd)
            UnlockObjects();
        stop = false;
    });
    rotation = turn;
}

void LockerObject::LockObjects() {
    SetAreasOpen(false);
}

void LockerObject::UnlockObjects() {
    SetAreasOpen(true);
}

// Items sit in one of two layouts: as the first child of each point when the area lists points, or
// else directly below the area. The first pass sets the drag flag on every item, and only then
// does the second switch colliders and objects.
void LockerObject::SetAreasOpen(bool open) {
    for (const Ref<Collider2D>& areaCollider : arrayOfAreaUnderConsidration) {
        Collider2D* collider = areaCollider.get();
        if (!collider)
            continue;
        auto* area = collider->getComponent<PlacingObjectData>();
        const Transform& areaObject = collider->transform();
        const int points = area ? static_cast<int>(area->arrayOfPoints.size()) : 0;
        if (points > 0) {
            // Bounded by both counts: four listed points over three children look at three. A
            // point with no child holds no item and is skipped, as child(0) needs one.
            for (int i = 0; i < std::min(points, areaObject.childCount()); ++i) {
                const Transform& point = areaObject.child(i);
                if (point.childCount() == 0)
                    continue;
                if (auto* item = point.child(0).gameObject().getComponent<Interactable>())
                    item->isAllowToDrag = open;
            }
        } else {
            for (const Transform* child : areaObject.children())
                if (auto* item = child->gameObject().getComponent<Interactable>())
                    item->isAllowToDrag = open;
        }
    }
    for (const Ref<Collider2D>& areaCollider : arrayOfAreaUnderConsidration) {
        Collider2D* collider = areaCollider.get();
        if (!collider)
            continue;
        collider->setEnabled(open);
        // Without this flag only the collider changes, and the area keeps its active state.
        if (isToHideAlsoWhenClosed)
            collider->gameObject().setActive(open);
    }
}

} // namespace farm
