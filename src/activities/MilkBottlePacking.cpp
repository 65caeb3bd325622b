/*
 * Runs a bottle through the packing station as a chain of tweens, each started when the one before
 * completes: 1 s sinking, 1 s along the belt, then the hop. The chain starts from the placing area
 * on the station's own object, listened to while the component is enabled.
 */
#include "activities/MilkBottlePacking.h"

#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

namespace {

// The bottle's way through the station, in the station's local coordinates.
constexpr float sunkY = -0.331f;
constexpr float beltEndX = 1.193f;
// Local to the station as well, so it holds only while the bottle is the station's child.
const Vec3 landing{2.128f, -0.759f, 0.0f};

} // namespace

void MilkBottlePacking::onEnable() {
    if (auto* own = getComponent<PlacingObjectData>()) {
        area = *own;
        own->OnObjectPlaced.add(this, &MilkBottlePacking::ObjectPlacedTo);
    }
}

void MilkBottlePacking::onDisable() {
    if (PlacingObjectData* own = area.get())
        own->OnObjectPlaced.remove(this, &MilkBottlePacking::ObjectPlacedTo);
    // Forgotten once unsubscribed; onEnable looks the area up afresh.
    area = {};
}

void MilkBottlePacking::ObjectPlacedTo(Transform& parent) {
    if (parent.childCount() == 0)
        return;
    Transform& bottle = parent.child(0);
    // Moved from the point to the station first, because the tweens below use the station's local
    // coordinates.
    bottle.setParent(&transform());
    // The callbacks run later, when the bottle may be gone, so they hold a Ref and look it up
    // again instead of keeping the reference.
    Ref<Transform> packed = bottle;
    engine().tweens().localMoveY(bottle, sunkY, 1.0f).onComplete(*this, [this, packed] {
        Transform* target = packed.get();
        if (!target)
            return;
        if (Animator* belt = beltAnimator.get())
            belt->setEnabled(true);
        if (Transform* cap = target->find("Cap"))
            cap->gameObject().setActive(true);
        if (ParticleSystem* magic = MagicPS.get())
            magic->play();
        if (SoundManager::instance)
            SoundManager::instance->PlayEffect(packingSound);
        engine().tweens().localMoveX(*target, beltEndX, 1.0f).onComplete(*this, [this, packed] {
            // The belt stops before the bottle is looked up, so it stops even if the bottle no
            // longer exists.
            if (Animator* belt = beltAnimator.get())
                belt->setEnabled(false);
            if (Transform* hopping = packed.get())
                engine().tweens().localJump(*hopping, landing, 0.5f, 1, 0.5f);
        });
    });
}

} // namespace farm
