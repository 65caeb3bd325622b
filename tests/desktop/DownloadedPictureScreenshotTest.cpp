// A picture that came as PNG bytes (a download), decoded into a texture and carried by a UI
// image, shows its pixels in a screenshot as the headless runner takes one. At 400 x 300 with a
// canvas of the same reference size, the image covers pixels (100, 50) to (300, 250).

#include "DrawListRenderer.h"
#include "OffscreenFixture.h"
#include "Screenshot.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageDecode.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace desktop_testing;
using namespace testing_support;

// 16 x 16 pixels in four squares, as a PNG file's bytes: red and green on top, blue and yellow below.
std::vector<std::uint8_t> fourColourPng(const TemporaryFolder& folder) {
    // Each pixel is one 32-bit number with alpha in the top byte, so the colours below read as
    // alpha, red, green, blue.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 colours[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0xFFFFFF00u}};
    // Rows are found through the pitch, counted in bytes, because SDL may pad them. Dividing by 8
    // picks the square: pixel x = 9, y = 3 takes colours[0][1], green.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x] =
                colours[y / 8][x / 8];
    const auto file = folder.path() / "promotion.png";
    EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    // Read in binary, so that the bytes come back exactly as a download would deliver them.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DownloadedPictureScreenshotTest, AUiImageCarryingADecodedPngShowsItsPixels) {
    TestWorld world;
    // The screen has the canvas's reference size, so one canvas unit is one pixel and the probes
    // below need no scaling.
    world.engine().screen() = {400, 300};
    GameObject& camera = world.create("Main Camera");
    camera.transform().setLocalPosition({0, 0, -10});
    camera.addComponent<Camera>().backgroundColor = Color::black();
    GameObject& canvas = world.create("Canvas");
    canvas.addComponent<Canvas>().referenceResolution = {400, 300};
    GameObject& popup = world.create("Popup", &canvas.transform());
    auto& rect = popup.addComponent<UiRect>();
    // With anchor and pivot both at zero, the position is the image's bottom left corner, measured
    // from the canvas's own.
    rect.anchor = {0, 0};
    rect.pivot = {0, 0};
    rect.position = {100, 50};
    rect.size = {200, 200};
    auto& image = popup.addComponent<UiImage>();

    auto texture = Texture::blank(4, 4);
    std::string error;
    ASSERT_TRUE(loadImage(*texture, fourColourPng(world.folder()), error)) << error;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    // The size is taken from the texture after loadImage has filled it, not from the 4 x 4 blank
    // it began as.
    sprite->pixelSize = {float(texture->width), float(texture->height)};
    sprite->pivot = {0, 0};
    image.sprite = sprite;
    world.step();

    Offscreen screen(400, 300);
    farmsdl::DrawListRenderer drawer(screen.renderer(), screen.log);
    DrawList list;
    buildDrawList(world.engine(), list);
    drawer.draw(list);
    const auto file = world.folder().path() / "shot.png";
    std::string problem;
    ASSERT_TRUE(farmsdl::saveScreenshot(screen.renderer(), file, problem)) << problem;
    const auto picture = Picture::load(file);
    // The probes dereference the picture, so a screenshot that can't be read has to end the test
    // here.
    ASSERT_TRUE(picture);

    struct PictureProbe {
        const char* what;
        int x, y; // from the bottom left
        const char* colour;
    };
    // The squares are 100 screen pixels wide and meet at x = 200 and y = 150. The four inner
    // probes sit in the middle of a square, 50 pixels from the nearest edge, where smoothing
    // between colours can't reach. The last two lie outside the image and must show the camera's
    // black.
    for (const PictureProbe& probe :
         {PictureProbe{.what = "the top left pixel", .x = 150, .y = 200, .colour = "#ff0000"},
          PictureProbe{.what = "the top right pixel", .x = 250, .y = 200, .colour = "#00ff00"},
          PictureProbe{.what = "the bottom left pixel", .x = 150, .y = 100, .colour = "#0000ff"},
          PictureProbe{.what = "the bottom right pixel", .x = 250, .y = 100, .colour = "#ffff00"},
          PictureProbe{.what = "beside the image", .x = 50, .y = 150, .colour = "#000000"},
          PictureProbe{.what = "above the image", .x = 200, .y = 275, .colour = "#000000"}}) {
        const Rgba pixel = picture->at(probe.x, probe.y);
        EXPECT_TRUE(near(pixel, probe.colour)) << probe.what << " at (" << probe.x << ", " << probe.y
                                               << ") is " << describe(pixel) << ", not " << probe.colour;
    }
    // The frame holds one picture drawn once, so a second upload would mean that its texture was
    // sent again needlessly.
    EXPECT_EQ(drawer.pictures().uploads(), 1u);
    EXPECT_TRUE(screen.lines.lines.empty());
}

} // namespace
