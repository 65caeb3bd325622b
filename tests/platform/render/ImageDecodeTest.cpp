// Downloaded picture bytes into a texture: the images it must read, and the hostile or broken
// bytes it must refuse while leaving the texture as it was.

#include "platform/render/ImageDecode.h"

#include <stb/stb_image_write.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

// Write callback for stb, which may hand over an image in several pieces; each is added to the end
// of the Bytes passed as context.
void append(void* context, void* data, int size) {
    auto& bytes = *static_cast<Bytes*>(context);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

// Rows are packed without padding, so the stride is width * channels and `pixels` must hold height
// times that many bytes.
Bytes png(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
    Bytes bytes;
    stbi_write_png_to_func(append, &bytes, width, height, channels, pixels.data(), width * channels);
    return bytes;
}

// JPEG is lossy even for a single colour. Quality 95 keeps the error small enough for the
// tolerance of 6 used by the test that reads it back.
Bytes solidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    Bytes bytes;
    stbi_write_jpg_to_func(append, &bytes, width, height, 3, pixels.data(), 95);
    return bytes;
}

// PNG stores its integers with the highest byte first: 300 comes out as 0, 0, 1, 44.
void bigEndian(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Writes length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data together, hence the joined copy. An empty IEND takes 12 bytes: four of zero
// length, four of type and four of CRC. `type` must have at least four characters.
void chunk(Bytes& bytes, const char* type, const Bytes& data) {
    bigEndian(bytes, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), typed.begin(), typed.end());
    bigEndian(bytes, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A PNG of `width` x `height` 8-bit RGBA pixels whose IDAT holds `idat` as given.
Bytes handMadePng(std::uint32_t width, std::uint32_t height, const Bytes& idat) {
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    bigEndian(header, width);
    bigEndian(header, height);
    // Bit depth 8 and colour type 6 (RGBA), then the default compression and filter methods and no
    // interlacing. With the two sizes this makes the 13 bytes an IHDR needs.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(bytes, "IHDR", header);
    // With no data the IDAT chunk is left out altogether, not written empty.
    if (!idat.empty())
        chunk(bytes, "IDAT", idat);
    chunk(bytes, "IEND", {});
    return bytes;
}

// `megabytes` of zeros deflated: a few hundred kilobytes that inflate to far more than 64 x 64 pixels.
Bytes deflatedZeros(int megabytes) {
    // Zero-initialising matters: deflateInit reads the allocator fields, and null there selects
    // zlib's own allocator.
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    Bytes out;
    std::uint8_t buffer[1 << 16];
    // Runs one turn more than there are megabytes. For 32, turns 0 to 31 feed 1 MiB each, and turn
    // 32 feeds nothing but asks zlib to finish the stream.
    for (int i = 0; i <= megabytes; ++i) {
        const bool last = i == megabytes;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room to spare.
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

TEST(ImageDecodeTest, APngGivesItsSizeAndExactPixelsRowsFromTheTop) {
    // The pixels have partial and zero alpha with non-zero colour, so premultiplying or clearing
    // transparent pixels on load would make the comparison fail.
    const std::vector<std::uint8_t> pixels = {
        255, 0,  0,  255, /**/ 0,   255, 0,   128, /**/ 0, 0, 255, 0, // top row
        10,  20, 30, 40,  /**/ 250, 240, 230, 220, /**/ 1, 2, 3,   4, // bottom row
    };
    // Starts at another size than the picture, so the load has to replace the dimensions as well
    // as the pixels. The id must survive, since the texture object stays the same one.
    auto texture = Texture::blank(4, 4);
    const std::uint64_t id = texture->id;
    std::string error;
    ASSERT_TRUE(loadImage(*texture, png(3, 2, 4, pixels), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->rgba, pixels);
    EXPECT_EQ(texture->id, id);
    EXPECT_EQ(texture->revision, 1u);
    ASSERT_TRUE(loadImage(*texture, png(3, 2, 4, pixels), error));
    EXPECT_EQ(texture->revision, 2u) << "every decode is a change the front ends must upload";
}

TEST(ImageDecodeTest, APngWithoutAlphaComesOutOpaque) {
    auto texture = Texture::blank(1, 1);
    std::string error;
    ASSERT_TRUE(loadImage(*texture, png(2, 1, 3, {9, 8, 7, 6, 5, 4}), error)) << error;
    // Three channels in, four out: the missing alpha is filled with 255.
    EXPECT_EQ(texture->rgba, (std::vector<std::uint8_t>{9, 8, 7, 255, 6, 5, 4, 255}));
}

TEST(ImageDecodeTest, AJpegGivesItsSizeAndColour) {
    auto texture = Texture::blank(4, 4);
    std::string error;
    ASSERT_TRUE(loadImage(*texture, solidJpeg(24, 16, 200, 40, 60), error)) << error;
    EXPECT_EQ(texture->width, 24);
    EXPECT_EQ(texture->height, 16);
    // Fatal, because the loop below reads four bytes at a time.
    ASSERT_EQ(texture->rgba.size(), 24u * 16u * 4u);
    for (std::size_t i = 0; i < texture->rgba.size(); i += 4) {
        EXPECT_NEAR(texture->rgba[i], 200, 6);
        EXPECT_NEAR(texture->rgba[i + 1], 40, 6);
        EXPECT_NEAR(texture->rgba[i + 2], 60, 6);
        EXPECT_EQ(texture->rgba[i + 3], 255);
    }
}

TEST(ImageDecodeTest, BadBytesAreRefusedWithAReasonAndTheTextureKeepsWhatItHad) {
    // 300 x 10 is 3000 pixels, which is over a side limit of 256 and just over a pixel limit of
    // 2999.
    const Bytes good = png(300, 10, 4, std::vector<std::uint8_t>(300 * 10 * 4, 77));
    const Bytes jpeg = solidJpeg(16, 16, 1, 2, 3);
    struct Case {
        const char* what;
        Bytes bytes;
        ImageLimits limits;
        std::string error; // the whole text, or its start when it ends in "..."
    };
    // Size limits are judged from the header: the oversized pictures carry three junk bytes as
    // pixel data, yet the expected message speaks of the size and not of damage. The side limit is
    // reported first when both are exceeded, as with 4096 x 4096 under the popup's limits. In the
    // last case 64 rows of a filter byte and 256 pixel bytes need 16448 bytes, while the stream
    // inflates to 32 MiB.
    const std::vector<Case> cases = {
        {.what = "nothing", .bytes = {}, .limits = {}, .error = "no image data"},
        {.what = "text",
         .bytes = Bytes{'h', 'a', 'y', ' ', 'b', 'a', 'l', 'e'},
         .limits = {},
         .error = "not a PNG or JPEG image"},
        {.what = "a GIF",
         .bytes = Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
         .limits = {},
         .error = "not a PNG or JPEG image"},
        {.what = "the PNG signature alone",
         .bytes = Bytes(good.begin(), good.begin() + 8),
         .limits = {},
         .error = "damaged PNG image (..."},
        {.what = "a PNG cut in half",
         .bytes = Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)),
         .limits = {},
         .error = "damaged PNG image (..."},
        {.what = "a JPEG cut after its header",
         .bytes = Bytes(jpeg.begin(), jpeg.begin() + 40),
         .limits = {},
         .error = "damaged JPEG image (..."},
        {.what = "a PNG claiming 100000 x 100000 pixels",
         .bytes = handMadePng(100000, 100000, {1, 2, 3}),
         .limits = {},
         .error = "image of 100000 x 100000 pixels is larger than 4096"},
        {.what = "a PNG wider than the limit",
         .bytes = good,
         .limits = {256},
         .error = "image of 300 x 10 pixels is larger than 256"},
        {.what = "a PNG within either side's limit with more pixels than the whole may have",
         .bytes = good,
         .limits = {.maxSide = 4096, .maxPixels = 2999},
         .error = "image of 300 x 10 pixels has more than 2999 pixels"},
        {.what = "a 4096 x 4096 PNG header under a popup's limits, before any pixel",
         .bytes = handMadePng(4096, 4096, {1, 2, 3}),
         .limits = {.maxSide = 2048, .maxPixels = 2048ull * 1536ull},
         .error = "image of 4096 x 4096 pixels is larger than 2048"},
        {.what = "64 x 64 pixels inflating to 32 MB",
         .bytes = handMadePng(64, 64, deflatedZeros(32)),
         .limits = {},
         .error = "damaged PNG image (more pixel data than its size holds)"},
    };
    for (const Case& c : cases) {
        auto texture = Texture::blank(2, 2);
        // Distinct bytes, so that even a partial overwrite by a failed load would be noticed.
        texture->rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const Texture before = *texture;
        std::string error;
        EXPECT_FALSE(loadImage(*texture, c.bytes, error, c.limits)) << c.what;
        // Drops the three dots and compares the start alone, so the reason in brackets may be
        // worded in any way.
        if (c.error.ends_with("..."))
            EXPECT_TRUE(error.starts_with(c.error.substr(0, c.error.size() - 3))) << c.what << ": " << error;
        else
            EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(texture->width, before.width) << c.what;
        EXPECT_EQ(texture->height, before.height) << c.what;
        EXPECT_EQ(texture->rgba, before.rgba) << c.what;
        // An unchanged revision means the front ends are not told to upload anything after a
        // failed load.
        EXPECT_EQ(texture->revision, before.revision) << c.what;
    }
}

// Both limits are inclusive: 256 pixels wide passes a side limit of 256, and 300 x 10 passes a
// limit of 3000 pixels.
TEST(ImageDecodeTest, AnImageAtTheSideLimitIsRead) {
    auto texture = Texture::blank(1, 1);
    std::string error;
    EXPECT_TRUE(loadImage(*texture, png(256, 1, 4, std::vector<std::uint8_t>(256 * 4, 5)), error, {256}))
        << error;
    EXPECT_EQ(texture->width, 256);
    EXPECT_TRUE(loadImage(*texture, png(300, 10, 4, std::vector<std::uint8_t>(300 * 10 * 4, 5)), error,
                          {.maxSide = 300, .maxPixels = 3000}))
        << "exactly as many pixels as allowed: " << error;
    EXPECT_EQ(texture->width, 300);
}

} // namespace
