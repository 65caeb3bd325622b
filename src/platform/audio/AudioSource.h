#pragma once
// Plays clips at its object: one clip at a time (looping or not) and one-shots that may overlap.
// Switching the source off stops it.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>

namespace platform {

class GameObject;

class AudioSource final : public Component {
public:
    // A source of the object's own for a repeating sound: silent until played, looping.
    static AudioSource& addLooping(GameObject& object, float volume);

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    // Play `clip` before the source's first frame.
    bool playOnStart = true;

    void play();
    void stop();
    void playOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // The clip is sounding: looping, or started less than its length ago (real time).
    bool isPlaying() const;

protected:
    void start() override;
    void onDisable() override;

private:
    bool playing_ = false;
    double startedAt_ = 0.0;
};

} // namespace platform
