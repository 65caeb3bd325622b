/*
 * Works out how many seconds a sound lasts from its file's headers, without decoding samples.
 * readAudioLength looks at the first four bytes and hands the file to the WAV or the Ogg Vorbis
 * reader. On failure the result is empty and problem holds a phrase such as "cannot be opened". A
 * WAV length is data bytes over bytes per second, an Ogg length is samples over samples per
 * second.
 */
#include "platform/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {

namespace {
// Starts at the last byte, the most significant one: 44 AC 00 00 in hex becomes 0xAC44, which is
// 44100.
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
    // Stays 0 until a format chunk has been read, which is how a data chunk that comes too early
    // is recognised.
    std::uint32_t byteRate = 0;
    // Chunks until the data; a damaged size ends the walk instead of running off.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char chunk[8];
        in.read(reinterpret_cast<char*>(chunk), 8);
        if (in.gcount() != 8)
            break;
        const std::uint32_t size = littleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::vector<unsigned char> format(size);
            in.read(reinterpret_cast<char*>(format.data()), size);
            if (size < 16 || in.gcount() != static_cast<std::streamsize>(size))
                break;
            byteRate = littleEndian(format.data() + 8, 4);
            // A chunk of odd size is followed by a padding byte that its size does not count;
            // without this the next chunk header would be read one byte off.
            if (size % 2)
                in.ignore(1);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0)
                break;
            // 176400 bytes at 88200 bytes per second give 2 seconds.
            return static_cast<float>(static_cast<double>(size) / byteRate);
        } else {
            in.ignore(static_cast<std::streamsize>(size) + (size % 2));
        }
    }
    problem = "is a WAV file without a readable format and data";
    return std::nullopt;
}

std::optional<float> oggLength(const std::string& bytes, std::string& problem) {
    // The sample rate is in the Vorbis identification header of the first page; the sample
    // count is the granule position of the last page.
    const std::size_t id = bytes.find("\x01vorbis");
    const std::size_t last = bytes.rfind("OggS");
    // The rate ends 16 bytes after the start of the header and the granule position 14 bytes after
    // the start of the page, so both reads below stay inside the string.
    if (id == std::string::npos || id + 16 > bytes.size() || last == std::string::npos || last + 14 > bytes.size()) {
        problem = "is not an Ogg Vorbis file";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t rate = littleEndian(data + id + 12, 4);
    std::uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
        granule = (granule << 8) | data[last + 6 + static_cast<std::size_t>(i)];
    // A granule position with all bits set means that no packet ends on that page, so it carries
    // no sample count.
    if (rate == 0 || granule == ~std::uint64_t{0}) {
        problem = "is an Ogg Vorbis file without a readable length";
        return std::nullopt;
    }
    return static_cast<float>(static_cast<double>(granule) / rate);
}
} // namespace

std::optional<float> readAudioLength(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    char magic[4] = {};
    in.read(magic, 4);
    // The WAV reader checks the signature again from the first byte.
    in.seekg(0);
    if (std::memcmp(magic, "RIFF", 4) == 0)
        return wavLength(in, problem);
    if (std::memcmp(magic, "OggS", 4) == 0) {
        // Sounds of the game are short; a larger file is read only as far as this.
        constexpr std::streamsize limit = 16 * 1024 * 1024;
        std::string bytes(static_cast<std::size_t>(limit), '\0');
        in.read(bytes.data(), limit);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return oggLength(bytes, problem);
    }
    problem = "is neither a WAV nor an Ogg Vorbis file";
    return std::nullopt;
}

} // namespace platform
