/*
 * Appends each audio request to `entries` in call order, stamped with the clock's real time, and
 * plays nothing.
 */
#include "platform/audio/Audio.h"

#include "platform/time/Time.h"

#include <algorithm>

namespace platform {

// Without a clock every entry is stamped 0, so setClock() must come before calls whose times
// matter.
double RecordingAudio::now() const { return clock_ ? clock_->realSeconds() : 0.0; }

void RecordingAudio::play(ObjectId source, const AudioClip& clip, float volume, bool loop) {
    entries.push_back({Kind::Play, source, clip.name, volume, loop, now()});
}

void RecordingAudio::playOneShot(ObjectId source, const AudioClip& clip, float volume) {
    entries.push_back({Kind::OneShot, source, clip.name, volume, false, now()});
}

void RecordingAudio::stop(ObjectId source) { entries.push_back({Kind::Stop, source, {}, 0.0f, false, now()}); }

std::size_t RecordingAudio::timesStarted(const std::string& clip) const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        // Stop entries carry an empty clip name, so they are excluded by kind.
        return entry.kind != Kind::Stop && entry.clip == clip;
    }));
}

} // namespace platform
