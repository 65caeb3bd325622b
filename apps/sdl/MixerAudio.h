#pragma once
// The speakers, through SDL_mixer. Each audio source plays on a channel of its own, replacing
// what it played before; one-shots take any free channel, so effects overlap.

#include "platform/audio/Audio.h"
#include "platform/base/Log.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

struct Mix_Chunk;

namespace farmsdl {

class MixerAudio final : public platform::AudioBackend {
public:
    static constexpr int channels = 32;

    // Nothing, with SDL's reason in `problem`, when no audio device opens.
    static std::unique_ptr<MixerAudio> open(platform::Log& log, std::string& problem);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(platform::ObjectId source, const platform::AudioClip& clip, float volume, bool loop) override;
    void playOneShot(platform::ObjectId source, const platform::AudioClip& clip, float volume) override;
    void stop(platform::ObjectId source) override;

    // The channel the source plays on, or -1 when it plays nothing.
    int channelOf(platform::ObjectId source) const;

    // Every channel stops at once, so the device plays only silence until it closes. A device that
    // closes waits for two buffers' time to let them play out, which at the end of a run is
    // nothing but silence: a run that ends may leave it open for the process's end to close.
    void hush();

private:
    explicit MixerAudio(platform::Log& log) : log_(log) {}
    // Null when the file does not load; reported once.
    Mix_Chunk* chunk(const platform::AudioClip& clip);
    void start(int channel, Mix_Chunk& sound, float volume, int loops, platform::ObjectId owner);

    struct SourceKey {
        platform::ObjectId id;
        friend bool operator<(SourceKey a, SourceKey b) {
            return std::tie(a.id.index, a.id.generation) < std::tie(b.id.index, b.id.generation);
        }
    };

    platform::Log& log_;
    std::map<std::string, Mix_Chunk*> chunks_; // by file; null: failed to load
    std::map<SourceKey, int> sourceChannels_;
    platform::ObjectId channelOwners_[channels] = {}; // no object: a one-shot or nothing
};

} // namespace farmsdl
