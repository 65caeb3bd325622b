#include "platform/audio/AudioClip.h"

#include "platform/base/FileRead.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform {

namespace {
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<std::uint32_t>(value);
}

std::optional<float> wavLength(std::ifstream& in, std::string& problem) {
    unsigned char header[12];
    in.read(reinterpret_cast<char*>(header), 12);
    if (in.gcount() != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        problem = "is not a WAV file";
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    // Chunks until the data; a damaged size ends the walk instead of running off.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char chunk[8];
        in.read(reinterpret_cast<char*>(chunk), 8);
        if (in.gcount() != 8)
            break;
        const std::uint32_t size = littleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Only its first 16 bytes are read: a damaged size must not become a buffer to fill.
            unsigned char format[16];
            if (size < 16)
                break;
            in.read(reinterpret_cast<char*>(format), 16);
            if (in.gcount() != 16)
                break;
            byteRate = littleEndian(format + 8, 4);
            in.ignore(static_cast<std::streamsize>(size - 16) + (size % 2));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0)
                break;
            return static_cast<float>(static_cast<double>(size) / byteRate);
        } else {
            in.ignore(static_cast<std::streamsize>(size) + (size % 2));
        }
    }
    problem = "is a WAV file without a readable format and data";
    return std::nullopt;
}

// Where the last page starts in the file's tail: the end-of-stream page, else the last page
// header that holds together (the text "OggS" alone may also turn up inside audio data).
std::optional<std::size_t> lastPage(const std::string& tail) {
    std::optional<std::size_t> fallback;
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos;
         at = at ? tail.rfind("OggS", at - 1) : std::string::npos) {
        if (at + 27 > tail.size() || tail[at + 4] != 0)
            continue;
        const std::size_t segments = static_cast<unsigned char>(tail[at + 26]);
        if (at + 27 + segments > tail.size())
            continue;
        if (static_cast<unsigned char>(tail[at + 5]) & 0x04)
            return at;
        if (!fallback)
            fallback = at;
    }
    return fallback;
}

std::optional<float> oggLength(std::ifstream& in, std::string& problem) {
    // The sample rate is in the Vorbis identification header on the first page; the sample
    // count is the granule position of the last page, which lies within the file's last 64 KiB.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(in.tellg());
    constexpr std::streamoff tailSize = 65536 + 27 + 255;
    const std::streamoff from = size > tailSize ? size - tailSize : 0;
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<std::size_t>(in.gcount()));

    const std::size_t id = head.find("\x01vorbis");
    const std::optional<std::size_t> last = lastPage(tail);
    if (id == std::string::npos || id + 16 > head.size() || !last) {
        problem = "is not an Ogg Vorbis file";
        return std::nullopt;
    }
    const std::uint32_t rate = littleEndian(reinterpret_cast<const unsigned char*>(head.data()) + id + 12, 4);
    std::uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
        granule = (granule << 8) | static_cast<unsigned char>(tail[*last + 6 + static_cast<std::size_t>(i)]);
    if (rate == 0 || granule == ~std::uint64_t{0}) {
        problem = "is an Ogg Vorbis file without a readable length";
        return std::nullopt;
    }
    return static_cast<float>(static_cast<double>(granule) / rate);
}
} // namespace

std::optional<float> readAudioLength(const std::filesystem::path& file, std::string& problem) {
    auto opened = openRegularFile(file, maximumSoundFileBytes, problem);
    if (!opened)
        return std::nullopt;
    std::ifstream& in = *opened;
    char magic[4] = {};
    in.read(magic, 4);
    in.seekg(0);
    if (std::memcmp(magic, "RIFF", 4) == 0)
        return wavLength(in, problem);
    if (std::memcmp(magic, "OggS", 4) == 0)
        return oggLength(in, problem);
    problem = "is neither a WAV nor an Ogg Vorbis file";
    return std::nullopt;
}

} // namespace platform
