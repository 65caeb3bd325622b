// Pictures become textures at the size they are drawn, in steps, so that a growing or shrinking
// item is not rasterised again every frame.

#include "PictureCache.h"
#include "OffscreenFixture.h"
#include "TestWorld.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace desktop_testing;
using farmsdl::PictureCache;
using testing_support::TemporaryFolder;

// The size stays 0 x 0 if SDL cannot query the texture, so a failure shows up as a wrong size.
SDL_Point sizeOf(SDL_Texture* texture) {
    SDL_Point size{0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

TEST(PictureCacheTest, ScalesRoundUpToHalfOctaveSteps) {
    struct Case {
        float asked, made;
    };
    // The steps are powers of the square root of 2: 0.354, 0.5, 0.707, 1, 1.414, 2. Rounding is
    // upwards, so art is shrunk rather than blurred: 0.36 is just past 0.354 and becomes 0.5,
    // while 0.35 becomes 0.354. The ends are held at 8 and 1/64, which also takes care of zero and
    // negative scales.
    const Case cases[] = {
        {1.0f, 1.0f},       {0.5f, 0.5f},         {2.0f, 2.0f},        {0.45f, 0.5f},
        {0.36f, 0.5f},      {0.35f, 0.35355339f}, {1.01f, 1.4142135f}, {1.4142135f, 1.4142135f},
        {1.5f, 2.0f},       {0.8f, 1.0f},         {1000.0f, 8.0f},     {0.0f, 0.015625f},
        {-3.0f, 0.015625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PictureCache::rasterScale(c.asked), c.made, 1e-5f) << "asked " << c.asked;
}

TEST(PictureCacheTest, VectorArtIsRasterisedOncePerStepAtThatStepsSize) {
    TemporaryFolder folder;
    const platform::Sprite bottle = spriteOf(
        folder.write("bottle.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="130">)"
                                   R"(<rect width="70" height="130" fill="#4a90d9"/></svg>)"),
        {70, 130});
    Offscreen screen(10, 10);
    // Declared after the screen, so that the cache goes first, while the renderer its textures
    // belong to still exists.
    PictureCache cache(screen.renderer(), screen.log);

    // 0.4 rounds up to the step 0.5, and half of 70 x 130 is 35 x 65.
    SDL_Texture* small = cache.texture(bottle, 0.4f);
    ASSERT_TRUE(small);
    EXPECT_EQ(sizeOf(small).x, 35);
    EXPECT_EQ(sizeOf(small).y, 65);
    // The same pointer means that no second texture was made for this scale.
    EXPECT_EQ(cache.texture(bottle, 0.45f), small) << "the same step";
    EXPECT_EQ(cache.texture(bottle, 0.5f), small) << "the step itself";

    // 0.9 lies above the 0.707 step and so goes to 1, the full 70 x 130. The smaller texture is
    // kept beside it, which makes two.
    SDL_Texture* large = cache.texture(bottle, 0.9f);
    ASSERT_TRUE(large);
    EXPECT_NE(large, small);
    EXPECT_EQ(sizeOf(large).x, 70);
    EXPECT_EQ(sizeOf(large).y, 130);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(screen.lines.lines.empty());
}

TEST(PictureCacheTest, APngIsUsedAsItIsAtEveryScale) {
    TemporaryFolder folder;
    const auto file = folder.path() / "dot.png";
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 12, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(dot);
    SDL_FillRect(dot, nullptr, 0xFF336699u);
    ASSERT_EQ(IMG_SavePNG(dot, file.c_str()), 0);
    // The surface is only needed to write the file; the cache loads the picture from the file
    // itself.
    SDL_FreeSurface(dot);

    Offscreen screen(10, 10);
    PictureCache cache(screen.renderer(), screen.log);
    const platform::Sprite sprite = spriteOf(file, {12, 8});
    // Rasterised at this scale it would be 3 x 2. A PNG has no other size to offer, so it keeps
    // its 12 x 8 and one texture serves every scale.
    SDL_Texture* texture = cache.texture(sprite, 0.25f);
    ASSERT_TRUE(texture);
    EXPECT_EQ(sizeOf(texture).x, 12);
    EXPECT_EQ(sizeOf(texture).y, 8);
    EXPECT_EQ(cache.texture(sprite, 3.0f), texture);
    EXPECT_EQ(cache.size(), 1u);
}

// Draws the cache's picture of `sprite` over the whole 2 x 1 screen and reads its left pixel.
Rgba drawnLeftPixel(Offscreen& screen, PictureCache& cache, const platform::Sprite& sprite) {
    // Cleared first so that a picture that fails to draw does not leave the last one's colour to
    // be read. The null rectangles take the whole texture to the whole screen, which for a 2 x 1
    // picture is pixel for pixel.
    SDL_RenderClear(&screen.renderer());
    SDL_RenderCopy(&screen.renderer(), cache.texture(sprite, 1.0f), nullptr, nullptr);
    return screen.at(0, 0);
}

TEST(PictureCacheTest, RunTimePixelsAreUploadedOncePerRevisionAndLetGoWithTheirTexture) {
    auto texture = platform::Texture::blank(2, 1);
    // Four bytes a pixel in the order red, green, blue, alpha: the left pixel is red and the right
    // one blue.
    texture->rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    platform::Sprite sprite;
    sprite.texture = texture;
    sprite.pixelSize = {2, 1};
    Offscreen screen(2, 1);
    PictureCache cache(screen.renderer(), screen.log);

    SDL_Texture* first = cache.texture(sprite, 1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(sizeOf(first).x, 2);
    EXPECT_EQ(sizeOf(first).y, 1);
    EXPECT_EQ(cache.texture(sprite, 0.3f), first) << "one upload whatever the scale";
    EXPECT_TRUE(near(drawnLeftPixel(screen, cache, sprite), "#ff0000", 0));

    // The bytes change but the revision does not, so the cache goes on drawing its earlier upload.
    // Whoever writes pixels has to raise the revision for them to be seen.
    texture->rgba = {0, 255, 0, 255, 0, 0, 255, 255};
    EXPECT_TRUE(near(drawnLeftPixel(screen, cache, sprite), "#ff0000", 0))
        << "the same revision is not read again";
    ++texture->revision;
    EXPECT_TRUE(near(drawnLeftPixel(screen, cache, sprite), "#00ff00", 0)) << "a new revision is uploaded";
    // The new upload takes the place of the old one instead of being added to it.
    EXPECT_EQ(cache.uploads(), 1u);

    cache.endFrame();
    EXPECT_EQ(cache.uploads(), 1u) << "its texture is still held";
    // The sprite and the local variable both own the texture, so both must let go before the end
    // of a frame can drop the upload.
    sprite.texture.reset();
    texture.reset();
    cache.endFrame();
    EXPECT_EQ(cache.uploads(), 0u);
    // Uploads are counted apart from pictures made from art files, which is what size() counts.
    EXPECT_EQ(cache.size(), 0u) << "no art file was looked for";
    EXPECT_TRUE(screen.lines.lines.empty());
}

TEST(PictureCacheTest, RunTimePixelsNotYetDecodedDrawAsNothingQuietly) {
    // A texture made this way has neither size nor pixels yet, which must give no picture and no
    // line in the log.
    auto texture = std::make_shared<platform::Texture>();
    platform::Sprite sprite;
    sprite.texture = texture;
    Offscreen screen(2, 2);
    PictureCache cache(screen.renderer(), screen.log);
    EXPECT_EQ(cache.texture(sprite, 1.0f), nullptr);
    // A 2 x 2 picture needs 16 bytes and there are none, so the size alone must not be taken as a
    // sign that there is something to upload. The raised revision keeps the second answer from
    // being just the first one remembered.
    texture->width = 2;
    texture->height = 2;
    ++texture->revision; // pixels promised but missing
    EXPECT_EQ(cache.texture(sprite, 1.0f), nullptr);
    EXPECT_TRUE(screen.lines.lines.empty());
}

// Pictures of one colour are marked with it (ARGB), whatever they are made from; one pixel off
// leaves a picture unmarked.
TEST(PictureCacheTest, PicturesOfOneColourAreMarkedWithIt) {
    TemporaryFolder folder;
    const auto svg = [&](const std::string& name, int width, int height, const std::string& inside) {
        return folder.write(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                                      std::to_string(width) + "\" height=\"" + std::to_string(height) +
                                      "\">" + inside + "</svg>");
    };
    // Expects rather than asserts, since gtest's fatal assertions cannot be used in a function
    // that returns a value.
    const auto png = [&](const std::string& name, Uint32 argb) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, argb);
        const auto file = folder.path() / name;
        EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0);
        SDL_FreeSurface(surface);
        return file;
    };
    // The bytes are for two pixels, so eight of them. The sprite shares ownership of the texture,
    // which keeps it alive after the lambda returns.
    const auto uploaded = [](std::vector<std::uint8_t> rgba) {
        auto texture = platform::Texture::blank(2, 1);
        texture->rgba = std::move(rgba);
        platform::Sprite sprite;
        sprite.texture = texture;
        sprite.pixelSize = {2, 1};
        return sprite;
    };
    struct Case {
        const char* what;
        platform::Sprite sprite;
        float scale;
        // Empty when the picture must not be marked. Otherwise 0xAARRGGBB, so the bytes 10, 20,
        // 30, 255 read 0xFF0A141E.
        std::optional<std::uint32_t> colour;
    };
    const Case cases[] = {
        {"a cover of one colour, stretched",
         spriteOf(svg("cover.svg", 16, 16, R"(<rect width="16" height="16" fill="#000000"/>)"), {16, 16}),
         4.0f, 0xFF000000u},
        {"a half see-through file", spriteOf(png("glass.png", 0x99336699u), {6, 4}), 1.0f, 0x99336699u},
        {"pixels made at run time", uploaded({10, 20, 30, 255, 10, 20, 30, 255}), 1.0f, 0xFF0A141Eu},
        {"pixels made at run time, two colours", uploaded({10, 20, 30, 255, 10, 20, 31, 255}), 1.0f,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offscreen screen(10, 10);
        PictureCache cache(screen.renderer(), screen.log);
        const farmsdl::Picture picture = cache.picture(c.sprite, c.scale);
        ASSERT_TRUE(picture.texture);
        // Compared exactly, with no tolerance: the half see-through file has to give back its
        // alpha 0x99 with its colour unchanged, and a blue of 31 beside 30 is enough for no mark.
        EXPECT_EQ(picture.oneColour, c.colour);
    }
}

} // namespace
