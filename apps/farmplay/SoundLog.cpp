/*
 * Notes each sound call as a timed entry, then hands the same call to the real output. Looped or
 * plain plays also update playing_, from which stop learns the clip and loop flag that its own
 * arguments lack. entries() turns the notes into JSON.
 */
#include "SoundLog.h"

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace farmplay {

using namespace platform;

namespace {
// The path of the object the audio source sits on; nothing once the source is gone.
std::optional<std::string> objectOf(ObjectId source) {
    const auto* component = dynamic_cast<const Component*>(Object::find(source));
    if (!component)
        return std::nullopt;
    return component->transform().path();
}

Json orNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json();
}
} // namespace

void SoundLog::play(ObjectId source, const AudioClip& clip, float volume, bool loop) {
    // The source's path is looked up now, because the object may be gone by the time the entries
    // are read.
    entries_.push_back({seconds_, false, clip.path, objectOf(source), false, loop});
    playing_[keyOf(source)] = {clip.path, loop};
    output_->play(source, clip, volume, loop);
}

void SoundLog::playOneShot(ObjectId source, const AudioClip& clip, float volume) {
    entries_.push_back({seconds_, false, clip.path, objectOf(source), true, false});
    output_->playOneShot(source, clip, volume);
}

// After a looping play of a.wav, the first stop logs a.wav with loop true; a second logs a null
// clip and false, since the first erased the record. One-shots leave nothing in playing_, so a
// stop after only one-shots has a null clip too.
void SoundLog::stop(ObjectId source) {
    const auto played = playing_.find(keyOf(source));
    Entry entry{seconds_, true, std::nullopt, objectOf(source), false, false};
    if (played != playing_.end()) {
        entry.clip = played->second.clip;
        entry.loop = played->second.loop;
        playing_.erase(played);
    }
    entries_.push_back(std::move(entry));
    output_->stop(source);
}

Json SoundLog::entries() const {
    Json out = Json::array();
    for (const Entry& entry : entries_)
        out.push_back({{"t", entry.seconds},
                       {"action", entry.stop ? "stop" : "play"},
                       {"clip", orNull(entry.clip)},
                       {"source", orNull(entry.source)},
                       {"oneShot", entry.oneShot},
                       {"loop", entry.loop}});
    return out;
}

} // namespace farmplay
