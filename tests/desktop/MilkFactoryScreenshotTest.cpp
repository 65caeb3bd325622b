// The cow barn drawn headless at 1920 x 1080 (100 pixels a unit, the camera at the origin) while
// the milk factory works, 4.5 s into the child's script: the filler pours into the bottle on the
// belt, which is half full, and the cow on the stand has put milk into the machine and the drum.

#include "DesktopSupport.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace desktop_testing;
using testing_support::TemporaryFolder;

const std::filesystem::path cowBarnScript =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "apps/fixtures/child-cow-barn.json";

int pixel(float world, int centre) {
    return int(std::lround(centre + 100.0 * world));
}

TEST(MilkFactoryScreenshotTest, TheFillerPoursIntoTheBottleAndTheMachineAndDrumHoldMilk) {
    TemporaryFolder folder;
    const auto shot = folder.path() / "shot.png";
    const RunResult run = runFarmplay({"--headless", "--scene", "5.CowBarnScene", "--seconds", "4.5",
                                       "--input", cowBarnScript.string(), "--screenshot", shot.string(),
                                       "--data-dir", (folder.path() / "data").string()},
                                      folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<Picture> picture = Picture::load(shot);
    ASSERT_TRUE(picture) << "no PNG written";

    const struct {
        const char* what;
        float x, y;
        const char* colour;
    } probes[] = {
        {"milk low in the bottle at the filler", 3.17f, 0.1f, "#fffdf4"},
        {"empty glass high in the bottle", 3.17f, 1.2f, "#dff4ff"},
        {"milk low in the machine's window", -2.4f, -0.1f, "#fffdf4"},
        {"the machine's window above the milk", -2.4f, 0.6f, "#2f6f9e"},
        {"milk low in the drum's window", -0.5f, -2.28f, "#fffdf4"},
        {"the drum's inside above the milk", -0.5f, -1.9f, "#5d6f7d"},
    };
    for (const auto& probe : probes) {
        const Rgba at = picture->at(pixel(probe.x, 960), pixel(probe.y, 540));
        EXPECT_TRUE(near(at, probe.colour))
            << probe.what << " is " << describe(at) << ", not " << probe.colour;
    }

    // Between the nozzle's tip and the bottle's neck, under the filler.
    int milkDrops = 0;
    for (int y = pixel(2.25f, 540); y <= pixel(2.5f, 540); ++y)
        for (int x = pixel(3.7f, 960); x <= pixel(3.84f, 960); ++x)
            milkDrops += near(picture->at(x, y), "#ffffff", 16) ? 1 : 0;
    EXPECT_GT(milkDrops, 0) << "no milk falls from the filler";
}

} // namespace
