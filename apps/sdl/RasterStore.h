#pragma once
// Vector art rasterised in an earlier run, kept on disk so that a scene's first frame does not
// wait for it again. An entry is found by the art file's bytes, the raster's size and the
// versions of this format and of the rasteriser, so a changed file, size or library is never
// served what it no longer makes. A missing, damaged or cut-short entry is as none: the art is
// rasterised again and the entry written anew, whole or not at all. The folder is kept within a
// size by letting the least lately used entries go.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace farmsdl {

class RasterStore {
public:
    struct Key {
        std::uint64_t content = 0; // hash of the art file's bytes
        std::uint64_t length = 0;  // and their number
        int width = 0;
        int height = 0;
    };
    struct Found {
        SDL_Surface* surface = nullptr; // ARGB8888, the caller's to free
        bool opaque = false;
    };

    explicit RasterStore(std::filesystem::path folder, std::uintmax_t maximumBytes = defaultMaximumBytes);

    static constexpr std::uintmax_t defaultMaximumBytes = std::uintmax_t(256) * 1024 * 1024;

    // Where the window and the screenshots keep their rasters under the data folder; none when
    // FARMPLAY_RASTER_CACHE is "0" or "off".
    static std::optional<std::filesystem::path> folderUnder(const std::filesystem::path& dataFolder);

    static Key keyOf(std::string_view artBytes, std::pair<int, int> size);

    // Safe on any thread: each entry is read whole or written by a rename.
    std::optional<Found> find(const Key& key) const;
    // Keeps an ARGB8888 surface of the key's size; a folder that cannot be written is left be.
    void keep(const Key& key, const SDL_Surface& argb, bool opaque) const;
    // Lets the least lately used entries go until the folder is within its size.
    void trim() const;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(const Key& key) const;

private:
    std::filesystem::path folder_;
    std::uintmax_t maximumBytes_;
};

} // namespace farmsdl
