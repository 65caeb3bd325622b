/*
 * Ties an item's touch events to a tilt, a particle effect and a looping sound. Enabling
 * subscribes both effect methods to the Interactable on the same object, and disabling removes
 * them. A press keeps its tilt in tilt_ so that the release can stop it before turning back.
 */
#include "characters/InteractableEventHandler.h"

#include "core/Interactable.h"
#include "core/SoundManager.h"
#include "platform/Engine.h"
#include "platform/animation/Tween.h"
#include "platform/animation/Tweens.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

void InteractableEventHandler::start() {
    initialAngle = transform().worldEulerAngles().z;
}

void InteractableEventHandler::onEnable() {
    if (auto* item = getComponent<Interactable>()) {
        item->OnTouchDown.add(this, &InteractableEventHandler::StartEffect);
        item->OnTouchEnded.add(this, &InteractableEventHandler::EndEffect);
    }
}

void InteractableEventHandler::onDisable() {
    if (auto* item = getComponent<Interactable>()) {
        // Each add in onEnable needs its matching remove here, or touches would still reach a
        // disabled handler.
        item->OnTouchDown.remove(this, &InteractableEventHandler::StartEffect);
        item->OnTouchEnded.remove(this, &InteractableEventHandler::EndEffect);
    }
}

void InteractableEventHandler::StartEffect() {
    // A release after 0.1 s finds this tilt with 0.4 s left, longer than the 0.2 s turn back.
    tilt_ = &engine().tweens().rotate(transform(), Vec3(0.0f, 0.0f, rotationAngle), 0.5f);
    if (grainPS)
        grainPS->play();
    if (soundToPlay && SoundManager::instance)
        SoundManager::instance->PlayLoop(soundToPlay);
}

void InteractableEventHandler::EndEffect() {
    // A tilt still running would outlast the shorter tilt back and leave the item tilted.
    if (Tween* tilt = tilt_.get(); tilt && tilt->isAlive())
        tilt->kill();
    tilt_ = nullptr;
    engine().tweens().rotate(transform(), Vec3(0.0f, 0.0f, initialAngle), 0.2f);
    if (grainPS)
        grainPS->stop();
    if (soundToPlay && SoundManager::instance)
        SoundManager::instance->StopLoop();
}

} // namespace farm
