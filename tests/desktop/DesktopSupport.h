#pragma once
// What the desktop tests share: running farmplay as a child process with an environment of the
// test's choosing, and reading back the PNGs it writes.

#include "platform/render/Color.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace desktop_testing {

// Pixels of a PNG as 8-bit RGBA, addressed from the bottom left like the game's screen.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class Picture {
public:
    // Nothing when the file is missing or not a picture SDL_image reads.
    static std::optional<Picture> load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int yFromBottom) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_; // ARGB, rows from the top
};

// Every channel within `tolerance` of the colour written as "#rrggbb".
bool near(Rgba pixel, const std::string& hex, int tolerance = 24);
std::string describe(Rgba pixel);

struct ChildEnvironment {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
};

struct RunResult {
    int status = -1; // exit status; -1 when killed or not started
    std::string out;
    std::string err;
};

// A program started with an argument vector (never through a shell), its output caught in
// files of `folder`; its file descriptor 3, when `descriptor3` names a file, writes into it.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const ChildEnvironment& environment, const std::filesystem::path& folder,
          const std::filesystem::path& descriptor3 = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits for the exit; a child still running after `limit` is killed and counts as -1.
    RunResult wait(std::chrono::milliseconds limit);

private:
    int pid_ = -1;
    std::filesystem::path out_, err_;
};

RunResult runFarmplay(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                      const ChildEnvironment& environment = {});

// The program's path when it is installed on PATH.
std::optional<std::filesystem::path> findProgram(const std::string& name);

// An input script that presses at `from` at 0.2 s, drags to `to` in ten steps by 0.7 s and,
// when `release`, lifts the finger there at 0.9 s; screen pixels from the bottom left.
std::string dragScript(float fromX, float fromY, float toX, float toY, bool release);

} // namespace desktop_testing
