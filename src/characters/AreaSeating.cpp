/*
 * Seats items in placing areas: SeatInArea builds on SeatUnder and adds the optional glide down.
 */
#include "characters/AreaSeating.h"

#include "core/PlacingObjectData.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Transform.h"

namespace farm {

void SeatUnder(Interactable& item, Transform& parent, PlacingObjectData& area) {
    item.transform().setParent(&parent);
    // Set after the parenting, which keeps the world placement and may therefore change the local
    // scale.
    item.transform().setLocalScale(item.originalScale);
    item.ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
}

void SeatInArea(Interactable& item, const Collider2D& collider, PlacingObjectData& area, bool glideDown) {
    SeatUnder(item, area.transform(), area);
    if (!glideDown)
        return;
    Transform& moving = item.transform();
    // Only the height changes: an item at x 3, y 5 over a collider object at y 1 lands at 3, 1.
    const Vec3 landing(moving.worldPosition().x, collider.transform().worldPosition().y, 0.0f);
    item.engine().tweens().move(moving, landing, 0.5f);
}

} // namespace farm
