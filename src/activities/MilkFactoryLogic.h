#pragma once
// The milk factory's first two stations: a cow led onto the stand raises the milk in the machine
// and its drum, and an empty bottle put on the filling belt is carried to the filler and filled.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace platform {
class ParticleSystem;
}

namespace farm {

class Interactable;
class PlacingObjectData;

class MilkFactoryLogic final : public Component {
public:
    Ref<PlacingObjectData> cowPlacingArea;
    // Its vertical scale, 0 to 1, is the milk level.
    Ref<Transform> milkLayerInMachine;
    // Its local y follows the milk level.
    Ref<Transform> drumMilkLayer;
    // Its object carries the bottle while it travels.
    Ref<PlacingObjectData> bottleBelt;
    Ref<ParticleSystem> MilkPS;
    SoundClip converyBeltSound;
    SoundClip fillingSound;

    void CowPlacedEvent(Transform& parent);
    void DoConveyerBelt(Transform& parent);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    // A bottle that came while another was on the belt: it stands on the belt's point, free to be
    // taken off, and rides as soon as the belt is clear.
    Ref<Interactable> waitingBottle;
    Ref<Transform> waitingPoint;
};

} // namespace farm
