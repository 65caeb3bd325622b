#include "MixerAudio.h"

#include "platform/audio/AudioClip.h"
#include "platform/base/FileRead.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

namespace farmsdl {

namespace {
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// ALSA writes its own lines to standard error when SDL looks for a sound card on a machine
// without one; SDL's reason for the failure reaches the log instead.
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
} // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(platform::Log& log, std::string& problem) {
    snd_lib_error_set_handler(ignoreAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        problem = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(channels);
    return std::unique_ptr<MixerAudio>(new MixerAudio(log));
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& [file, sound] : chunks_)
        if (sound)
            Mix_FreeChunk(sound);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

Mix_Chunk* MixerAudio::chunk(const platform::AudioClip& clip) {
    const std::string file = clip.file.string();
    if (auto found = chunks_.find(file); found != chunks_.end())
        return found->second;
    // The stream is closed here: SDL_mixer 2.6 forgets to free it when it does not know the format.
    Mix_Chunk* sound = nullptr;
    const std::string problem = platform::regularFileProblem(clip.file, platform::maximumSoundFileBytes);
    if (!problem.empty()) {
        log_.error("The sound " + platform::shortPiece(clip.path) + " cannot be played: it " + problem);
    } else {
        if (SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb")) {
            sound = Mix_LoadWAV_RW(stream, 0);
            SDL_RWclose(stream);
        }
        if (!sound)
            log_.error("The sound " + platform::shortPiece(clip.path) +
                       " cannot be played: " + Mix_GetError());
    }
    chunks_.emplace(file, sound);
    return sound;
}

int MixerAudio::channelOf(platform::ObjectId source) const {
    const auto found = sourceChannels_.find({source});
    if (found == sourceChannels_.end() || !(channelOwners_[found->second] == source) ||
        !Mix_Playing(found->second))
        return -1;
    return found->second;
}

void MixerAudio::start(int channel, Mix_Chunk& sound, float volume, int loops, platform::ObjectId owner) {
    // A known channel gets its level first, so that the sound does not start at the last one's.
    if (channel >= 0)
        Mix_Volume(channel, mixerVolume(volume));
    const int playing = Mix_PlayChannel(channel, &sound, loops);
    if (playing < 0)
        return; // every channel busy: this sound is left out
    Mix_Volume(playing, mixerVolume(volume));
    // A channel a source had before is now someone else's.
    std::erase_if(sourceChannels_,
                  [&](const auto& entry) { return entry.second == playing && !(entry.first.id == owner); });
    channelOwners_[playing] = owner;
    if (owner.index != 0)
        sourceChannels_[{owner}] = playing;
}

void MixerAudio::play(platform::ObjectId source, const platform::AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* sound = chunk(clip);
    const int own = channelOf(source);
    if (own >= 0)
        Mix_HaltChannel(own);
    if (!sound)
        return;
    start(own, *sound, volume, loop ? -1 : 0, source);
}

void MixerAudio::playOneShot(platform::ObjectId, const platform::AudioClip& clip, float volume) {
    if (Mix_Chunk* sound = chunk(clip))
        start(-1, *sound, volume, 0, {});
}

void MixerAudio::hush() {
    Mix_HaltChannel(-1);
    sourceChannels_.clear();
}

void MixerAudio::stop(platform::ObjectId source) {
    if (const int own = channelOf(source); own >= 0)
        Mix_HaltChannel(own);
    sourceChannels_.erase({source});
}

} // namespace farmsdl
