#pragma once
// An on/off switch worked by a tap on its own collider: each tap switches a set of scene objects
// on or off, or starts and stops a set of particle effects with their sound.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

#include <vector>

namespace platform {
class ParticleSystem;
}

namespace farm {

class SwitcherObject final : public Component {
public:
    bool isParticleSystemBased = false;
    std::vector<Ref<GameObject>> arrayOfToTurnOn;
    std::vector<Ref<ParticleSystem>> arrayOfParticleSystems;
    // When false, every tap plays the effects once.
    bool isParticleLoopBased = true;
    SoundClip tappingSound;
    Ref<AudioSource> audioSourceObject;
    // True: the next tap switches on.
    bool touchCount = true;

    // The press on the switch's collider; the scene's saver replays taps through it.
    void OnMouseDown();
    void OnMouseUp();
    Routine TurnOffSoundAfterTime(float timer);

protected:
    void start() override;
    void onPointerDown() override { OnMouseDown(); }
    void onPointerUp() override { OnMouseUp(); }

private:
    void StopSound();
    // Start and stop every effect of arrayOfParticleSystems, with its child effects.
    void PlayEffects();
    void StopEffects();
    // The main duration of the first effect; 0 without effects.
    float FirstEffectDuration() const;
};

} // namespace farm
