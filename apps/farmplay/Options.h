#pragma once
// The command line of farmplay.

#include "CallAt.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
}

namespace farmplay {

struct Options {
    bool headless = false;
    bool help = false;
    std::string scene; // a catalogue name or a scene file; empty means the project's first scene
    double seconds = 0.0; // 0: the window stays open until it is closed
    int fps = 60;         // the fixed frame rate headless, the highest frame rate in the window
    std::optional<std::filesystem::path> inputFile;
    std::optional<std::filesystem::path> dumpFile;
    // Times of the run, in seconds, at which --dump also takes the scene, in the order given.
    std::vector<double> dumpTimes;
    // Times of the run, in seconds, at which the scene's saver saves, as a scene exit would.
    std::vector<double> saveTimes;
    // Methods called by name during the run (--call-at), in the order given.
    std::vector<CallAt> calls;
    // A PNG of the last frame.
    std::optional<std::filesystem::path> screenshotFile;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    int screenWidth = 1920; // the window's size in window mode
    int screenHeight = 1080;
    // Component types registered after the game's, by a front end's own tests; no argument sets it.
    void (*moreTypes)(platform::ComponentRegistry&) = nullptr;
};

// The options, or a one-line description of what is wrong in `problem`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& problem);

extern const char* const usage;

} // namespace farmplay
