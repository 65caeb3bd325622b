#include "activities/VegetableController.h"

#include "core/Interactable.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Math.h"
#include "platform/render/Color.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

void VegetableController::PickUpVegetable() {
    hideDirt();
    GameObject* vegetable = VegetableObject.get();
    // Only from inside the plant: a second call must not pull a vegetable back out of a hand.
    if (vegetable && vegetable->transform().isChildOf(transform())) {
        vegetable->transform().setParent(transform().parent());
        vegetable->transform().setLocalScale(Vec3(1.0f));
        if (auto* item = vegetable->getComponent<Interactable>())
            item->isAllowToDrag = true;
    }
    // The fade ends first.
    engine().destroy(gameObject(), 1.1f);
}

void VegetableController::hideDirt() {
    for (const Ref<SpriteRenderer>& dirt : arrayOfDirt)
        if (SpriteRenderer* renderer = dirt.get())
            engine().tweens().color(*renderer, Color{1.0f, 1.0f, 1.0f, 0.0f}, 1.0f);
}

} // namespace farm
