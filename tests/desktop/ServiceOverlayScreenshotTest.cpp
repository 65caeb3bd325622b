// The farm house with what the services show over it, drawn by the window's drawing code into
// memory and saved as a PNG: the banner strip across the top, then a video panel over everything.

#include "DrawListRenderer.h"
#include "OffscreenFixture.h"
#include "Screenshot.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

namespace {

using namespace desktop_testing;
using namespace testing_support;

// The engine's screen, the off-screen canvas and the overlay's layout share this one size, so a
// rectangle from layout() can be looked up in the picture as pixels.
constexpr int width = 960, height = 540;

class ServiceOverlayScreenshotTest : public testing::Test {
protected:
    // The members are built before this body runs, so the recording services are put in after the
    // world exists but before the scene opens.
    ServiceOverlayScreenshotTest() {
        useRecordingServices();
        world.engine().screen() = {width, height};
        world.engine().openScene("4.FarmHouseScene");
        world.step();
        overlay.showBanner(BannerPosition::Top, BannerSize::Smart, "Murrel banner");
    }
    ~ServiceOverlayScreenshotTest() override { useRecordingServices(); }

    // The overlay adds to the list after the scene has, so it is painted over it. A failed save is
    // recorded with EXPECT, since ASSERT needs a function returning void; callers must therefore
    // check the optional before reading pixels.
    std::optional<Picture> shot() {
        DrawList list;
        buildDrawList(world.engine(), list);
        overlay.draw(list);
        {
            farmsdl::DrawListRenderer drawer(screen.renderer(), screen.log);
            drawer.draw(list);
        }
        std::string problem;
        const auto file = folder.path() / "shot.png";
        EXPECT_TRUE(farmsdl::saveScreenshot(screen.renderer(), file, problem)) << problem;
        return Picture::load(file);
    }

    TemporaryFolder folder;
    TestWorld world;
    ServiceOverlay overlay;
    Offscreen screen{width, height};
};

TEST_F(ServiceOverlayScreenshotTest, TheBannerStripLiesAcrossTheTopOverTheScene) {
    const auto picture = shot();
    ASSERT_TRUE(picture);
    // Here y grows upwards: the strip's min.y is its lower edge, and height - 4 = 536 is close to
    // the top of the picture.
    const ScreenRect strip = ServiceOverlay::layout(width, height, BannerPosition::Top).banner;
    const struct {
        const char* what;
        int x, y;
        bool banner;
    } probes[] = {
        {"the strip's left end", 4, height - 4, true},
        {"the strip's right end", width - 4, int(strip.min.y) + 2, true},
        {"just below the strip", width - 4, int(strip.min.y) - 3, false},
        {"the middle of the scene", width / 2, height / 2, false},
    };
    // One comparison serves both kinds of probe: a pixel fails if it lacks the banner's colour
    // inside the strip or has it outside.
    for (const auto& probe : probes)
        EXPECT_EQ(near(picture->at(probe.x, probe.y), "#293d8c", 6), probe.banner)
            << probe.what << ": " << describe(picture->at(probe.x, probe.y));
}

TEST_F(ServiceOverlayScreenshotTest, AVideoPanelCoversTheSceneAndTheBanner) {
    ServiceOverlay::Panel video;
    video.kind = ServiceOverlay::PanelKind::Video;
    video.title = "Kesto video";
    video.closeAfterSeconds = 5.0;
    video.lengthSeconds = 10.0;
    overlay.showPanel(std::move(video));
    // Six seconds is past the 5 of closeAfterSeconds and short of the video's 10, so the panel
    // should still be up with its close button showing.
    overlay.advance(6.0, width, height);
    const auto picture = shot();
    ASSERT_TRUE(picture);
    const ServiceOverlay::Layout at = ServiceOverlay::layout(width, height, BannerPosition::Top);
    EXPECT_TRUE(near(picture->at(int(at.card.min.x) + 4, int(at.card.min.y) + 4), "#5c3d99", 6))
        << describe(picture->at(int(at.card.min.x) + 4, int(at.card.min.y) + 4));
    // Outside the card the backdrop darkens the banner and the scene alike.
    for (const Vec2 corner : {Vec2(4, height - 4), Vec2(4, 4)}) {
        const Rgba pixel = picture->at(int(corner.x), int(corner.y));
        // The bare banner colour #293d8c sums to 41 + 61 + 140 = 242, so a banner left undarkened
        // would exceed this limit of 120.
        EXPECT_LT(pixel.r + pixel.g + pixel.b, 3 * 40) << describe(pixel);
    }
    EXPECT_TRUE(near(picture->at(int(at.close.min.x) + 2, int(at.close.min.y) + 2), "#262626", 6));
}

} // namespace
