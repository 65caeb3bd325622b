/*
 * Keeps a shadow on the ground beneath the item being carried. Each late update takes the item
 * from ItemMover, finds the ground below and the extent of its visible sprites, then fades, sizes
 * and places a single sprite object. That object is made when first needed, reused from frame to
 * frame, and destroyed once there is nothing to cast or the component is disabled or destroyed.
 */
#include "core/CarryShadow.h"

#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "platform/Engine.h"
#include "platform/base/Bounds.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace farm {

namespace {

struct Drawn {
    float left, right, bottom;
};

// Joins the bounds of the enabled renderers that have a sprite; empty when there are none, which
// hides the shadow.
std::optional<Drawn> DrawnBox(GameObject& item) {
    std::optional<Drawn> box;
    for (const SpriteRenderer* renderer : item.getComponentsInChildren<SpriteRenderer>()) {
        if (!renderer->enabled() || !renderer->sprite)
            continue;
        const Bounds b = renderer->bounds();
        if (!box)
            box = Drawn{b.min().x, b.max().x, b.min().y};
        box->left = std::min(box->left, b.min().x);
        box->right = std::max(box->right, b.max().x);
        box->bottom = std::min(box->bottom, b.min().y);
    }
    return box;
}

} // namespace

void CarryShadow::lateUpdate() {
    GameObject* item = ItemMover::selectedItem.get();
    const Interactable* carried = item ? item->getComponent<Interactable>() : nullptr;
    if (!carried || !sprite) {
        Hide();
        return;
    }
    const Vec3 at = item->transform().worldPosition();
    const Transform* ground = NearestGroundBelow(engine().physics(), at);
    const std::optional<Drawn> box = DrawnBox(*item);
    const Vec2 spriteSize = sprite->worldSize();
    if (!ground || !box || box->right <= box->left || spriteSize.x <= 0.0f || spriteSize.y <= 0.0f) {
        Hide();
        return;
    }
    // Where the item's lowest edge comes to rest, and how high above that it is held now.
    const float restingBottom = ground->worldPosition().y + (box->bottom - at.y);
    // With the item at y 3, its lowest edge at 2 and the ground at -1, that edge would rest at -2,
    // so the height is 4. An item held below its resting place counts as 0.
    const float height = std::max(0.0f, box->bottom - restingBottom);
    // Runs from 0 at rest to 1 at fadeHeight and above; a fadeHeight of 0 or less gives 1 without
    // dividing.
    const float t = clamp01(fadeHeight > 0.0f ? height / fadeHeight : 1.0f);

    if (!shadow_) {
        GameObject& made = gameObject().scene().createObject("Carry Shadow");
        auto& renderer = made.addComponent<SpriteRenderer>();
        renderer.sprite = sprite;
        renderer.setSortingLayerName("Drag_Layer");
        shadow_ = &made;
    }
    auto* renderer = shadow_->getComponent<SpriteRenderer>();
    // Just under the item, which is drawn over everything while it is carried.
    renderer->sortingOrder = carried->GetLowesetSortingOrder() - 1;
    renderer->color.a = std::lerp(nearAlpha, farAlpha, t);
    // A shadow narrows a little as the item rises.
    const float width = (box->right - box->left) * std::lerp(0.95f, 0.7f, t);
    // One scale for both axes keeps the sprite's proportions. An item 2 wide at t 0.5 gets a width
    // of 1.65, so a sprite 1.1 wide is scaled by 1.5.
    const float across = width / spriteSize.x;
    shadow_->transform().setLocalScale(Vec3(across, across, 1.0f));
    shadow_->transform().setWorldPosition(Vec3(0.5f * (box->left + box->right), restingBottom, 0.0f));
}

void CarryShadow::Hide() {
    // The shadow is a scene object of its own, so it has to be destroyed explicitly; repeated
    // calls find null and do nothing.
    if (GameObject* made = shadow_.get())
        engine().destroy(*made);
    shadow_ = nullptr;
}

void CarryShadow::onDisable() { Hide(); }

void CarryShadow::onDestroy() { Hide(); }

} // namespace farm
