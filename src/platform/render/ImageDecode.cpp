/*
 * Decodes PNG or JPEG bytes into an RGBA texture, with the cheap checks first: signature, byte
 * count, then the dimensions against the limits. A PNG's pixel data is also inflated once on trial
 * to measure it, and only then does stb_image decode the whole picture. The texture is written
 * after everything has succeeded, so a failure leaves it as it was and fills in the error.
 */
#include "platform/render/ImageDecode.h"

#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t jpegSignature[] = {0xFF, 0xD8, 0xFF};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// PNG stores its numbers high byte first: 00 00 01 00 is 256.
std::uint32_t bigEndian(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// stb_image grows its buffer for a PNG's compressed pixels without bound, so a few megabytes
// of crafted zeros would ask it for gigabytes. The pixels are inflated here first, into a small
// scratch buffer, and the image is refused when they come to more than its size can hold.
bool pixelsFitTheirSize(std::span<const std::uint8_t> png) {
    // Stays 0 until the header chunk is read, so pixel data that inflates to anything before it is
    // refused.
    std::uint64_t bound = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::uint8_t scratch[1 << 15];
    std::uint64_t inflated = 0;
    bool fits = true, ended = false;
    std::size_t at = sizeof pngSignature;
    // A chunk takes 12 bytes besides its data: length, type and checksum, four each.
    while (fits && !ended && at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(&png[at]);
        const std::uint8_t* type = &png[at + 4];
        // Subtracting from the size avoids an overflow in the sum, and the loop condition keeps
        // the difference from going below zero.
        if (length > png.size() - at - 12)
            break; // truncated: stb_image refuses it
        const std::uint8_t* data = &png[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            // For 100 x 50 RGB at depth 8 a row is 300 bytes plus 1, so the bound is 2 * 50 * 301
            // + 1024 = 31124.
            const std::uint64_t width = bigEndian(data), height = bigEndian(data + 4), depth = data[8];
            const int colourType = data[9];
            const std::uint64_t channels = colourType == 2   ? 3
                                           : colourType == 4 ? 2
                                           : colourType == 6 ? 4
                                                             : 1;
            // Rows with their filter byte; interlacing adds a little, and twice that is plenty.
            bound = 2 * height * ((width * channels * depth + 7) / 8 + 1) + 1024;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks together hold one compressed stream, so the same z_stream carries on
            // from chunk to chunk.
            stream.next_in = const_cast<Bytef*>(data);
            stream.avail_in = length;
            while (stream.avail_in > 0 && !ended) {
                // Each round overwrites the scratch buffer; only the number of bytes matters.
                stream.next_out = scratch;
                stream.avail_out = sizeof scratch;
                const int status = inflate(&stream, Z_NO_FLUSH);
                inflated += sizeof scratch - stream.avail_out;
                // Checked after every round, so inflating stops at most one scratch buffer past
                // the bound.
                if (inflated > bound) {
                    fits = false;
                    break;
                }
                if (status == Z_STREAM_END)
                    ended = true;
                else if (status != Z_OK)
                    break; // damaged: stb_image refuses it
            }
        }
        // The header chunk at 8 with 13 data bytes leads to the next one at 33.
        at += std::size_t(length) + 12;
    }
    inflateEnd(&stream);
    return fits;
}

} // namespace

bool loadImage(Texture& texture, std::span<const std::uint8_t> bytes, std::string& error,
               ImageLimits limits) {
    if (bytes.empty()) {
        error = "no image data";
        return false;
    }
    const bool png = startsWith(bytes, pngSignature);
    if (!png && !startsWith(bytes, jpegSignature)) {
        error = "not a PNG or JPEG image";
        return false;
    }
    const char* kind = png ? "PNG" : "JPEG";
    // stb_image takes the length as an int, so the cast below needs this check.
    if (bytes.size() > std::size_t(INT_MAX)) {
        error =
            std::string(kind) + " image of " + std::to_string(bytes.size()) + " bytes is too large to read";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    std::uint64_t width = 0, height = 0;
    int channels = 0;
    // stb_image refuses a PNG of a billion pixels as an "unknown image type"; its header says better.
    if (png && bytes.size() >= 24 && std::memcmp(&bytes[12], "IHDR", 4) == 0) {
        // Width and height follow the 8-byte signature and the chunk's length and type, at bytes
        // 16 and 20; hence the 24 bytes required.
        width = bigEndian(&bytes[16]);
        height = bigEndian(&bytes[20]);
    } else {
        int w = 0, h = 0;
        if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
            error = std::string("damaged ") + kind + " image (" + stbi_failure_reason() + ")";
            return false;
        }
        width = std::uint64_t(w);
        height = std::uint64_t(h);
    }
    if (width > std::uint64_t(limits.maxSide) || height > std::uint64_t(limits.maxSide)) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is larger than " + std::to_string(limits.maxSide);
        return false;
    }
    // Both factors are below 2^32, so the 64-bit product cannot wrap.
    if (width * height > limits.maxPixels) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels has more than " + std::to_string(limits.maxPixels) + " pixels";
        return false;
    }
    if (png && !pixelsFitTheirSize(bytes)) {
        error = "damaged PNG image (more pixel data than its size holds)";
        return false;
    }
    int decodedWidth = 0, decodedHeight = 0;
    // The final 4 asks for RGBA whatever the file holds, which the copy of four bytes per pixel
    // relies on; channels receives the file's own count.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &channels, 4);
    if (!pixels) {
        error = std::string("damaged ") + kind + " image (" + stbi_failure_reason() + ")";
        return false;
    }
    texture.width = decodedWidth;
    texture.height = decodedHeight;
    texture.rgba.assign(pixels, pixels + std::size_t(decodedWidth) * std::size_t(decodedHeight) * 4);
    ++texture.revision;
    // The texture has its own copy by now, so stb_image's buffer can go.
    stbi_image_free(pixels);
    return true;
}

} // namespace platform
