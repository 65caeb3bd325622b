/*
 * Plays clips on two sources assigned from outside, skipping the work when the one needed is
 * missing; the manager that woke last is the one static callers reach.
 */
#include "core/SoundManager.h"

#include "platform/audio/AudioSource.h"

namespace farm {

Ref<SoundManager> SoundManager::instance;

void SoundManager::resetStatics() { instance = nullptr; }

void SoundManager::awake() { instance = this; }

void SoundManager::PlayEffect(const SoundClip& x) {
    // hushes is a count: with two nested Hush objects, effects return only after both are gone. An
    // effect refused here is dropped, not kept for later.
    if (x && effectSource && hushes == 0)
        effectSource->playOneShot(*x);
}

void SoundManager::PlayShared(SoundClip SoundManager::*clip) {
    if (SoundManager* manager = instance.get())
        manager->PlayEffect(manager->*clip);
}

void SoundManager::PlayLoop(const SoundClip& x) {
    if (!loopSource)
        return;
    loopSource->clip = x;
    loopSource->play();
}

void SoundManager::StopLoop() {
    if (!loopSource)
        return;
    loopSource->stop();
    loopSource->clip = nullptr;
}

} // namespace farm
