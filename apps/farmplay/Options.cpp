/*
 * Turns the command line into options by way of a table in which each flag has a name, a count of
 * values and a function that checks and stores them. parseOptions() walks the arguments from left
 * to right, looks up each flag and steps over its values, so flags may come in any order. Rules
 * that involve several flags wait until the whole line is read. The first problem ends the parse,
 * with the reason in `problem`.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

namespace farmplay {

const char* const usage =
    "usage: farmplay [--scene SCENE] [--screen WxH] [--seconds S] [--fps N] [--input FILE]\n"
    "                [--dump FILE [--dump-at T]...] [--save-at T]... [--screenshot FILE] [--data-dir DIR]\n"
    "                [--content DIR] [--call-at T OBJECT:Type.method]...\n"
    "       farmplay --headless --scene SCENE --seconds S [--fps N] [--input FILE]\n"
    "                [--dump FILE [--dump-at T]...] [--save-at T]... [--screenshot FILE] [--data-dir DIR]\n"
    "                [--screen WxH] [--content DIR] [--call-at T OBJECT:Type.method]...\n"
    "The first opens the game's window (--screen is its size; it closes after S seconds if given;\n"
    "--fps caps its frame rate), the second runs without one at the fixed frame rate --fps.\n"
    "--dump writes the scene at the end, and also at each --dump-at time of the run;\n"
    "--save-at saves the scene at that time of the run, as leaving it through a door does;\n"
    "--screenshot writes the last frame as a PNG;\n"
    "--call-at calls a component's method by name at that time of the run, as a button does\n"
    "(\"Promotion:ShowImage.showimage\").";

namespace {
// The values that follow a flag.
using Values = std::span<const std::string>;

// from_chars() stops at the first character it cannot use, so comparing that place with the end
// refuses trailing text: "60" passes and "60fps" does not. Empty text, a leading blank or plus
// sign, and a number too large for an int fail as well.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

bool parseSeconds(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars() accepts "inf" and "nan", so the finite check is needed: comparisons with a nan
    // are false, and it would pass the range test in takeSeconds().
    return error == std::errc() && stop == end && std::isfinite(value);
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

bool parseScreen(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    // The test for npos comes first, since substr() must not run without an "x". The split is at
    // the first one, so "1280x720" gives 1280 and 720, while "1x2x3" fails because "2x3" is no
    // number.
    return x != std::string::npos && parseInt(text.substr(0, x), width) &&
           parseInt(text.substr(x + 1), height);
}

// Refuses `value` with what the flag needs instead: "--fps needs ..., not "0"".
bool refuse(std::string& problem, const std::string& needs, const std::string& value) {
    problem = needs + ", not \"" + value + "\"";
    return false;
}

// A time of the run, for --dump-at, --save-at and --call-at; nothing, with the refusal in
// `problem`, when `text` is none.
std::optional<double> readRunTime(const char* flag, const std::string& text, std::string& problem) {
    double time = 0.0;
    if (parseSeconds(text, time) && time >= 0.0)
        return time;
    refuse(problem, std::string(flag) + " needs a time of the run in seconds, 0 or more", text);
    return std::nullopt;
}

// A flag without values that switches a setting on.
template <auto setting> bool takeSwitch(Options& options, Values, std::string&) {
    // The member is a template argument, so each instance is a plain function that fits the
    // pointer in the flag table.
    options.*setting = true;
    return true;
}

// A flag whose value is taken as it stands: a name or a path.
template <auto setting> bool takeText(Options& options, Values values, std::string&) {
    // parseOptions() has made sure that a value follows. It is taken even when it looks like a
    // flag: after "--scene --help" the scene is "--help" and no help is asked for.
    options.*setting = values[0];
    return true;
}

bool takeSeconds(Options& options, Values values, std::string& problem) {
    // A value out of range is already stored when it is refused, but parseOptions() then returns
    // no options, so nobody sees it.
    if (!parseSeconds(values[0], options.seconds) || options.seconds <= 0.0 || options.seconds > 86400.0)
        return refuse(problem, "--seconds needs a number of seconds above 0 and at most 86400", values[0]);
    return true;
}

bool takeFps(Options& options, Values values, std::string& problem) {
    if (!parseInt(values[0], options.fps) || options.fps < 1 || options.fps > 1000)
        return refuse(problem, "--fps needs a whole number from 1 to 1000", values[0]);
    return true;
}

bool takeScreen(Options& options, Values values, std::string& problem) {
    int& width = options.screenWidth;
    int& height = options.screenHeight;
    if (!parseScreen(values[0], width, height) || width < 1 || height < 1 || width > 16384 || height > 16384)
        return refuse(problem, "--screen needs WIDTHxHEIGHT in pixels, each from 1 to 16384", values[0]);
    return true;
}

bool takeDumpAt(Options& options, Values values, std::string& problem) {
    const auto time = readRunTime("--dump-at", values[0], problem);
    if (time)
        options.dumpTimes.push_back(*time);
    return time.has_value();
}

bool takeSaveAt(Options& options, Values values, std::string& problem) {
    const auto time = readRunTime("--save-at", values[0], problem);
    if (time)
        options.saveTimes.push_back(*time);
    return time.has_value();
}

bool takeCallAt(Options& options, Values values, std::string& problem) {
    const auto time = readRunTime("--call-at", values[0], problem);
    if (!time)
        return false;
    auto call = parseCall(values[1], *time, problem);
    if (!call)
        return false;
    options.calls.push_back(std::move(*call));
    return true;
}

// A flag of the command line: its name, how many values follow it, how it checks them and sets
// the options from them, and how its values are named when they are missing.
struct Flag {
    std::string_view name;
    std::size_t valueCount;
    // False, with the reason in `problem`, when the flag refuses its values.
    bool (*take)(Options& options, Values values, std::string& problem);
    std::string_view missing = "a value";
};

// The count in each entry must cover the values its function reads, because parseOptions() checks
// the arguments against that count alone. Names are matched whole, so the order of the entries
// does not matter.
constexpr Flag flags[] = {
    {"--headless", 0, takeSwitch<&Options::headless>},
    {"--help", 0, takeSwitch<&Options::help>},
    {"-h", 0, takeSwitch<&Options::help>},
    {"--call-at", 2, takeCallAt, "a time and OBJECT:Type.method"},
    {"--scene", 1, takeText<&Options::scene>},
    {"--seconds", 1, takeSeconds},
    {"--fps", 1, takeFps},
    {"--input", 1, takeText<&Options::inputFile>},
    {"--dump", 1, takeText<&Options::dumpFile>},
    {"--dump-at", 1, takeDumpAt},
    {"--save-at", 1, takeSaveAt},
    {"--screenshot", 1, takeText<&Options::screenshotFile>},
    {"--data-dir", 1, takeText<&Options::dataDir>},
    {"--content", 1, takeText<&Options::contentDir>},
    {"--screen", 1, takeScreen},
};

const Flag* findFlag(std::string_view name) {
    for (const Flag& flag : flags)
        if (flag.name == name)
            return &flag;
    return nullptr;
}

// What is wrong with an argument that is no flag: unknown, or, as the last, a stray word or a
// flag without its value.
std::string unknownArgument(const std::string& argument, bool isLast) {
    if (!isLast)
        return "unknown option \"" + argument + "\"";
    return argument.rfind("--", 0) == 0 ? argument + " needs a value"
                                        : "unexpected argument \"" + argument + "\"";
}
} // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& problem) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::size_t following = arguments.size() - i - 1;
        const Flag* flag = findFlag(arguments[i]);
        if (!flag) {
            problem = unknownArgument(arguments[i], following == 0);
            return std::nullopt;
        }
        // Keeps the span below inside the arguments: for "--call-at 5" one value follows where two
        // are needed, and the parse ends here.
        if (following < flag->valueCount) {
            problem = std::string(flag->name) + " needs " + std::string(flag->missing);
            return std::nullopt;
        }
        if (!flag->take(options, Values(arguments).subspan(i + 1, flag->valueCount), problem))
            return std::nullopt;
        // Steps over the values; the loop's own increment steps over the flag. From "--call-at" at
        // index 0 with its two values, the next flag read is at index 3.
        i += flag->valueCount;
    }
    // Help is answered before the rules between flags, so "--headless --help" works without
    // --seconds. A bad flag anywhere on the line still fails, since the loop has read all of it.
    if (options.help)
        return options;
    // --seconds takes only a length above 0, so 0 is a run without one.
    const bool secondsGiven = options.seconds > 0.0;
    if (options.headless && !secondsGiven) {
        problem = "--seconds is required with --headless";
        return std::nullopt;
    }
    if (!options.dumpTimes.empty() && !options.dumpFile) {
        problem = "--dump-at needs --dump, the file its dumps go into";
        return std::nullopt;
    }
    // The times of the calls sit inside their structs, so they are copied out to let one loop
    // check all three lists.
    std::vector<double> callTimes;
    for (const CallAt& call : options.calls)
        callTimes.push_back(call.time);
    for (const auto& [option, times] :
         {std::pair{"--dump-at", &options.dumpTimes}, std::pair{"--save-at", &options.saveTimes},
          std::pair{"--call-at", &callTimes}})
        for (double time : *times)
            if (secondsGiven && time > options.seconds) {
                // Only times beyond the end are refused. With --seconds 5, a time of 5 is accepted
                // and falls due as the run finishes, while 5.1 ends here.
                problem = std::string(option) + " " + secondsText(time) +
                          " is past the end of the run (--seconds " + secondsText(options.seconds) + ")";
                return std::nullopt;
            }
    return options;
}

} // namespace farmplay
