#pragma once
// A pick-up effect for a draggable item: while it is held it tilts to an angle, runs a particle
// effect and plays a looping sound; let go, it tilts back and the effect and sound stop. It sits
// on the item's own object and listens to the item's touch events while enabled.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class InteractableEventHandler final : public Component {
public:
    // Degrees about z, in world space, while held.
    float rotationAngle = 0.0f;
    // The world z angle before the first frame, which a release tilts back to.
    float initialAngle = 0.0f;
    Ref<ParticleSystem> grainPS;
    SoundClip soundToPlay;

    void StartEffect();
    void EndEffect();

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The tilt toward rotationAngle while it runs.
    Ref<Tween> tilt_;
};

} // namespace farm
