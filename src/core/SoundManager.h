#pragma once
// The scene's shared sound player: short effects on one source, which may overlap, and one
// repeating sound at a time on a second source. It also holds the sounds that answer a touch
// which has none of its own: a button, an item put down on the floor or sent home.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class SoundManager final : public Component {
public:
    static Ref<SoundManager> instance;

    Ref<AudioSource> effectSource;
    Ref<AudioSource> loopSource;
    // The click of doors and next buttons that lead out of the scene, and of the scene's buttons.
    SoundClip buttonClick;
    // An item let go over the floor, as it comes to rest there.
    SoundClip dropSound;
    // An item let go where nothing takes it and no floor is under it, as it goes home.
    SoundClip homeSound;

    // While one lives, no effect plays: what the game arranges by itself, such as a scene settling
    // at its start, is nobody's doing and should not sound like one.
    class Hush {
    public:
        Hush() { ++hushes; }
        ~Hush() { --hushes; }
        Hush(const Hush&) = delete;
        Hush& operator=(const Hush&) = delete;
    };
    static bool hushed() { return hushes > 0; }

    void PlayEffect(const SoundClip& x);
    // Replaces whatever was looping.
    void PlayLoop(const SoundClip& x);
    void StopLoop();
    // One of the manager's own clips (&SoundManager::dropSound, ...) through PlayEffect; silent
    // in a scene without a manager.
    static void PlayShared(SoundClip SoundManager::*clip);

    static void resetStatics();

protected:
    void awake() override;

private:
    static inline int hushes = 0;
};

} // namespace farm
