#pragma once
// A sound file (WAV or Ogg Vorbis) as the game uses it: its content path, name and length.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct AudioClip {
    std::string path; // content path
    std::filesystem::path file;
    std::string name;    // the file name without its extension
    float length = 0.0f; // seconds
};

// Far above any sound the game plays; a larger file is not a sound for it.
constexpr std::uintmax_t maximumSoundFileBytes = 64 * 1024 * 1024;

// The length in seconds of a WAV or Ogg Vorbis file, read from its headers; nothing when the
// file is neither or is damaged, with the reason in `problem`.
std::optional<float> readAudioLength(const std::filesystem::path& file, std::string& problem);

} // namespace platform
