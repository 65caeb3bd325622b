/*
 * Turns the command line into an Options value, or into one line that says what is wrong. A loop
 * reads the arguments from left to right and checks each value by itself; rules that join several
 * options wait until the loop is done, so the order of the options does not matter. A repeated
 * option replaces its earlier value, except the --dump-at, --save-at and --call-at ones, which add
 * up. Files named here are not opened or checked yet.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <sstream>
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
bool parseInt(const std::string& text, int& value) {
    // from_chars does not throw and stops at the first character it cannot use, so `stop == end`
    // demands that the whole text is the number: "60" passes, "60fps" and "" do not. A number too
    // large for an int comes back as an error.
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

bool parseSeconds(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", which would upset the range checks and the sorting by
    // time.
    return error == std::errc() && stop == end && std::isfinite(value);
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    // The stream's default format drops trailing zeros, so 2.50 is shown as 2.5.
    text << seconds;
    return text.str();
}

// --call-at's two values, the time and the call, from the arguments after position `i`.
bool parseCallAt(const std::vector<std::string>& arguments, std::size_t& i, std::vector<CallAt>& calls,
                 std::string& problem) {
    // `i` stands on the option itself, so both i + 1 and i + 2 must exist: with three arguments
    // and i = 0, i + 2 is 2 and just fits.
    if (i + 2 >= arguments.size()) {
        problem = "--call-at needs a time and OBJECT:Type.method";
        return false;
    }
    double time = 0.0;
    if (!parseSeconds(arguments[i + 1], time) || time < 0.0) {
        problem = "--call-at needs a time of the run in seconds, 0 or more, not \"" + arguments[i + 1] + "\"";
        return false;
    }
    // On failure parseCall has already put the reason in `problem`.
    auto call = parseCall(arguments[i + 2], time, problem);
    if (!call)
        return false;
    calls.push_back(std::move(*call));
    // Leaves `i` on the second value; the ++i of the caller's loop then moves to the next option.
    i += 2;
    return true;
}

bool parseScreen(const std::string& text, int& width, int& height) {
    // "1280x720" splits at position 4 into 1280 and 720. "1280x720x2" fails, since the second part
    // still holds an x. The range is left to the caller.
    const auto x = text.find('x');
    return x != std::string::npos && parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height);
}
} // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& problem) {
    Options options;
    // Kept apart from options.seconds, whose value alone does not tell whether the option was
    // given.
    bool secondsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Options without a value, and --call-at with its two, are handled before the step that
        // takes exactly one value. Otherwise --headless as the last argument would be refused.
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--call-at") {
            if (!parseCallAt(arguments, i, options.calls, problem))
                return std::nullopt;
            continue;
        }
        // The last argument has nothing after it: "--fps" there is told that it needs a value,
        // while "foo" is called unexpected.
        if (i + 1 >= arguments.size()) {
            problem = option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected argument \"" + option + "\"";
            return std::nullopt;
        }
        // Moves `i` onto the value, so the loop's own ++i passes over it.
        const std::string& value = arguments[++i];
        if (option == "--scene") {
            options.scene = value;
        } else if (option == "--seconds") {
            // The range is tested only after the parse succeeds, and --seconds 0 is refused
            // because a run must have some length.
            if (!parseSeconds(value, options.seconds) || options.seconds <= 0.0 || options.seconds > 86400.0) {
                problem = "--seconds needs a number of seconds above 0 and at most 86400, not \"" + value + "\"";
                return std::nullopt;
            }
            secondsGiven = true;
        } else if (option == "--fps") {
            if (!parseInt(value, options.fps) || options.fps < 1 || options.fps > 1000) {
                problem = "--fps needs a whole number from 1 to 1000, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (option == "--input") {
            options.inputFile = value;
        } else if (option == "--dump") {
            options.dumpFile = value;
        } else if (option == "--dump-at" || option == "--save-at") {
            double time = 0.0;
            if (!parseSeconds(value, time) || time < 0.0) {
                problem = option + " needs a time of the run in seconds, 0 or more, not \"" + value + "\"";
                return std::nullopt;
            }
            (option == "--dump-at" ? options.dumpTimes : options.saveTimes).push_back(time);
        } else if (option == "--screenshot") {
            options.screenshotFile = value;
        } else if (option == "--data-dir") {
            options.dataDir = value;
        } else if (option == "--content") {
            options.contentDir = value;
        } else if (option == "--screen") {
            // The parse must come first, since the range checks read the width and height it fills
            // in.
            if (!parseScreen(value, options.screenWidth, options.screenHeight) || options.screenWidth < 1 ||
                options.screenHeight < 1 || options.screenWidth > 16384 || options.screenHeight > 16384) {
                problem = "--screen needs WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"" + value + "\"";
                return std::nullopt;
            }
        } else {
            problem = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
    }
    // A request for help skips the rules below, so "--headless --help" works without --seconds. An
    // error inside the loop still comes first.
    if (options.help)
        return options;
    // A run without a window has nobody to close it, so its length must be given.
    if (options.headless && !secondsGiven) {
        problem = "--seconds is required with --headless";
        return std::nullopt;
    }
    if (!options.dumpTimes.empty() && !options.dumpFile) {
        problem = "--dump-at needs --dump, the file its dumps go into";
        return std::nullopt;
    }
    // The calls' times are copied out so that the loop below can treat all three kinds of time
    // alike.
    std::vector<double> callTimes;
    for (const CallAt& call : options.calls)
        callTimes.push_back(call.time);
    // The pairs hold pointers, so the lists are not copied. A time equal to the end is allowed:
    // with --seconds 5, 5 passes and 5.5 is refused. Without --seconds the run has no known end
    // and nothing is refused here.
    for (const auto& [option, times] :
         {std::pair{"--dump-at", &options.dumpTimes}, std::pair{"--save-at", &options.saveTimes},
          std::pair{"--call-at", &callTimes}})
        for (double time : *times)
            if (secondsGiven && time > options.seconds) {
                problem = std::string(option) + " " + secondsText(time) + " is past the end of the run (--seconds " +
                          secondsText(options.seconds) + ")";
                return std::nullopt;
            }
    return options;
}

} // namespace farmplay
