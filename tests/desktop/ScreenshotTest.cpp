// farmplay --headless --screenshot end to end: a scripted drag in a real scene, the PNG read back
// and looked at where the items should be. At 960 x 540 the camera's 5.4 units above and below
// the centre make 50 pixels a unit, with world (0, 0) at pixel (480, 270) from the bottom left.

#include "DesktopSupport.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace desktop_testing;
using testing_support::TemporaryFolder;

struct Probe {
    const char* what;
    int x, y; // pixels from the bottom left
    const char* colour;
    bool expected; // false: anything but this colour
};

void expectProbes(const Picture& picture, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        const Rgba pixel = picture.at(probe.x, probe.y);
        EXPECT_EQ(near(pixel, probe.colour), probe.expected)
            << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << describe(pixel)
            << (probe.expected ? ", not " : ", which should not be ") << probe.colour;
    }
}

// Runs the scene headless at 960 x 540, optionally with an input script, and reads the PNG.
std::optional<Picture> screenshot(const TemporaryFolder& folder, const std::string& scene, double seconds,
                                  const std::string& script = "") {
    std::vector<std::string> arguments = {"--headless",
                                          "--scene",
                                          scene,
                                          "--seconds",
                                          std::to_string(seconds),
                                          "--screen",
                                          "960x540",
                                          "--screenshot",
                                          (folder.path() / "shot.png").string(),
                                          "--data-dir",
                                          (folder.path() / "data").string()};
    if (!script.empty())
        arguments.insert(arguments.end(), {"--input", folder.write("input.json", script).string()});
    const RunResult run = runFarmplay(arguments, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto picture = Picture::load(folder.path() / "shot.png");
    EXPECT_TRUE(picture) << "no PNG written";
    if (picture) {
        EXPECT_EQ(picture->width(), 960);
        EXPECT_EQ(picture->height(), 540);
    }
    return picture;
}

// The milk bottle (180 x 272 picture pixels: blue cap on top, blue label low down, white body,
// standing on its bottom edge) is picked up by its middle on the floor, its foot at (-5.6, -4.7),
// and let go with its foot on shelf point 2 at (-1.1, 0.56); the shelf's board spans y 0.34 to 0.7
// there, so the bottle's foot stands in front of it.
TEST(ScreenshotTest, ADroppedItemStandsOnItsPointInFrontOfTheShelf) {
    TemporaryFolder folder;
    const auto picture = screenshot(folder, "Sandbox", 2.0, dragScript(200, 100, 425, 365, true));
    ASSERT_TRUE(picture);
    expectProbes(*picture, {
                               {.what = "the cap, at the top of the bottle",
                                .x = 425,
                                .y = 426,
                                .colour = "#4a90d9",
                                .expected = true},
                               {.what = "the label, low on the bottle, left of its circle",
                                .x = 400,
                                .y = 340,
                                .colour = "#4a90d9",
                                .expected = true},
                               {.what = "the body between cap and label",
                                .x = 425,
                                .y = 384,
                                .colour = "#ffffff",
                                .expected = true},
                               {.what = "the bottle's foot, over the shelf's board",
                                .x = 425,
                                .y = 303,
                                .colour = "#ffffff",
                                .expected = true},
                               {.what = "the board beside the bottle",
                                .x = 485,
                                .y = 297,
                                .colour = "#a0612f",
                                .expected = true},
                               {.what = "the floor where the bottle was",
                                .x = 200,
                                .y = 100,
                                .colour = "#ffffff",
                                .expected = false},
                           });
}

// Held over the basket (sorting order 900, above the egg's 11 from the shelf), the dragged egg is
// on the drag layer and covers it; without the drag, the same pixels are the basket's.
TEST(ScreenshotTest, TheDraggedItemIsDrawnOverEverything) {
    const std::vector<Probe> egg = {
        {.what = "the egg, low down", .x = 427, .y = 77, .colour = "#fff4e0", .expected = true},
        {.what = "the egg, over the basket's rim", .x = 440, .y = 87, .colour = "#fff4e0", .expected = true},
    };
    const std::vector<Probe> basket = {
        {.what = "the basket's weave", .x = 427, .y = 77, .colour = "#d9a253", .expected = true},
        {.what = "the basket's rim", .x = 440, .y = 87, .colour = "#b07a3c", .expected = true},
    };
    {
        SCOPED_TRACE("the finger still down over the basket");
        TemporaryFolder folder;
        const auto picture = screenshot(folder, "Sandbox", 1.2, dragScript(195, 350, 440, 100, false));
        ASSERT_TRUE(picture);
        expectProbes(*picture, egg);
    }
    {
        SCOPED_TRACE("no drag");
        TemporaryFolder folder;
        const auto picture = screenshot(folder, "Sandbox", 0.2);
        ASSERT_TRUE(picture);
        expectProbes(*picture, basket);
    }
}

// The carrot seed packet (184 x 216: a dark purple top, a purple packet, a carrot in the middle,
// standing on its bottom edge) is picked up by its middle on seed shelf point 1, its foot at
// (-5.98, 0.84), and let go with its foot on plot 1 at (-0.8, -2.45) of the crop field. The packet
// goes back to the shelf, and by 4.5 s the carrot plant has grown and let its carrot out.
TEST(ScreenshotTest, ASeedDroppedOnAPlotGoesHomeAndItsCarrotGrowsThere) {
    TemporaryFolder folder;
    const auto picture = screenshot(folder, "3.CropFieldScene", 4.5, dragScript(181, 366, 440, 201.5f, true));
    ASSERT_TRUE(picture);
    expectProbes(
        *picture,
        {
            {.what = "the carrot on the plot", .x = 440, .y = 170, .colour = "#ff8c2b", .expected = true},
            {.what = "its leaves above it", .x = 440, .y = 215, .colour = "#4caf50", .expected = true},
            {.what = "the plot's soil beside it", .x = 500, .y = 170, .colour = "#ff8c2b", .expected = false},
            {.what = "the packet back on the shelf, left of its carrot",
             .x = 145,
             .y = 330,
             .colour = "#8e6ad8",
             .expected = true},
        });
}

TEST(ScreenshotTest, AScreenshotIntoAMissingFolderIsRefusedBeforeTheRun) {
    TemporaryFolder folder;
    const RunResult run = runFarmplay({"--headless", "--scene", "Example", "--seconds", "0.1", "--screenshot",
                                       (folder.path() / "no" / "such" / "shot.png").string(), "--dump",
                                       (folder.path() / "dump.json").string()},
                                      folder.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("farmplay: --screenshot: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "dump.json"));
}

// Without a display the window cannot open: one line that says so and names the headless way.
TEST(ScreenshotTest, WindowModeWithoutADisplayPointsAtTheHeadlessScreenshot) {
    TemporaryFolder folder;
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"--scene", "Sandbox", "--seconds", "1", "--screen", "800x600"},
    };
    for (const auto& arguments : commandLines) {
        const RunResult run = runFarmplay(arguments, folder.path(), {{}, {"DISPLAY", "WAYLAND_DISPLAY"}});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("farmplay: there is no display", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
