// The window player's launch on SDL's offscreen driver: the scene opens and its first frame is
// stepped while the window's renderer starts, and either's failure ends the run with its reason.

#include "DesktopSupport.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace desktop_testing;
using testing_support::TemporaryFolder;

// SDL's offscreen driver loads EGL and unloads it at the end, leaving its allocations behind in a
// library the leak checker can no longer name or be told to pass over; the window player's own
// leaks are checked on an X display by the window player's tests.
const ChildEnvironment offscreenWindow{{{"DISPLAY", ":offscreen"},
                                        {"SDL_VIDEODRIVER", "offscreen"},
                                        {"SDL_AUDIODRIVER", "dummy"},
                                        {"FARMPLAY_OFFLINE", "1"},
                                        {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}},
                                       {"WAYLAND_DISPLAY"}};

platform::Json dumpIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    return platform::Json::parse(in);
}

// A run of a millisecond is one frame: the first step's sounds and the drawn frame are there.
TEST(WindowStartTest, TheFirstFrameIsSteppedBeforeItIsDrawnAndItsSoundsGoOut) {
    TemporaryFolder folder;
    const RunResult run =
        runFarmplay({"--scene", "4.FarmHouseScene", "--seconds", "0.001", "--screen", "640x360", "--data-dir",
                     folder.path().string(), "--screenshot", (folder.path() / "shot.png").string(), "--dump",
                     (folder.path() / "dump.json").string()},
                    folder.path(), offscreenWindow);
    ASSERT_EQ(run.status, 0) << run.err;

    const auto shot = Picture::load(folder.path() / "shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 640);
    EXPECT_EQ(shot->height(), 360);

    const platform::Json dump = dumpIn(folder.path() / "dump.json");
    EXPECT_EQ(dump["activeScene"], "4.FarmHouseScene");
    const auto& sounds = dump["sounds"];
    const auto started = [&](const std::string& clip) {
        return std::any_of(sounds.begin(), sounds.end(), [&](const platform::Json& sound) {
            return sound["clip"] == clip && sound["action"] == "play" && sound["t"].get<double>() < 0.001;
        });
    };
    EXPECT_TRUE(started("sounds/farm-house-music.wav")) << sounds.dump();
    EXPECT_TRUE(started("sounds/door-shut.wav")) << sounds.dump();
    for (const auto& line : dump["log"])
        EXPECT_NE(line["level"], "error") << line.dump();
}

// A scene that does not open ends the launch with one line naming it, the renderer started or not.
TEST(WindowStartTest, ASceneThatDoesNotOpenEndsTheLaunchWithItsReason) {
    TemporaryFolder folder;
    const std::filesystem::path broken = folder.write("broken.json", R"({"objects": [{"name": 3}]})");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NoSuchScene", "\"NoSuchScene\""},
        {broken.string(), "broken.json"},
    };
    for (const auto& [scene, named] : cases) {
        const RunResult run =
            runFarmplay({"--scene", scene, "--seconds", "1", "--data-dir", folder.path().string()},
                        folder.path(), offscreenWindow);
        EXPECT_EQ(run.status, 2) << scene;
        EXPECT_EQ(run.err.rfind("farmplay: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

} // namespace
