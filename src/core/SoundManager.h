#pragma once
// The scene's shared sound player: short effects on one source, which may overlap, and one
// repeating sound at a time on a second source.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class SoundManager final : public Component {
public:
    static Ref<SoundManager> instance;

    Ref<AudioSource> effectSource;
    Ref<AudioSource> loopSource;
    // The click of doors and next buttons that lead out of the scene.
    SoundClip buttonClick;

    // While one lives, no effect plays: what the game arranges by itself, such as a scene settling
    // at its start, is nobody's doing and should not sound like one.
    class Hush {
    public:
        Hush() { ++hushes; }
        ~Hush() { --hushes; }
        Hush(const Hush&) = delete;
        Hush& operator=(const Hush&) = delete;
    };

    void PlayEffect(const SoundClip& x);
    // Replaces whatever was looping.
    void PlayLoop(const SoundClip& x);
    void StopLoop();

    static void resetStatics();

protected:
    void awake() override;

private:
    static inline int hushes = 0;
};

} // namespace farm
