#include "activities/MilkFactoryLogic.h"

#include "core/Interactable.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace farm {

namespace {

// The drum's milk surface, in local y, at an empty and a full machine.
constexpr float emptyDrumY = 0.087f;
constexpr float fullDrumY = 0.382f;
// Four cows fill the machine.
constexpr float milkPerCow = 0.25f;
// Where the filler stands along the belt, in the belt's local x.
constexpr float fillerX = 2.37f;

} // namespace

void MilkFactoryLogic::onEnable() {
    if (PlacingObjectData* cows = cowPlacingArea.get())
        cows->OnObjectPlaced.add(this, &MilkFactoryLogic::CowPlacedEvent);
    if (PlacingObjectData* belt = bottleBelt.get())
        belt->OnObjectPlaced.add(this, &MilkFactoryLogic::DoConveyerBelt);
}

void MilkFactoryLogic::onDisable() {
    if (PlacingObjectData* cows = cowPlacingArea.get())
        cows->OnObjectPlaced.remove(this, &MilkFactoryLogic::CowPlacedEvent);
    if (PlacingObjectData* belt = bottleBelt.get())
        belt->OnObjectPlaced.remove(this, &MilkFactoryLogic::DoConveyerBelt);
}

void MilkFactoryLogic::update() {
    Interactable* waiting = waitingBottle.get();
    Transform* point = waitingPoint.get();
    PlacingObjectData* belt = bottleBelt.get();
    if (!waiting)
        return;
    // Taken off the point meanwhile, it waits no more.
    if (!point || !belt || point->childCount() == 0 || &point->child(0) != &waiting->transform()) {
        waitingBottle = {};
        waitingPoint = {};
        return;
    }
    // Without it the belt holds its point and whatever bottle is still on its way.
    if (belt->transform().childCount() > 1)
        return;
    waitingBottle = {};
    waitingPoint = {};
    DoConveyerBelt(*point);
}

void MilkFactoryLogic::CowPlacedEvent(Transform&) {
    Transform* machine = milkLayerInMachine.get();
    if (!machine)
        return;
    // With the scale at 0.25, a cow gives level 0.5, and the drum goes to 0.087 + 0.295 * 0.5 =
    // 0.2345. The clamp keeps a cow placed at a full machine from raising either surface further.
    const float level = std::clamp(machine->localScale().y + milkPerCow, 0.0f, 1.0f);
    Tweens& tweens = engine().tweens();
    tweens.scaleY(*machine, level, 1.0f);
    if (Transform* drum = drumMilkLayer.get())
        tweens.localMoveY(*drum, emptyDrumY + (fullDrumY - emptyDrumY) * level, 1.0f);
}

void MilkFactoryLogic::DoConveyerBelt(Transform& parent) {
    if (parent.childCount() == 0)
        return;
    Transform& bottle = parent.child(0);
    auto* item = bottle.gameObject().getComponent<Interactable>();
    PlacingObjectData* belt = bottleBelt.get();
    // Something on the point that is no item stays where it is: nothing to carry or refuse.
    if (!item || !belt)
        return;
    Transform* cap = bottle.find("Cap");
    Transform* milkLayer = bottle.find("MilkLayer");
    if ((cap && cap->gameObject().activeSelf()) || (milkLayer && milkLayer->localScale().y > 0.0f)) {
        bottle.detachFromParent();
        item->DetectNearestGround(false);
        return;
    }

    bottle.setLocalPosition(Vec3(0.0f));
    item->isAllowToDrag = false;
    Transform& beltObject = belt->transform();
    bottle.setParent(&beltObject);
    Vec3 onBelt = bottle.localPosition();
    onBelt.y = 0.0f;
    bottle.setLocalPosition(onBelt);

    // The belt's point and one bottle: any more and another bottle is still on its way. Handed
    // back to its drop, this one would land on the free point again and again; it waits there.
    if (beltObject.childCount() > 2) {
        bottle.setParent(&parent);
        bottle.setLocalPosition(Vec3(0.0f));
        item->isAllowToDrag = true;
        waitingBottle = *item;
        waitingPoint = parent;
        return;
    }

    Ref<Interactable> carried = *item;
    Ref<Transform> milk = milkLayer;
    engine()
        .tweens()
        .localMoveX(bottle, fillerX, 2.0f)
        .setDelay(0.5f)
        .onStart(*this,
                 [this] {
                     if (SoundManager::instance)
                         SoundManager::instance->PlayLoop(converyBeltSound);
                 })
        .onComplete(*this, [this, carried, milk] {
            if (SoundManager::instance) {
                SoundManager::instance->StopLoop();
                SoundManager::instance->PlayEffect(fillingSound);
            }
            if (ParticleSystem* pouring = MilkPS.get())
                pouring->play();
            Transform* layer = milk.get();
            if (!layer) {
                if (Interactable* full = carried.get())
                    full->isAllowToDrag = true;
                return;
            }
            engine().tweens().scaleY(*layer, 1.0f, 3.0f).onComplete(*this, [carried] {
                if (Interactable* full = carried.get())
                    full->isAllowToDrag = true;
            });
        });
}

} // namespace farm
