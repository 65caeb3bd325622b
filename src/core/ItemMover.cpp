#include "core/ItemMover.h"

#include "core/CameraController.h"
#include "core/DrawnExtent.h"
#include "core/Interactable.h"
#include "core/MainScript.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Bounds.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace farm {

Ref<ItemMover> ItemMover::instance;
Ref<GameObject> ItemMover::selectedItem;
Vec3 ItemMover::previousPosition{0.0f};

void ItemMover::resetStatics() {
    instance = nullptr;
    selectedItem = nullptr;
    previousPosition = Vec3(0.0f);
}

void ItemMover::awake() { instance = this; }

void ItemMover::onEnable() {
    MainScript::OnMouseDown.add(this, &ItemMover::OnTouchBegin);
    MainScript::OnMouseMoved.add(this, &ItemMover::OnTouchMoved);
    MainScript::OnMouseEnded.add(this, &ItemMover::OnTouchEnded);
}

void ItemMover::onDisable() {
    MainScript::OnMouseDown.remove(this, &ItemMover::OnTouchBegin);
    MainScript::OnMouseMoved.remove(this, &ItemMover::OnTouchMoved);
    MainScript::OnMouseEnded.remove(this, &ItemMover::OnTouchEnded);
}

void ItemMover::start() {
    myCamera = mainCamera();
    screenMaxHeight = MainScript::maxHeightFromCenter;
}

Vec3 ItemMover::PointerInWorld() const {
    return myCamera->screenToWorldPoint(Vec3(input().primaryPointerPosition(), 0.0f));
}

void ItemMover::ChangeMyScaleAccordingToWorld(Transform& objectToScale) {
    const float y = objectToScale.worldPosition().y;
    const float t = clamp01(y / BottomYLimit);
    // Unlike min + (max - min) * t, lerp cannot overflow between two finite scales.
    const float s = std::lerp(minScaling, maxScaling, t);
    objectToScale.setLocalScale(Vec3(s));
}

void ItemMover::OnTouchBegin(Vec3 mosPos) {
    const Vec3 w = myCamera->screenToWorldPoint(mosPos);
    if (stop)
        return;
    Interactable* chosen = nullptr;
    int best = -100;
    for (Collider2D* collider : engine().physics().overlapCircleAll(Vec2(w), 0.1f, interactableLayer)) {
        auto* candidate = collider->getComponent<Interactable>();
        if (!candidate || !candidate->isAllowToDrag)
            continue;
        const int highest = candidate->GetHighestSortingOrder();
        if (highest > best) {
            best = highest;
            chosen = candidate;
        }
    }
    if (!chosen)
        return;

    if (chosen->tappingSound && SoundManager::instance)
        SoundManager::instance->PlayEffect(chosen->tappingSound);
    CameraController::stop = true;
    stop = true;
    selectedItem = chosen->gameObject();
    Transform& item = chosen->transform();
    // What a drop still has running (a move onto a point, a fall, a glide, a shrink, a machine's
    // held move) stops where it is, without its ending: the finger alone carries the item now.
    engine().tweens().kill(item);
    item.detachFromParent();
    item.setLocalRotation(chosen->originalRotation);
    previousPosition = item.worldPosition();
    chosen->StartAction();
    for (auto* renderer : item.gameObject().getComponentsInChildren<SpriteRenderer>())
        renderer->setSortingLayerName("Drag_Layer");
    for (auto* mesh : item.gameObject().getComponentsInChildren<SkinnedSpriteMesh>())
        mesh->setSortingLayerName("Drag_Layer");
    offset = item.worldPosition() - PointerInWorld();
    // The item's own areas must not catch drops while it is carried.
    for (auto* area : item.gameObject().getComponentsInChildren<PlacingObjectData>(true))
        if (area->myCollider2D)
            area->myCollider2D->setEnabled(false);
    if (chosen->isAllowToChangeAnimation)
        PlayFirstAnimation(item.gameObject());
    chosen->StopLoopSound();
    if (GameObject* machine = chosen->lastInteractedWithObject.get(); machine && PlayFirstAnimation(*machine)) {
        if (auto* machineItem = machine->getComponent<Interactable>())
            machineItem->isAllowToChangeAnimation = true;
        if (auto* machineArea = machine->getComponent<PlacingObjectData>())
            machineArea->StopLoopSound();
        chosen->lastInteractedWithObject = nullptr;
    }
}

void ItemMover::OnTouchMoved() {
    GameObject* item = selectedItem.get();
    if (!item)
        return;
    Vec3 p = PointerInWorld() + offset;
    const float cameraY = myCamera->transform().worldPosition().y;
    p.y = clampBetween(p.y, cameraY - screenMaxHeight, cameraY + screenMaxHeight);
    p.z = item->transform().worldPosition().z;
    curPosition = p;
    item->transform().setWorldPosition(p);
    ChangeMyScaleAccordingToWorld(item->transform());
}

void ItemMover::KeepWithinWorld(GameObject& item) {
    // The camera reaches the background's edges and no farther: an item let go across one could
    // never be seen whole again, even with its middle past the edge (a wide item's drop still finds
    // the floor there). One let go wholly beyond it is over nothing, and its drop sends it back.
    const Transform* background = MainScript::instance ? MainScript::instance->bgTransform.get() : nullptr;
    const auto* backgroundRenderer =
        background ? background->gameObject().getComponent<SpriteRenderer>() : nullptr;
    const auto drawn = DrawnXExtent(item);
    if (!backgroundRenderer || !drawn)
        return;
    const Bounds world = backgroundRenderer->bounds();
    const float from = world.min().x, to = world.max().x;
    const auto [low, high] = *drawn;
    if (high <= from || low >= to)
        return;
    float shift = 0.0f;
    if (high - low > to - from)
        shift = 0.5f * (from + to) - 0.5f * (low + high);
    else if (low < from)
        shift = from - low;
    else if (high > to)
        shift = to - high;
    if (shift != 0.0f)
        item.transform().setWorldPosition(item.transform().worldPosition() + Vec3(shift, 0.0f, 0.0f));
}

void ItemMover::OnTouchEnded() {
    // A drop starts once per carried item: the lift of a tap swallowed during the release wait
    // must not drop the item picked up after it.
    GameObject* item = selectedItem.get();
    if (item && item == releasedItem.get())
        return;
    if (item)
        releasedItem = item;
    startRoutine(x(item));
}

Routine ItemMover::x(Ref<GameObject> itemToDrop) {
    // However it ends, a release unblocks pick-ups and panning, but never while another item is carried.
    struct Unblock {
        ItemMover& mover;
        Ref<GameObject> item;
        ~Unblock() {
            if (item == mover.releasedItem)
                mover.releasedItem = nullptr;
            if (selectedItem && selectedItem != item)
                return;
            CameraController::stop = false;
            mover.stop = false;
        }
    } unblock{*this, itemToDrop};

    co_await seconds(0.05f);
    // The character bar may have claimed the item during the wait by clearing selectedItem.
    GameObject* item = itemToDrop.get();
    if (item && selectedItem.get() == item) {
        auto* interactable = item->getComponent<Interactable>();
        selectedItem = nullptr;
        if (interactable) {
            interactable->EndAction();
            KeepWithinWorld(*item);
            interactable->InteractedWith();
        }
        for (auto* area : item->getComponentsInChildren<PlacingObjectData>(true))
            if (area->myCollider2D)
                area->myCollider2D->setEnabled(true);
    }
}

} // namespace farm
