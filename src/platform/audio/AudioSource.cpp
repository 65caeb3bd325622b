/*
 * Passes a component's sounds to the engine's audio backend under its own object id, and works out
 * from the clock whether the clip is still sounding.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/scene/GameObject.h"

namespace platform {

AudioSource& AudioSource::addLooping(GameObject& object, float volume) {
    auto& source = object.addComponent<AudioSource>();
    source.playOnStart = false;
    source.loop = true;
    source.volume = volume;
    return source;
}

void AudioSource::play() {
    // A source switched off is silent: its onDisable, which would stop the sound, has run.
    if (!clip || !isActiveAndEnabled())
        return;
    // Playing again sends a new request and restarts the timing below.
    engine().audio().play(objectId(), *clip, volume, loop);
    playing_ = true;
    startedAt_ = time().realSeconds();
}

void AudioSource::stop() {
    // One-shots do not set playing_, so a source that only played those sends no stop.
    if (!playing_)
        return;
    engine().audio().stop(objectId());
    playing_ = false;
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!isActiveAndEnabled())
        return;
    engine().audio().playOneShot(objectId(), oneShot, volume * volumeScale);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip)
        return false;
    // playing_ stays true after a clip runs out, so its length decides.
    return loop || time().realSeconds() - startedAt_ < clip->length;
}

void AudioSource::start() {
    if (playOnStart)
        play();
}

void AudioSource::onDisable() { stop(); }

} // namespace platform
