/*
 * Turns a press into one of two switches: scene objects set active or inactive, or particle
 * effects played and stopped with their sound. touchCount holds the state the next press will
 * apply, so it is used first and flipped afterwards. The sound needs the audio source that start()
 * finds or makes.
 */
#include "props/SwitcherObject.h"

#include "core/CameraController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace farm {

void SwitcherObject::start() {
    audioSourceObject = getComponent<AudioSource>();
    // It still takes presses but no part in collisions.
    if (auto* box = getComponent<BoxCollider2D>())
        box->isTrigger = true;
    if (!audioSourceObject) {
        // These settings go to a source made here; one already on the object keeps its own.
        auto& source = gameObject().addComponent<AudioSource>();
        source.playOnStart = false;
        source.loop = true;
        source.volume = 0.3f;
        audioSourceObject = source;
    }
}

void SwitcherObject::OnMouseDown() {
    CameraController::stop = true;
    AudioSource* source = audioSourceObject.get();
    if (!isParticleSystemBased) {
        if (tappingSound && source)
            source->playOneShot(*tappingSound);
        // The first press passes the initial true and activates the objects, the second passes
        // false.
        for (const Ref<GameObject>& object : arrayOfToTurnOn)
            if (GameObject* target = object.get())
                target->setActive(touchCount);
        touchCount = !touchCount;
        return;
    }
    if (touchCount) {
        if (source) {
            source->clip = tappingSound;
            source->play();
        }
        PlayEffects();
        // A play-once switch leaves touchCount true, so the next press plays again, and the
        // routine ends the sound after the first effect's duration. A looping one flips to false,
        // which sends the next press to the stop below.
        if (!isParticleLoopBased)
            startRoutine(TurnOffSoundAfterTime(FirstEffectDuration()));
        else
            touchCount = !touchCount;
        return;
    }
    StopSound();
    StopEffects();
    touchCount = !touchCount;
}

void SwitcherObject::OnMouseUp() {
    CameraController::stop = false;
}

Routine SwitcherObject::TurnOffSoundAfterTime(float timer) {
    co_await seconds(timer);
    StopSound();
}

void SwitcherObject::StopSound() {
    if (AudioSource* source = audioSourceObject.get()) {
        source->stop();
        source->clip = nullptr;
    }
}

void SwitcherObject::PlayEffects() {
    for (const Ref<ParticleSystem>& effect : arrayOfParticleSystems)
        if (ParticleSystem* system = effect.get())
            system->play(true);
}

void SwitcherObject::StopEffects() {
    for (const Ref<ParticleSystem>& effect : arrayOfParticleSystems)
        if (ParticleSystem* system = effect.get())
            system->stop(true);
}

float SwitcherObject::FirstEffectDuration() const {
    // front() needs a non-empty list; with 0 the routine waits zero seconds before it stops the
    // sound.
    if (arrayOfParticleSystems.empty())
        return 0.0f;
    const ParticleSystem* first = arrayOfParticleSystems.front().get();
    return first ? first->duration : 0.0f;
}

} // namespace farm
