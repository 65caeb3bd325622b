// Pictures become textures at the size they are drawn, in steps, so that a growing or shrinking
// item is not rasterised again every frame.

#include "PictureCache.h"
#include "OffscreenFixture.h"
#include "TestWorld.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

using namespace desktop_testing;
using farmsdl::PictureCache;
using testing_support::TemporaryFolder;

platform::Sprite spriteOf(const std::filesystem::path& file, platform::Vec2 pixelSize) {
    platform::Sprite sprite;
    sprite.art = file.filename().string();
    sprite.file = file;
    sprite.pixelSize = pixelSize;
    return sprite;
}

SDL_Point sizeOf(SDL_Texture* texture) {
    SDL_Point size{0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

TEST(PictureCacheTest, ScalesRoundUpToHalfOctaveSteps) {
    struct Case {
        float asked, made;
    };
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
    PictureCache cache(screen.renderer(), screen.log);

    SDL_Texture* small = cache.texture(bottle, 0.4f);
    ASSERT_TRUE(small);
    EXPECT_EQ(sizeOf(small).x, 35);
    EXPECT_EQ(sizeOf(small).y, 65);
    EXPECT_EQ(cache.texture(bottle, 0.45f), small) << "the same step";
    EXPECT_EQ(cache.texture(bottle, 0.5f), small) << "the step itself";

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
    SDL_FreeSurface(dot);

    Offscreen screen(10, 10);
    PictureCache cache(screen.renderer(), screen.log);
    const platform::Sprite sprite = spriteOf(file, {12, 8});
    SDL_Texture* texture = cache.texture(sprite, 0.25f);
    ASSERT_TRUE(texture);
    EXPECT_EQ(sizeOf(texture).x, 12);
    EXPECT_EQ(sizeOf(texture).y, 8);
    EXPECT_EQ(cache.texture(sprite, 3.0f), texture);
    EXPECT_EQ(cache.size(), 1u);
}

} // namespace
