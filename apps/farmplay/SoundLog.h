#pragma once
// Every play and stop the game asks of its sound, kept for the dump whichever backend makes the
// sound: the speakers in the window, the engine's recorder otherwise. Each entry has the run's
// time, the clip's content path, the object whose audio source plays it, and how it plays.
//   {"t": 0.5, "action": "play", "clip": "sounds/tap.wav", "source": "Sound Manager",
//    "oneShot": true, "loop": false}

#include "platform/audio/Audio.h"
#include "platform/content/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace farmplay {

class SoundLog final : public platform::AudioBackend {
public:
    // Passes every call on to `output`.
    explicit SoundLog(platform::AudioBackend& output) : output_(&output) {}

    void setOutput(platform::AudioBackend& output) { output_ = &output; }
    // The time of the run that the next calls are stamped with.
    void setTime(double seconds) { seconds_ = seconds; }

    void play(platform::ObjectId source, const platform::AudioClip& clip, float volume, bool loop) override;
    void playOneShot(platform::ObjectId source, const platform::AudioClip& clip, float volume) override;
    void stop(platform::ObjectId source) override;

    platform::Json entries() const;

private:
    struct Entry {
        double seconds;
        bool stop;
        std::optional<std::string> clip;
        std::optional<std::string> source;
        bool oneShot;
        bool loop;
    };
    struct Playing {
        std::string clip;
        bool loop;
    };
    using SourceKey = std::pair<std::uint32_t, std::uint32_t>; // index, generation
    static SourceKey keyOf(platform::ObjectId source) { return {source.index, source.generation}; }

    platform::AudioBackend* output_;
    double seconds_ = 0.0;
    std::vector<Entry> entries_;
    std::map<SourceKey, Playing> playing_; // what each source played last, for its stop
};

} // namespace farmplay
