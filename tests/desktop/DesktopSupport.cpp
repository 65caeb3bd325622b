/*
 * Starts programs as child processes, collects what they print, and reads back the pictures they
 * leave. A Child sends its output to files when it is constructed, and wait() reads those files
 * once the process has ended, so output is available only through wait(). The process id ties
 * these together: it is positive from a successful start until wait() has collected the exit, and
 * the destructor ends the process only in that span. Pictures are brought to one pixel layout on
 * loading, which the lookup by coordinates depends on.
 */
#include "DesktopSupport.h"

#include "platform/content/Json.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this; environmentFor reads the test process's own
// variables through it.
extern char** environ;

namespace desktop_testing {

std::optional<Picture> Picture::load(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded)
        return std::nullopt;
    // Whatever layout the file had, pixels become 32-bit ARGB here, which the shifts in at() rely
    // on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb)
        return std::nullopt;
    Picture picture;
    picture.width_ = argb->w;
    picture.height_ = argb->h;
    picture.pixels_.resize(std::size_t(argb->w) * std::size_t(argb->h));
    // Rows are copied one by one because a surface's pitch may be longer than width * 4 bytes.
    for (int row = 0; row < argb->h; ++row)
        std::memcpy(&picture.pixels_[std::size_t(row) * std::size_t(argb->w)],
                    static_cast<const std::uint8_t*>(argb->pixels) + row * argb->pitch,
                    std::size_t(argb->w) * 4);
    SDL_FreeSurface(argb);
    return picture;
}

// Rows are stored from the top, so in a picture 1080 high yFromBottom 0 reads row 1079. Outside
// the picture every channel is -1, a value no real pixel has.
Rgba Picture::at(int x, int yFromBottom) const {
    if (x < 0 || x >= width_ || yFromBottom < 0 || yFromBottom >= height_)
        return {-1, -1, -1, -1};
    const std::uint32_t pixel =
        pixels_[std::size_t(height_ - 1 - yFromBottom) * std::size_t(width_) + std::size_t(x)];
    return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF), int(pixel >> 24 & 0xFF)};
}

// Compares red, green and blue but not alpha. Red 8a is 138, so with a tolerance of 24 anything
// from 114 to 162 passes. A colour that can't be parsed matches nothing.
bool near(Rgba pixel, const std::string& hex, int tolerance) {
    const auto colour = platform::Color::fromHex(hex);
    if (!colour)
        return false;
    auto close = [&](int channel, float wanted) {
        return std::abs(channel - int(std::lround(wanted * 255))) <= tolerance;
    };
    return close(pixel.r, colour->r) && close(pixel.g, colour->g) && close(pixel.b, colour->b);
}

std::string describe(Rgba pixel) {
    char text[32];
    // The masks keep each channel to two digits: the -1 of a pixel outside the picture prints as
    // ff, and its alpha still shows -1.
    std::snprintf(text, sizeof text, "#%02x%02x%02x alpha %d", pixel.r & 0xFF, pixel.g & 0xFF, pixel.b & 0xFF,
                  pixel.a);
    return text;
}

namespace {
// A file that can't be opened gives an empty string, not an error.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Inherited variables named in `set` or `unset` are left out before the new ones are appended, so
// a replaced name doesn't appear twice. A name in both ends up set.
std::vector<std::string> environmentFor(const ChildEnvironment& environment) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!environment.set.contains(name) &&
            std::find(environment.unset.begin(), environment.unset.end(), name) == environment.unset.end())
            entries.push_back(text);
    }
    for (const auto& [name, value] : environment.set)
        entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into `texts`, which has to stay alive and unchanged while they are used. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}
} // namespace

Child::Child(const std::string& program, const std::vector<std::string>& arguments,
             const ChildEnvironment& environment, const std::filesystem::path& folder,
             const std::filesystem::path& descriptor3) {
    // Numbers the children of this process, so that several sharing a folder don't overwrite each
    // other's output.
    static int counter = 0;
    const std::string stem = "child-" + std::to_string(counter++);
    out_ = folder / (stem + ".out");
    err_ = folder / (stem + ".err");
    // By convention the first argument is the program itself; the caller's arguments follow it.
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentFor(environment);
    std::vector<char*> argvPointers = pointers(argv), envPointers = pointers(envp);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // A child that reads its input meets the end of file at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!descriptor3.empty())
        posix_spawn_file_actions_addopen(&files, 3, descriptor3.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // When the start fails pid_ stays -1, so started() is false and wait() returns at once with
    // status -1.
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argvPointers.data(), envPointers.data()) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&files);
}

Child::~Child() {
    // This guard matters beyond saving time: kill() with -1 would signal every process the user
    // may signal.
    if (pid_ <= 0)
        return;
    // Asked first, so that a server can remove its socket and lock file.
    ::kill(pid_, SIGTERM);
    // 100 tries 20 ms apart give the child about two seconds before it is killed.
    for (int tries = 0; tries < 100; ++tries) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

RunResult Child::wait(std::chrono::milliseconds limit) {
    RunResult result;
    if (pid_ <= 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (true) {
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_)
            break;
        // Checked after the poll, so a child that has already ended counts as finished even at the
        // deadline.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
            raw = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The exit has been collected and the system may reuse the number, so the destructor must not
    // signal it. A second wait() returns an empty result.
    pid_ = -1;
    // Death by a signal also gives -1, as WIFEXITED is true only for a normal exit.
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = contentsOf(out_);
    result.err = contentsOf(err_);
    return result;
}

RunResult runFarmplay(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                      const ChildEnvironment& environment) {
    Child child(FARMPLAY_BINARY, arguments, environment, folder);
    // A run still going after a minute is killed and reported as -1.
    return child.wait(std::chrono::seconds(60));
}

std::optional<std::filesystem::path> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // Empty entries in PATH are skipped, so the current folder isn't searched on their
        // account.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::string dragScript(float fromX, float fromY, float toX, float toY, bool release) {
    platform::Json events = platform::Json::array();
    events.push_back({{"t", 0.2}, {"type", "down"}, {"x", fromX}, {"y", fromY}});
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        // The fraction runs from 0.1 to 1, so a drag from x 100 to 300 is at 200 on the fifth
        // step, at 0.45 s.
        const float f = float(i) / steps;
        events.push_back({{"t", 0.2 + 0.05 * i},
                          {"type", "move"},
                          {"x", fromX + (toX - fromX) * f},
                          {"y", fromY + (toY - fromY) * f}});
    }
    // Without the release the script ends with the finger still down at the target.
    if (release)
        events.push_back({{"t", 0.9}, {"type", "up"}, {"x", toX}, {"y", toY}});
    return events.dump();
}

} // namespace desktop_testing
