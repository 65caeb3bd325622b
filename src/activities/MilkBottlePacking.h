#pragma once
// The milk factory's packing station: a bottle put on it sinks into the station, gets its cap
// with a magic effect, slides along the packing belt and hops off at its end.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace platform {
class ParticleSystem;
}

namespace farm {

class PlacingObjectData;

class MilkBottlePacking final : public Component {
public:
    Ref<ParticleSystem> MagicPS;
    // Runs only while a bottle slides along the belt.
    Ref<Animator> beltAnimator;
    SoundClip packingSound;

    void ObjectPlacedTo(Transform& parent);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // The station's area, as subscribed to.
    Ref<PlacingObjectData> area;
};

} // namespace farm
