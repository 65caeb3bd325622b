#pragma once
// Where audio sources send their sound: the speakers in the player, a record in tests and in
// the headless runner.

#include "platform/audio/AudioClip.h"
#include "platform/base/Object.h"

#include <string>
#include <vector>

namespace platform {

class Time;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `source` names the playing audio source; one source plays one clip at a time, plus any
    // number of one-shots on top.
    virtual void play(ObjectId source, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void playOneShot(ObjectId source, const AudioClip& clip, float volume) = 0;
    virtual void stop(ObjectId source) = 0;
};

// Keeps every call with its time, for tests and headless runs.
class RecordingAudio final : public AudioBackend {
public:
    enum class Kind { Play, OneShot, Stop };
    struct Entry {
        Kind kind;
        ObjectId source;
        std::string clip; // empty for Stop
        float volume;
        bool loop;
        double seconds; // real time of the call
    };

    void setClock(const Time& time) { clock_ = &time; }
    void play(ObjectId source, const AudioClip& clip, float volume, bool loop) override;
    void playOneShot(ObjectId source, const AudioClip& clip, float volume) override;
    void stop(ObjectId source) override;

    // Clips started (played or one-shot) with this name.
    std::size_t timesStarted(const std::string& clip) const;

    std::vector<Entry> entries;

private:
    double now() const;
    const Time* clock_ = nullptr;
};

} // namespace platform
