// The crop field drawn headless at 1920 x 1080 (100 pixels a unit around the camera) after the
// harvest script of the runner tests: the carrot on the harvest crate, and on the far side of the
// field, after a pan of 8.4 units, the patch that the broom swept gone while the others lie there.

#include "DesktopSupport.h"
#include "ScriptedTouches.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace desktop_testing;
using platform::Json;
using testing_support::TemporaryFolder;
using testing_support::touchAtPixels;

const std::filesystem::path harvest = std::filesystem::path(__FILE__).parent_path().parent_path() / "apps" /
                                      "fixtures" / "crop-field-harvest.json";

TEST(CropFieldScreenshotTest, TheSweptPatchIsGoneAndTheCarrotSitsOnTheCrate) {
    TemporaryFolder folder;
    std::ifstream in(harvest);
    Json script = Json::parse(in);
    // The broom, let go over the first patch, is carried aside so that the patch shows.
    script.push_back(touchAtPixels(10.4, "down", 1300, 400));
    script.push_back(touchAtPixels(10.5, "move", 1200, 320));
    script.push_back(touchAtPixels(10.6, "move", 1100, 240));
    script.push_back(touchAtPixels(10.7, "up", 1100, 240));
    const auto shot = folder.path() / "shot.png";
    const RunResult run =
        runFarmplay({"--headless", "--scene", "3.CropFieldScene", "--seconds", "11.5", "--input",
                     folder.write("input.json", script.dump()).string(), "--screenshot", shot.string(),
                     "--data-dir", (folder.path() / "data").string()},
                    folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto picture = Picture::load(shot);
    ASSERT_TRUE(picture);
    // Patches are 1.8 x 0.84; these pixels lie in a patch's dark soil, right of its lighter lump.
    const struct {
        const char* what;
        int x, y;
        const char* colour;
        bool expected;
    } probes[] = {
        {"the swept patch", 1360, 276, "#8a5a2b", false},
        {"the swept patch's lump", 1300, 272, "#a06a34", false},
        {"the patch beside it, not swept", 1540, 156, "#8a5a2b", true},
        {"the carrot on the crate", 720, 215, "#ff8c2b", true},
    };
    for (const auto& probe : probes) {
        const Rgba pixel = picture->at(probe.x, probe.y);
        EXPECT_EQ(near(pixel, probe.colour), probe.expected)
            << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << describe(pixel);
    }
}

} // namespace
