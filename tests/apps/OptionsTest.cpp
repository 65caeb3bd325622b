/*
 * Pins down how parseOptions turns a command line into Options or refuses it. Each case hands over
 * the arguments without a program name, together with an empty string; a result that tests true
 * carries the parsed values, and a false one leaves its reason in that string. Single lines are
 * checked field by field, while tables of lines go through one loop that traces the joined
 * arguments, so a failure tells which row it came from. The cases share no state and can run in
 * any order. File names are compared as paths only, so none of the named files has to exist for
 * these checks.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using farmplay::Options;
using farmplay::parseOptions;

// Puts a blank before an argument only once the line has text, so {"--seconds", "2"} gives
// "--seconds 2" with no blank in front. Nothing is quoted: an empty argument at the end shows only
// as a trailing blank, and an argument with blanks in it reads like several. That is enough for a
// failure trace, but the result can't be split back into arguments.
std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    return line;
}

// The line holds the least that a headless run accepts, since --headless without --seconds is
// refused. Every other expectation is therefore a default, and changing a default in the parser
// has to be matched here.
TEST(OptionsTest, DefaultsForAPlainHeadlessRun) {
    std::string problem;
    const auto options = parseOptions({"--headless", "--seconds", "1.5"}, problem);
    // ASSERT and not EXPECT: the lines below dereference the result, which must not happen when
    // the parse was refused. The other tests that read a result stop at the same point for the
    // same reason.
    ASSERT_TRUE(options) << problem;
    EXPECT_TRUE(options->headless);
    EXPECT_FALSE(options->help);
    EXPECT_EQ(options->scene, "") << "the project's first scene";
    EXPECT_DOUBLE_EQ(options->seconds, 1.5);
    EXPECT_EQ(options->fps, 60);
    EXPECT_EQ(options->screenWidth, 1920);
    EXPECT_EQ(options->screenHeight, 1080);
    // An optional left unset, not an empty path, is how a file or folder that was not asked for is
    // told apart from one that was.
    EXPECT_FALSE(options->inputFile);
    EXPECT_FALSE(options->dumpFile);
    EXPECT_TRUE(options->dumpTimes.empty());
    EXPECT_TRUE(options->saveTimes.empty());
    EXPECT_FALSE(options->dataDir);
    EXPECT_FALSE(options->contentDir);
}

TEST(OptionsTest, EveryOptionInAnyOrder) {
    std::string problem;
    const auto options = parseOptions({"--dump-at",  "1.5",       "--dump",   "out/dump.json", "--fps",
                                       "30",         "--scene",   "Example",  "--input",       "in.json",
                                       "--data-dir", "data",      "--screen", "800x600",       "--dump-at",
                                       "0",          "--content", "other",    "--seconds",     "2",
                                       "--headless", "--dump-at", "2",        "--save-at",     "1",
                                       "--save-at",  "0.5"},
                                      problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->scene, "Example");
    EXPECT_DOUBLE_EQ(options->seconds, 2.0);
    EXPECT_EQ(options->fps, 30);
    // Comparing the optional directly with a path fails cleanly when the option is unset, as an
    // empty optional equals no value; no separate check is needed before it.
    EXPECT_EQ(options->inputFile, std::filesystem::path("in.json"));
    EXPECT_EQ(options->dumpFile, std::filesystem::path("out/dump.json"));
    // A repeated --dump-at adds a time and the list is not sorted: 1.5, 0, 2 stays so. Time 0, the
    // start of the run, is accepted too. --save-at collects its times in the same way.
    EXPECT_EQ(options->dumpTimes, (std::vector<double>{1.5, 0, 2})) << "in the order given";
    EXPECT_EQ(options->saveTimes, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(options->dataDir, std::filesystem::path("data"));
    EXPECT_EQ(options->contentDir, std::filesystem::path("other"));
    EXPECT_EQ(options->screenWidth, 800);
    EXPECT_EQ(options->screenHeight, 600);
}

TEST(OptionsTest, GoodCommandLines) {
    struct Case {
        std::vector<std::string> arguments;
        double seconds;
        int fps, width, height;
    };
    // The rows sit on the limits, which are inclusive: 86400 seconds, 1 and 1000 frames per
    // second, 1 and 16384 pixels a side. BadCommandLines holds the neighbours just outside, such
    // as 86400.5, 1001 and 16385x100. The last row repeats --seconds with 1 and then 4 and expects
    // 4: for an option with a single value the later one wins, unlike the times, which add up.
    const Case cases[] = {
        {.arguments = {"--headless", "--seconds", "0.001"},
         .seconds = 0.001,
         .fps = 60,
         .width = 1920,
         .height = 1080},
        {.arguments = {"--headless", "--seconds", "86400"},
         .seconds = 86400,
         .fps = 60,
         .width = 1920,
         .height = 1080},
        {.arguments = {"--headless", "--seconds", "3", "--fps", "1"},
         .seconds = 3,
         .fps = 1,
         .width = 1920,
         .height = 1080},
        {.arguments = {"--headless", "--seconds", "3", "--fps", "1000"},
         .seconds = 3,
         .fps = 1000,
         .width = 1920,
         .height = 1080},
        {.arguments = {"--headless", "--seconds", "3", "--screen", "1x1"},
         .seconds = 3,
         .fps = 60,
         .width = 1,
         .height = 1},
        {.arguments = {"--headless", "--seconds", "3", "--screen", "16384x16384"},
         .seconds = 3,
         .fps = 60,
         .width = 16384,
         .height = 16384},
        {.arguments = {"--headless", "--seconds", "1", "--seconds", "4"},
         .seconds = 4,
         .fps = 60,
         .width = 1920,
         .height = 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        std::string problem;
        const auto options = parseOptions(c.arguments, problem);
        ASSERT_TRUE(options) << problem;
        EXPECT_DOUBLE_EQ(options->seconds, c.seconds);
        EXPECT_EQ(options->fps, c.fps);
        EXPECT_EQ(options->screenWidth, c.width);
        EXPECT_EQ(options->screenHeight, c.height);
    }
}

// --call-at takes two arguments, a time and a target. In the second target the object's name has a
// dot and a colon of its own: the last colon ends the name "Bar 2.0: left", and the dot is looked
// for only after that colon. Splitting at the first colon or the first dot would cut the name
// short.
TEST(OptionsTest, CallsKeepTheirOrderAndSplitAtTheLastColonAndTheDotAfterIt) {
    std::string problem;
    const auto options =
        parseOptions({"--headless", "--seconds", "3", "--call-at", "2", "Promotion:ShowImage.crossbutton",
                      "--call-at", "0.5", "Bar 2.0: left:CharacterBarController.OnButtonClick"},
                     problem);
    ASSERT_TRUE(options) << problem;
    // The size is asserted first because indexing a vector that is too short is undefined
    // behaviour. The calls stay in the order given, 2 before 0.5, so whoever runs them can't
    // assume rising times.
    ASSERT_EQ(options->calls.size(), 2u);
    EXPECT_EQ(options->calls[0].time, 2.0);
    EXPECT_EQ(options->calls[0].object, "Promotion");
    EXPECT_EQ(options->calls[0].type, "ShowImage");
    EXPECT_EQ(options->calls[0].method, "crossbutton");
    EXPECT_EQ(options->calls[1].time, 0.5);
    EXPECT_EQ(options->calls[1].object, "Bar 2.0: left");
    EXPECT_EQ(options->calls[1].type, "CharacterBarController");
    EXPECT_EQ(options->calls[1].method, "OnButtonClick");
}

// Without --headless the window opens; it stays until closed unless --seconds ends it.
TEST(OptionsTest, WindowModeNeedsNoSeconds) {
    struct Case {
        std::vector<std::string> arguments;
        double seconds;
    };
    // Seconds of 0.0 here means that no end was given. It can't be mistaken for a value from the
    // line, because --seconds 0 is refused. With no end there is nothing for --dump-at 5000 to be
    // past, while the last row sets an end of 2 and dumps exactly at it.
    const Case cases[] = {{{}, 0.0},
                          {{"--seconds", "2"}, 2.0},
                          {{"--scene", "Sandbox", "--screenshot", "x.png"}, 0.0},
                          // Until the window is closed, any time may come.
                          {{"--dump", "d.json", "--dump-at", "5000"}, 0.0},
                          {{"--dump", "d.json", "--dump-at", "2", "--seconds", "2"}, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        std::string problem;
        const auto options = parseOptions(c.arguments, problem);
        ASSERT_TRUE(options) << problem;
        EXPECT_FALSE(options->headless);
        EXPECT_DOUBLE_EQ(options->seconds, c.seconds);
    }
}

TEST(OptionsTest, HelpNeedsNothingElse) {
    for (const char* flag : {"--help", "-h"}) {
        std::string problem;
        const auto options = parseOptions({flag}, problem);
        ASSERT_TRUE(options) << flag << ": " << problem;
        EXPECT_TRUE(options->help);
    }
}

// A flag takes the arguments after it as its values, even ones that look like flags.
TEST(OptionsTest, AValueThatLooksLikeAFlagIsAValue) {
    std::string problem;
    // --scene consumes --headless, so the run is not headless and the missing --seconds is no
    // fault. In the same way -h and --help become file names and never ask for help. A parser that
    // searched the line for flags beforehand would fail here.
    const auto options = parseOptions(
        {"--scene", "--headless", "--input", "-h", "--screenshot", "--help", "--call-at", "0", "A:B.c"},
        problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->scene, "--headless");
    EXPECT_FALSE(options->headless);
    EXPECT_EQ(options->inputFile, std::filesystem::path("-h"));
    EXPECT_EQ(options->screenshotFile, std::filesystem::path("--help"));
    EXPECT_FALSE(options->help);
    ASSERT_EQ(options->calls.size(), 1u);
    EXPECT_EQ(options->calls[0].object, "A");
}

// Asking for help skips the checks of the line as a whole; a bad value is still refused.
TEST(OptionsTest, HelpSkipsTheChecksOfTheWholeLine) {
    // Without the help flag each row would be refused: the first lacks --seconds, the second lacks
    // --dump, and the third has its times 2 and 3 after the end at 1. The flag stands last in one
    // row and first in the others, so its place must not matter.
    const std::vector<std::string> cases[] = {
        {"--headless", "--help"},
        {"-h", "--dump-at", "5"},
        {"--help", "--seconds", "1", "--dump", "d.json", "--save-at", "2", "--dump-at", "3"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(joined(arguments));
        std::string problem;
        const auto options = parseOptions(arguments, problem);
        ASSERT_TRUE(options) << problem;
        EXPECT_TRUE(options->help);
    }
}

// Each bad command line is refused with one line that names what is wrong.
TEST(OptionsTest, BadCommandLines) {
    struct Case {
        std::vector<std::string> arguments;
        // A piece of text that the refusal must contain, from a bare flag name or the offending
        // value up to the whole message. Rewording a message in the parser breaks the rows that
        // quote it in full.
        std::string named;
    };
    // The later rows also fix which fault is told when there are two. Values are judged from left
    // to right, so --fps 0 is named before --screen 0x0. A last argument that starts with dashes
    // and isn't known lacks a value, but with another argument after it, it is an unknown option.
    // Of the checks on the whole line, the missing --seconds comes first, then the missing --dump,
    // then times past the end: --dump-at before --save-at before --call-at, whatever their order
    // on the line.
    const Case cases[] = {
        {{"--headless"}, "--seconds"},
        {{"--headless", "--seconds"}, "--seconds needs a value"},
        {{"--headless", "--seconds", "1", "--scene"}, "--scene needs a value"},
        {{"--headless", "--seconds", "0"}, "--seconds"},
        {{"--headless", "--seconds", "-1"}, "--seconds"},
        {{"--headless", "--seconds", "86400.5"}, "--seconds"},
        {{"--headless", "--seconds", "abc"}, "abc"},
        {{"--headless", "--seconds", "2s"}, "2s"},
        {{"--headless", "--seconds", "nan"}, "--seconds"},
        {{"--headless", "--seconds", "inf"}, "--seconds"},
        {{"--headless", "--seconds", ""}, "--seconds"},
        {{"--headless", "--seconds", "1", "--fps", "0"}, "--fps"},
        {{"--headless", "--seconds", "1", "--fps", "1001"}, "--fps"},
        {{"--headless", "--seconds", "1", "--fps", "-60"}, "--fps"},
        {{"--headless", "--seconds", "1", "--fps", "2.5"}, "--fps"},
        {{"--headless", "--seconds", "1", "--screen", "0x5"}, "0x5"},
        {{"--headless", "--seconds", "1", "--screen", "5x0"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "-5x5"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "800"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "800x"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "x600"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "800x600x2"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "16385x100"}, "--screen"},
        {{"--headless", "--seconds", "1", "--screen", "800X600"}, "--screen"},
        {{"--headless", "--seconds", "1", "--speed", "2"}, "--speed"},
        {{"--headless", "--seconds", "1", "stray"}, "stray"},
        {{"--help", "--fps", "0"}, "--fps"},
        {{"--headless", "--seconds", "1", "--dump-at", "0.5"}, "--dump-at needs --dump"},
        {{"--dump-at", "0.5"}, "--dump-at needs --dump"},
        {{"--headless", "--seconds", "1", "--dump", "d.json", "--dump-at", "-0.5"}, "-0.5"},
        {{"--headless", "--seconds", "1", "--dump", "d.json", "--dump-at", "nan"}, "nan"},
        {{"--headless", "--seconds", "1", "--dump", "d.json", "--dump-at", "inf"}, "inf"},
        {{"--headless", "--seconds", "1", "--dump", "d.json", "--dump-at", "soon"}, "soon"},
        {{"--headless", "--seconds", "1", "--dump", "d.json", "--dump-at"}, "--dump-at needs a value"},
        {{"--headless", "--seconds", "1", "--dump", "d.json", "--dump-at", "1.25"},
         "--dump-at 1.25 is past the end of the run (--seconds 1)"},
        {{"--dump", "d.json", "--dump-at", "3", "--seconds", "2.5"}, "--dump-at 3 is past the end"},
        {{"--headless", "--seconds", "1", "--save-at", "-1"}, "--save-at needs a time of the run"},
        {{"--headless", "--seconds", "1", "--save-at", "later"}, "later"},
        {{"--headless", "--seconds", "1", "--save-at"}, "--save-at needs a value"},
        {{"--headless", "--seconds", "1", "--save-at", "0.5", "--save-at", "1.5"},
         "--save-at 1.5 is past the end of the run (--seconds 1)"},
        {{"--headless", "--seconds", "1", "--call-at", "0.5"}, "needs a time and OBJECT:Type.method"},
        {{"--headless", "--seconds", "1", "--call-at"}, "--call-at needs a time and OBJECT:Type.method"},
        {{"--headless", "--seconds", "1", "--call-at", "soon", "A:B.c"}, "soon"},
        {{"--headless", "--seconds", "1", "--call-at", "-1", "A:B.c"}, "-1"},
        {{"--headless", "--seconds", "1", "--call-at", "2", "A:B.c"},
         "--call-at 2 is past the end of the run (--seconds 1)"},
        {{"--headless", "--seconds", "1", "--call-at", "0", "Promotion"}, "\"Promotion\""},
        {{"--headless", "--seconds", "1", "--call-at", "0", "Promotion:ShowImage"}, "OBJECT:Type.method"},
        {{"--headless", "--seconds", "1", "--call-at", "0", ":ShowImage.showimage"}, "OBJECT:Type.method"},
        {{"--headless", "--seconds", "1", "--call-at", "0", "Promotion:.showimage"}, "OBJECT:Type.method"},
        {{"--headless", "--seconds", "1", "--call-at", "0", "Promotion:ShowImage."}, "OBJECT:Type.method"},
        // The whole line of each refusal, and which of two faults is said.
        {{"--headless", "--seconds", "0"},
         "--seconds needs a number of seconds above 0 and at most 86400, not \"0\""},
        {{"--seconds", "--headless"},
         "--seconds needs a number of seconds above 0 and at most 86400, not \"--headless\""},
        {{"--fps", "0", "--screen", "0x0"}, "--fps needs a whole number from 1 to 1000, not \"0\""},
        {{"--screen", "0x5"}, "--screen needs WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"0x5\""},
        {{"--save-at", "soon"}, "--save-at needs a time of the run in seconds, 0 or more, not \"soon\""},
        {{"--call-at", "soon", "A:B.c"},
         "--call-at needs a time of the run in seconds, 0 or more, not \"soon\""},
        {{"--call-at", "0", "A:B"}, "--call-at needs OBJECT:Type.method after its time, not \"A:B\""},
        {{"--call-at", "0", "--headless"},
         "--call-at needs OBJECT:Type.method after its time, not \"--headless\""},
        {{"--speed"}, "--speed needs a value"},
        {{"--speed", "2", "--fps"}, "unknown option \"--speed\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"stray", "--headless"}, "unknown option \"stray\""},
        {{"--headless"}, "--seconds is required with --headless"},
        {{"--headless", "--dump-at", "1"}, "--seconds is required with --headless"},
        {{"--dump-at", "5", "--seconds", "1"}, "--dump-at needs --dump, the file its dumps go into"},
        {{"--seconds", "1", "--call-at", "2", "A:B.c", "--save-at", "3"}, "--save-at 3 is past the end"},
        {{"--seconds", "1", "--save-at", "2", "--dump", "d.json", "--dump-at", "3"},
         "--dump-at 3 is past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        // A fresh string for each row, so a message left by an earlier row can't satisfy the
        // search below.
        std::string problem;
        EXPECT_FALSE(parseOptions(c.arguments, problem));
        EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
        // The refusal has to stay on one line, without even a line break at its end.
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

} // namespace
