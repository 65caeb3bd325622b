/*
 * Keeps rasterised vector art on disk between runs, one entry per art content, size and
 * rasteriser. An entry is a fixed header followed by ARGB rows without padding. Its file name is a
 * hash of the same facts the header repeats, so a lookup computes the path, checks the header and
 * only then reads pixels. Whatever does not match counts as a miss, and the caller rasterises
 * again. Writing does not look at the folder's total; trimming brings that back under the limit,
 * least recently used first.
 */
#include "RasterStore.h"

#include "platform/storage/AtomicFile.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace farmsdl {

namespace {
// Raised whenever what an entry holds or how the art is rasterised changes.
constexpr std::uint32_t formatVersion = 1;
constexpr std::uint32_t magic = 0x46524153; // also tells a file of the other byte order

// Written and compared as raw bytes, so the layout must stay free of padding: four 32-bit fields,
// two 64-bit, two 32-bit make 40 bytes. A change here needs a new formatVersion.
struct Header {
    std::uint32_t magic = 0;
    std::uint32_t format = 0;
    std::uint32_t rasteriser = 0;
    std::uint32_t opaque = 0;
    std::uint64_t content = 0;
    std::uint64_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Part of both the name and the header, so pixels made under another value are not found.
std::uint32_t rasteriserVersion() {
    const SDL_version* image = IMG_Linked_Version();
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    return std::uint32_t(image->major) << 24 | std::uint32_t(image->minor) << 16 |
           std::uint32_t(image->patch) << 8 | std::uint32_t(sdl.minor ^ sdl.patch);
}

// Passing an earlier result as `hash` continues it, as if the pieces lay end to end; no bytes at
// all return `hash` unchanged.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

Header headerOf(const RasterStore::Key& key, bool opaque) {
    Header header;
    header.magic = magic;
    header.format = formatVersion;
    header.rasteriser = rasteriserVersion();
    header.opaque = opaque ? 1 : 0;
    header.content = key.content;
    header.length = key.length;
    header.width = std::uint32_t(key.width);
    header.height = std::uint32_t(key.height);
    return header;
}

// Widened before multiplying, so a large picture does not overflow int. 100 x 50 gives 20000
// bytes.
std::uintmax_t pixelBytes(const RasterStore::Key& key) {
    return std::uintmax_t(key.width) * std::uintmax_t(key.height) * 4;
}

constexpr const char* entryExtension = ".raster";
} // namespace

RasterStore::RasterStore(std::filesystem::path folder, std::uintmax_t maximumBytes)
    : folder_(std::move(folder)), maximumBytes_(maximumBytes) {}

// Only the exact values 0 and off turn the store off; unset or anything else gives the folder.
std::optional<std::filesystem::path> RasterStore::folderUnder(const std::filesystem::path& dataFolder) {
    if (const char* setting = std::getenv("FARMPLAY_RASTER_CACHE")) {
        const std::string value = setting;
        if (value == "0" || value == "off")
            return std::nullopt;
    }
    return dataFolder / "cache" / "pictures";
}

RasterStore::Key RasterStore::keyOf(std::string_view artBytes, std::pair<int, int> size) {
    return {fnv1a(artBytes.data(), artBytes.size()), artBytes.size(), size.first, size.second};
}

std::filesystem::path RasterStore::fileOf(const Key& key) const {
    // Opacity is not known when an entry is looked up, so it stays out of the name and the false
    // here has no effect on it.
    const Header header = headerOf(key, false);
    std::uint64_t name = fnv1a(&header.format, sizeof header.format);
    name = fnv1a(&header.rasteriser, sizeof header.rasteriser, name);
    name = fnv1a(&key.content, sizeof key.content, name);
    name = fnv1a(&key.length, sizeof key.length, name);
    name = fnv1a(&header.width, sizeof header.width, name);
    name = fnv1a(&header.height, sizeof header.height, name);
    std::array<char, 17> hex{};
    // Highest four bits first: i = 0 shifts by 60, i = 15 by 0. The leading zeros stay, so each
    // name has 16 digits.
    for (int i = 0; i < 16; ++i)
        hex[std::size_t(i)] = "0123456789abcdef"[(name >> (60 - 4 * i)) & 0xF];
    return folder_ / (std::string(hex.data(), 16) + entryExtension);
}

std::optional<RasterStore::Found> RasterStore::find(const Key& key) const {
    if (key.width <= 0 || key.height <= 0)
        return std::nullopt;
    const std::filesystem::path file = fileOf(key);
    std::error_code error;
    // Exactly a header and the pixels: a cut-short or overlong entry is not read at all.
    const std::uintmax_t expected = sizeof(Header) + pixelBytes(key);
    if (!std::filesystem::is_regular_file(file, error) ||
        std::filesystem::file_size(file, error) != expected || error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    Header stored;
    if (!in.read(reinterpret_cast<char*>(&stored), sizeof stored))
        return std::nullopt;
    // The stored opacity is copied into the expected header, so the comparison tests every other
    // field. This also catches two keys whose names hash alike.
    const Header wanted = headerOf(key, stored.opaque != 0);
    if (std::memcmp(&stored, &wanted, sizeof stored) != 0 || stored.opaque > 1)
        return std::nullopt;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return std::nullopt;
    const auto rowBytes = static_cast<std::streamsize>(key.width) * 4;
    // Row by row, since the surface's pitch may be wider than the packed rows in the file.
    for (int y = 0; y < key.height; ++y)
        if (!in.read(static_cast<char*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch, rowBytes)) {
            SDL_FreeSurface(surface);
            return std::nullopt;
        }
    // Used lately: the last to go when the folder is trimmed.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), error);
    // The surface now belongs to the caller, who must free it.
    return Found{surface, stored.opaque != 0};
}

void RasterStore::keep(const Key& key, const SDL_Surface& argb, bool opaque) const {
    if (argb.format->format != SDL_PIXELFORMAT_ARGB8888 || argb.w != key.width || argb.h != key.height)
        return;
    const std::uintmax_t bytes = sizeof(Header) + pixelBytes(key);
    // An entry larger than the whole limit would be removed by the next trim anyway.
    if (bytes > maximumBytes_)
        return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        return;
    const Header header = headerOf(key, opaque);
    // Header and pixels are gathered in one buffer, so the file is written in a single call and
    // has exactly the length find() expects.
    std::string entry(std::size_t(bytes), '\0');
    std::memcpy(entry.data(), &header, sizeof header);
    const std::size_t rowBytes = std::size_t(key.width) * 4;
    for (int y = 0; y < key.height; ++y)
        std::memcpy(entry.data() + sizeof header + std::size_t(y) * rowBytes,
                    static_cast<const char*>(argb.pixels) + std::ptrdiff_t(y) * argb.pitch, rowBytes);
    std::string problem;
    // A cache that cannot be written only costs the next run the time to rasterise again.
    platform::writeFileAtomically(fileOf(key), entry, problem);
}

void RasterStore::trim() const {
    struct Entry {
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type used;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() != entryExtension || !it->is_regular_file(error))
            continue;
        Entry entry{it->path(), it->file_size(error), it->last_write_time(error)};
        if (error)
            continue;
        total += entry.size;
        entries.push_back(std::move(entry));
    }
    // Within the limit nothing is removed, whatever its age.
    if (total <= maximumBytes_)
        return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= maximumBytes_)
            break;
        // Only a file really removed lowers the total. With a limit of 100 and entries of 50, 40
        // and 30 from oldest to newest, removing the 50 leaves 70 and the loop stops.
        if (std::filesystem::remove(entry.file, error))
            total -= entry.size;
    }
}

} // namespace farmsdl
