/*
 * Hands out items one per tap. start() makes the held items undraggable, and OnMouseDown passes
 * the one at currentIndexToActive to HandOutHeldItem, which frees it and either drops it or starts
 * a drag through ItemMover. When a finite dispenser has run through its list, taps go to
 * HandOutSpareChild instead.
 */
#include "props/ObjectGenerator.h"

#include "core/CameraController.h"
#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "core/SoundManager.h"
#include "platform/base/Math.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

void ObjectGenerator::start() {
    for (const Ref<GameObject>& held : arrayOfObjectsHolding) {
        GameObject* item = held.get();
        if (!item)
            continue;
        if (auto* interactable = item->getComponent<Interactable>())
            interactable->isAllowToDrag = false;
        if (isObjectToHideAutoAtStart)
            item->setActive(false);
    }
}

void ObjectGenerator::OnMouseDown() {
    CameraController::stop = true;
    // An item already in hand blocks the tap, before any sound plays or the index moves.
    if (ItemMover::selectedItem)
        return;
    if (tappingSound && SoundManager::instance)
        SoundManager::instance->PlayEffect(tappingSound);
    const auto count = static_cast<std::int64_t>(arrayOfObjectsHolding.size());
    // The index wraps on the tap after the last item, not on the last one: with three items it
    // reaches 3, and the fourth tap sets it back to 0 if the dispenser is infinite or goes on to
    // the spare children if not. A new round hands out the same objects, not copies.
    if (currentIndexToActive < count || isGenerateInfinite) {
        if (count == 0)
            return;
        // An index from outside that is below zero starts again with the first item too.
        if (currentIndexToActive < 0 || currentIndexToActive >= count)
            currentIndexToActive = 0;
        if (GameObject* item = arrayOfObjectsHolding[static_cast<std::size_t>(currentIndexToActive)].get())
            HandOutHeldItem(*item);
        // Advances even when the item no longer exists, so that tap gives nothing and the next one
        // moves on.
        currentIndexToActive = currentIndexToActive + 1;
        return;
    }
    HandOutSpareChild();
}

void ObjectGenerator::OnMouseUp() {
    CameraController::stop = false;
}

void ObjectGenerator::HandOutHeldItem(GameObject& item) {
    Transform& placed = item.transform();
    placed.detachFromParent();
    item.setActive(true);
    auto* interactable = item.getComponent<Interactable>();
    if (interactable)
        interactable->isAllowToDrag = true;
    if (isObjectPickWhenClick) {
        Camera* camera = mainCamera();
        if (!camera)
            return;
        const Vec3 pointer(input().primaryPointerPosition(), 0.0f);
        Vec3 at = camera->screenToWorldPoint(pointer);
        at.z = 0.0f;
        // The item must be under the pointer before ItemMover gets the touch, which is passed on
        // in screen coordinates. This path uses neither instantiationPoint nor InteractedWith().
        placed.setWorldPosition(at);
        if (ItemMover::instance)
            ItemMover::instance->OnTouchBegin(pointer);
        return;
    }
    if (instantiationPoint)
        placed.setWorldPosition(instantiationPoint->worldPosition());
    if (interactable)
        interactable->InteractedWith();
}

void ObjectGenerator::HandOutSpareChild() {
    // Child 0 is never handed out, so at least two children are needed.
    if (transform().childCount() < 2)
        return;
    Transform& spare = transform().child(1);
    spare.gameObject().setActive(true);
    if (instantiationPoint)
        spare.setWorldPosition(instantiationPoint->worldPosition());
    auto* interactable = spare.gameObject().getComponent<Interactable>();
    if (interactable) {
        interactable->isAllowToDrag = true;
        interactable->InteractedWith();
    }
    // Leaving the parent moves the next child down to index 1 for the next tap: four children
    // serve three taps.
    spare.detachFromParent();
}

} // namespace farm
