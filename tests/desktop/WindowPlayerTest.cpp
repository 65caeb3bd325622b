// The window player on a real (virtual) X display: Xvfb picks a free display, xdotool or an input
// script drags the milk bottle, and the player, given --seconds or told by the game to quit,
// closes by itself.

#include "DesktopSupport.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using namespace desktop_testing;
using namespace std::chrono_literals;
using testing_support::TemporaryFolder;

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An X server of its own for the test, on the display number it chose.
class VirtualDisplay {
public:
    VirtualDisplay(const std::filesystem::path& xvfb, const TemporaryFolder& folder)
        : ready_(folder.path() / "display-number"),
          server_(xvfb.string(), {"-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {},
                  folder.path(), ready_) {
        // Xvfb writes the number, then a newline, once clients may connect.
        for (auto waited = 0ms; waited < 10s && server_.started(); waited += 50ms) {
            const std::string number = contentsOf(ready_);
            if (!number.empty() && number.back() == '\n') {
                name_ = ":" + number.substr(0, number.size() - 1);
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    // Empty when the server did not come up.
    const std::string& name() const { return name_; }

private:
    std::filesystem::path ready_;
    Child server_;
    std::string name_;
};

// Runs xdotool on the display to its end and returns what it printed.
std::string xdotool(const std::filesystem::path& program, const std::string& display,
                    const std::vector<std::string>& arguments, const TemporaryFolder& folder) {
    Child child(program.string(), arguments, {{{"DISPLAY", display}}, {}}, folder.path());
    return child.wait(10s).out;
}

using platform::Json;

// The dumped object whose path ends with this name, or null.
const Json* findObject(const Json& dump, const std::string& name) {
    for (const Json& object : dump.at("objects"))
        if (object.value("path", "").ends_with(name))
            return &object;
    return nullptr;
}

// The clips of the sounds played, in order.
std::vector<std::string> clipsPlayed(const Json& dump) {
    std::vector<std::string> clips;
    for (const Json& sound : dump.at("sounds"))
        if (sound.value("action", "") == "play")
            clips.push_back(sound.value("clip", ""));
    return clips;
}

class WindowPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = findProgram("Xvfb");
        xdotool_ = findProgram("xdotool");
        if (!xvfb_ || !xdotool_)
            GTEST_SKIP() << "needs Xvfb and xdotool (the packages xvfb and xdotool)";
        display_ = std::make_unique<VirtualDisplay>(*xvfb_, folder_);
        ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    }

    // The player's environment on the virtual display, with these variables on top.
    ChildEnvironment environment(const std::map<std::string, std::string>& extra = {}) const {
        ChildEnvironment environment{{{"DISPLAY", display_->name()}}, {"WAYLAND_DISPLAY", "SDL_AUDIODRIVER"}};
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's GL driver, which SDL's accelerated renderer loads on Xvfb, leaves a few blocks
        // behind when it is unloaded, where LeakSanitizer can no longer name them; SDL's
        // software renderer draws the same frames without it, and the game's leaks are checked.
        environment.set["SDL_RENDER_DRIVER"] = "software";
        environment.set["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
#endif
        environment.set.insert(extra.begin(), extra.end());
        return environment;
    }

    TemporaryFolder folder_;
    std::optional<std::filesystem::path> xvfb_, xdotool_;
    std::unique_ptr<VirtualDisplay> display_;
};

// SDL's dummy audio driver lets the mixer open, so the sounds go to the (silent) speakers; the
// dump records them all the same.
TEST_F(WindowPlayerTest, AMouseDragInTheWindowMovesAnItemAndThePlayerClosesByItself) {
    const auto dump = folder_.path() / "dump.json";
    const auto shot = folder_.path() / "window.png";
    Child player(FARMPLAY_BINARY,
                 {"--scene", "Sandbox", "--screen", "960x540", "--seconds", "8", "--dump", dump.string(),
                  "--screenshot", shot.string(), "--data-dir", (folder_.path() / "data").string()},
                 environment({{"SDL_AUDIODRIVER", "dummy"}}), folder_.path());
    ASSERT_TRUE(player.started());

    std::string window;
    for (auto waited = 0ms; window.empty() && waited < 15s; waited += 100ms) {
        std::istringstream found(xdotool(*xdotool_, display_->name(),
                                         {"search", "--onlyvisible", "--name", "Farm Playset"}, folder_));
        found >> window;
        if (window.empty())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no window appeared";
    // The first frames draw the scene's art, slowly on a busy machine or under the sanitizers; a
    // press and a release that fell into one such frame would be no drag at all.
    std::this_thread::sleep_for(2s);

    // Window points from the top left: the bottle's middle at (200, 440); let go at (425, 175), its
    // foot then lands on shelf point 2. The moves before the last already hold its foot over the
    // shelf, so a slow frame that sees the last move only with the release still lands it there.
    xdotool(*xdotool_, display_->name(),
            {"mousemove", "--window", window,  "200", "440",       "sleep",    "0.3",
             "mousedown", "1",        "sleep", "0.2", "mousemove", "--window", window,
             "290",       "230",      "sleep", "0.1", "mousemove", "--window", window,
             "400",       "180",      "sleep", "0.1", "mousemove", "--window", window,
             "425",       "175",      "sleep", "0.3", "mouseup",   "1"},
            folder_);

    const RunResult run = player.wait(40s);
    ASSERT_EQ(run.status, 0) << "the player crashed, hung or failed: " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find("No audio device opens"), std::string::npos) << "the dummy driver opens";
    const auto picture = Picture::load(shot);
    ASSERT_TRUE(picture) << "no screenshot of the last frame";
    EXPECT_EQ(picture->width(), 960);
    EXPECT_EQ(picture->height(), 540);

    const Json scene = Json::parse(contentsOf(dump));
    const Json* bottle = findObject(scene, "Milk Bottle");
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ((*bottle)["parent"], "Shelf/Point 2") << "the mouse drag did not put the bottle on the shelf";
    EXPECT_EQ(clipsPlayed(scene), (std::vector<std::string>{"sounds/tap.wav", "sounds/place.wav"}));
}

// A run as a player starts it, without a sound card: nothing on standard error. Its --screen
// does not fit the 1280 x 720 display, so the window opens smaller, and the script, written in
// pixels of --screen, still lands on the bottle and the shelf.
TEST_F(WindowPlayerTest, AScriptInPixelsOfTheScreenDragsInASmallerWindowAndStderrStaysEmpty) {
    // The sandbox shows 10.8 units on the screen's height, the origin in the middle: the bottle
    // at (-5.6, -3.4), shelf point 2 caught from (-1.1, 1.9). The real clock runs while the first
    // frames draw the scene's art, slowly on a busy machine, so the drag waits for them, and it
    // holds still after the press so that the press comes in a frame of its own.
    Json events = Json::array({{{"comment", "the milk bottle onto shelf point 2"}},
                               {{"t", 2.0}, {"type", "down"}, {"x", 400}, {"y", 200}}});
    for (int step = 1; step <= 5; ++step)
        events.push_back(
            {{"t", 2.5 + 0.1 * step}, {"type", "move"}, {"x", 400 + 90 * step}, {"y", 200 + 106 * step}});
    events.push_back({{"t", 3.5}, {"type", "up"}, {"x", 850}, {"y", 730}});
    const auto script = folder_.write("drag.json", events.dump());
    const auto dump = folder_.path() / "dump.json";
    Child player(FARMPLAY_BINARY,
                 {"--scene", "Sandbox", "--screen", "1920x1080", "--seconds", "4.5", "--input",
                  script.string(), "--dump", dump.string(), "--dump-at", "2.4", "--dump-at", "0",
                  "--data-dir", (folder_.path() / "data").string()},
                 environment(), folder_.path());
    ASSERT_TRUE(player.started());
    const RunResult run = player.wait(40s);
    ASSERT_EQ(run.status, 0) << "the player crashed, hung or failed: " << run.err;
    EXPECT_EQ(run.err, "");

    const Json scene = Json::parse(contentsOf(dump));
    const Json* bottle = findObject(scene, "Milk Bottle");
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ((*bottle)["parent"], "Shelf/Point 2") << "the script missed in the shrunk window";
    EXPECT_EQ(clipsPlayed(scene), (std::vector<std::string>{"sounds/tap.wav", "sounds/place.wav"}));

    // The window's clock is the script's: pressed at 2 s, the bottle is carried at 2.4 s.
    const Json& at = scene.at("at");
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0]["t"], 0.0);
    EXPECT_EQ(at[0]["touchCore"]["selectedItem"], nullptr);
    EXPECT_EQ(at[1]["t"], 2.4);
    EXPECT_EQ(at[1]["touchCore"]["selectedItem"], "Milk Bottle");
    EXPECT_EQ(at[1]["touchCore"]["cameraStop"], true);
}

// The game quits at its 20th frame, long before --seconds: the window closes, the dump and the
// screenshot are written as at any end, and the objects get their onDisable and onDestroy.
TEST_F(WindowPlayerTest, AQuitByTheGameClosesTheWindowWithStatusZero) {
    const Json probe = {{"name", "Probe"}, {"components", {{{"type", "QuitProbe"}, {"quitAtFrame", 20}}}}};
    const Json camera = {{"name", "Main Camera"},
                         {"tag", "MainCamera"},
                         {"transform", {{"position", {0, 0, -10}}}},
                         {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}}}}};
    const auto scene = folder_.write("quitting.json", Json{{"objects", {camera, probe}}}.dump());
    const auto dump = folder_.path() / "dump.json";
    const auto shot = folder_.path() / "window.png";
    Child player(FARMPLAY_QUIT_PROBE,
                 {"--scene", scene.string(), "--screen", "640x360", "--seconds", "60", "--dump",
                  dump.string(), "--screenshot", shot.string(), "--data-dir",
                  (folder_.path() / "data").string()},
                 environment(), folder_.path());
    ASSERT_TRUE(player.started());
    const RunResult run = player.wait(40s);
    ASSERT_EQ(run.status, 0) << "the player crashed, hung or failed: " << run.err;
    EXPECT_EQ(run.err, "");

    const Json ended = Json::parse(contentsOf(dump));
    const Json* probed = findObject(ended, "Probe");
    ASSERT_NE(probed, nullptr);
    EXPECT_EQ((*probed)["components"][0]["fields"]["frames"], 20) << "the window went on after the quit";
    EXPECT_TRUE(Picture::load(shot)) << "no screenshot of the last frame";
    const auto quit = run.out.find("The game quit\n");
    const auto destroyed = run.out.find("QuitProbe destroyed\n");
    ASSERT_NE(quit, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("QuitProbe disabled\n", quit), std::string::npos) << run.out;
    EXPECT_GT(destroyed, quit);
    EXPECT_EQ(run.out.find("The game quit", quit + 1), std::string::npos) << "one line per quit";
}

} // namespace
