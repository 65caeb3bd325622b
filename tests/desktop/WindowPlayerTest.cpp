// The window player on a real (virtual) X display: Xvfb picks a free display, xdotool drags the
// milk bottle with the mouse, and the player, given --seconds, closes by itself.

#include "DesktopSupport.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

TEST(WindowPlayerTest, AMouseDragInTheWindowMovesAnItemAndThePlayerClosesByItself) {
    const auto xvfb = findProgram("Xvfb");
    const auto xdo = findProgram("xdotool");
    if (!xvfb || !xdo)
        GTEST_SKIP() << "needs Xvfb and xdotool (the packages xvfb and xdotool)";

    TemporaryFolder folder;
    VirtualDisplay display(*xvfb, folder);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

    // Under the sanitizers: the X11 and D-Bus client code SDL loads and unloads leaves a few
    // allocations behind that LeakSanitizer cannot pin on anything; the game's own code is
    // leak-checked by the in-process tests and the headless runs.
    ChildEnvironment environment{{{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}},
                                 {"WAYLAND_DISPLAY"}};
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        environment.set["ASAN_OPTIONS"] = std::string(sanitizer) + ":detect_leaks=0";

    const auto dump = folder.path() / "dump.json";
    const auto shot = folder.path() / "window.png";
    Child player(FARMPLAY_BINARY,
                 {"--scene", "Sandbox", "--screen", "960x540", "--seconds", "6", "--dump", dump.string(),
                  "--screenshot", shot.string(), "--data-dir", (folder.path() / "data").string()},
                 environment, folder.path());
    ASSERT_TRUE(player.started());

    std::string window;
    for (auto waited = 0ms; window.empty() && waited < 15s; waited += 100ms) {
        std::istringstream found(
            xdotool(*xdo, display.name(), {"search", "--onlyvisible", "--name", "Farm Playset"}, folder));
        found >> window;
        if (window.empty())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no window appeared";

    // Window points from the top left: the bottle's middle at (200, 440); let go at (425, 175), its
    // foot then lands on shelf point 2. The moves before the last already hold its foot over the
    // shelf, so a slow frame that sees the last move only with the release still lands it there.
    // The press waits out the first frames, which draw every picture for the first time and are
    // slow under the sanitizers on a busy machine.
    xdotool(*xdo, display.name(), {"mousemove", "--window", window,  "200", "440",       "sleep",    "1.5",
                                   "mousedown", "1",        "sleep", "0.2", "mousemove", "--window", window,
                                   "290",       "230",      "sleep", "0.1", "mousemove", "--window", window,
                                   "400",       "180",      "sleep", "0.1", "mousemove", "--window", window,
                                   "425",       "175",      "sleep", "0.3", "mouseup",   "1"},
            folder);

    const RunResult run = player.wait(40s);
    ASSERT_EQ(run.status, 0) << "the player crashed, hung or failed: " << run.err;
    const auto picture = Picture::load(shot);
    ASSERT_TRUE(picture) << "no screenshot of the last frame";
    EXPECT_EQ(picture->width(), 960);
    EXPECT_EQ(picture->height(), 540);

    const platform::Json scene = platform::Json::parse(contentsOf(dump));
    std::string parent;
    for (const platform::Json& object : scene.at("objects"))
        if (object.value("path", "").ends_with("Milk Bottle"))
            parent = object.value("parent", platform::Json()).is_string()
                         ? object["parent"].get<std::string>()
                         : "";
    EXPECT_EQ(parent, "Shelf/Point 2") << "the mouse drag did not put the bottle on the shelf";
}

} // namespace
