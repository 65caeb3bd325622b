/*
 * Runs the farmplay program as a separate process, headless, and judges it from outside: by its
 * exit status, its two output streams and the files it leaves. Most tests put their files in a
 * temporary folder, build an argument list, call runFarmplay and check the result. Refused
 * arguments and files must give status 2 and one line on standard error, before any data is
 * written. Accepted runs end with status 0, and several then have their JSON dump read by readDump
 * and its objects compared by expectObject and expectVector. FIFOs, links and device files make
 * the tests depend on a POSIX system.
 */
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;

// This one goes through the shell with std::system instead of runFarmplay. A result of 0 means
// both that the shell could start the program and that the program ended with status 0.
TEST(RunnerTest, ExampleSceneRuns) {
    TemporaryFolder folder;
    const std::string command = std::string(FARMPLAY_BINARY) +
                                " --headless --scene Example --seconds 0.5 --dump " +
                                (folder.path() / "dump.json").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::ifstream(folder.path() / "dump.json").good());
}

TEST(RunnerTest, HelpPrintsTheUsage) {
    TemporaryFolder folder;
    const RunResult run = runFarmplay(folder, {"--help"});
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the usage line.
    EXPECT_EQ(run.out.rfind("usage: farmplay", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

// A bad argument or file stops the runner before it does anything: one line on standard error,
// status 2, no dump, no data folder, nothing on standard output.
TEST(RunnerTest, BadArgumentsAndFilesGiveOneLineAndStatusTwo) {
    TemporaryFolder folder;
    const std::string dir = folder.path().string();
    // The text stops in the middle of an event, after a line break, so the parser meets the end of
    // the file on a later line. The error must still fit on one line.
    folder.write("broken.json", "[{\"t\": 0,\n  \"type\": \"down\",\n");
    folder.write("bad-type.json", R"([{"t": 0, "type": "tap", "x": 1, "y": 1}])");
    folder.write("negative-t.json", R"([{"t": -1, "type": "down", "x": 1, "y": 1}])");
    folder.write("no-x.json", R"([{"t": 0, "type": "down", "y": 1}])");
    // This file is valid JSON and fails later, when its component type is looked up.
    folder.write("broken-scene.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    std::filesystem::create_directories(folder.path() / "empty");

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // A piece of text the error line must contain, so that the user learns which file, option
        // or field is at fault.
        std::string named;
    };
    // The values are judged against the common arguments of the loop below: a dump time of 0.6 is
    // wrong because the run lasts 0.5 seconds.
    const Case cases[] = {
        {"missing input file", {"--input", dir + "/missing.json"}, "missing.json"},
        {"broken JSON input", {"--input", dir + "/broken.json"}, "broken.json"},
        {"event of a bad type", {"--input", dir + "/bad-type.json"}, "\"type\""},
        {"event at a negative time", {"--input", dir + "/negative-t.json"}, "\"t\""},
        {"event without x", {"--input", dir + "/no-x.json"}, "\"x\""},
        {"unknown scene", {"--scene", "Nowhere"}, "Nowhere"},
        {"broken scene file", {"--scene", dir + "/broken-scene.json"}, "NoSuchThing"},
        {"dump folder missing", {"--dump", dir + "/no/such/dump.json"}, "--dump"},
        {"dump that names a folder", {"--dump", dir + "/empty"}, "--dump"},
        {"data folder that is a file", {"--data-dir", dir + "/bad-type.json"}, "--data-dir"},
        {"content folder without project", {"--content", dir + "/empty"}, "project.json"},
        {"screen 0x5", {"--screen", "0x5"}, "--screen"},
        {"fps 0", {"--fps", "0"}, "--fps"},
        {"dump time past the end of the run", {"--dump-at", "0.6"}, "--dump-at"},
        {"unknown option", {"--speed", "2"}, "--speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--headless",       "--scene",    "Example",
                                              "--seconds",        "0.5",        "--dump",
                                              dir + "/dump.json", "--data-dir", dir + "/data"};
        // The case's arguments come after the common ones, so an option may be given twice. For
        // "--scene Nowhere" the error has to name Nowhere, which means the later value is the one
        // that counts.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = runFarmplay(folder, arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("farmplay: ", 0), 0u) << run.err;
        // One newline in all, and that one at the end, together mean exactly one complete line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n') << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // Both paths were passed to the run, so finding neither shows that the arguments were
        // refused before anything was created.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "dump.json"));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "data"));
    }
}

// What a path is, without following a link, so that a test sees a link replaced by a file.
std::filesystem::file_type typeOf(const std::filesystem::path& path) {
    // For a path that does not exist this gives file_type::not_found instead of throwing, and a
    // dangling link still counts as a link.
    return std::filesystem::symlink_status(path).type();
}

// The dump and the screenshot are written by renaming a new file over the target, which would
// put a file in place of a folder, a FIFO, a link or a device; such a target is refused before
// the run starts and left as it was.
TEST(RunnerTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAlone) {
    TemporaryFolder folder;
    const auto dir = folder.path();
    const auto kept = folder.write("kept.json", "kept");
    folder.write("folder/inside.txt", "inside");
    // Opening a FIFO for writing normally waits until someone reads from it, so a run that opened
    // this target would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(kept, dir / "link");
    // Nothing is ever created at "nothing". A check that follows links would find no file there
    // and take the name for a free one, which is why a dangling link has a case of its own.
    std::filesystem::create_symlink(dir / "nothing", dir / "dangling");

    using std::filesystem::file_type;
    struct Case {
        std::filesystem::path target;
        file_type type;
        const char* named; // as the error line names it
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {.target = dir / "folder", .type = file_type::directory, .named = "a folder", .extra = {}},
        {.target = dir / "fifo", .type = file_type::fifo, .named = "a FIFO", .extra = {}},
        {.target = dir / "link", .type = file_type::symlink, .named = "a symbolic link", .extra = {}},
        {.target = dir / "dangling", .type = file_type::symlink, .named = "a symbolic link", .extra = {}},
        // An unknown scene would stop the run before anything is written, should the target be
        // let through: /dev/null is never written.
        {.target = "/dev/null",
         .type = file_type::character,
         .named = "a device",
         .extra = {"--scene", "Nowhere"}},
    };
    // Five targets for each of two options make ten runs, all on the same folder. Damage done by
    // one run would therefore show in a later one or in the checks after the loops.
    for (const char* option : {"--dump", "--screenshot"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(option) + " " + c.target.string());
            std::vector<std::string> arguments = {"--headless",      "--scene",    "Example",
                                                  "--seconds",       "0.1",        option,
                                                  c.target.string(), "--data-dir", (dir / "data").string()};
            arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
            const RunResult run = runFarmplay(folder, arguments);
            EXPECT_EQ(run.status, 2);
            // For the FIFO and --dump the whole line is "farmplay: --dump: ", the path, then " is
            // a FIFO; it must be a regular file". The option is named because both options share
            // the same wording.
            EXPECT_EQ(run.err, "farmplay: " + std::string(option) + ": " + c.target.string() + " is " +
                                   c.named + "; it must be a regular file\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(typeOf(c.target), c.type);
            EXPECT_FALSE(std::filesystem::exists(dir / "data"));
        }
    // These checks look behind the link and into the folder: the type alone would not show that
    // the linked file had been overwritten or the folder emptied.
    EXPECT_EQ(contentsOf(kept), "kept");
    EXPECT_EQ(contentsOf(dir / "folder/inside.txt"), "inside");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link"), kept);
}

// $FARMPLAY_DATA_DIR is held to what --data-dir is: a folder, or nothing yet.
TEST(RunnerTest, TheDataFolderFromTheEnvironmentMustBeAFolder) {
    TemporaryFolder folder;
    const auto dir = folder.path();
    const auto file = folder.write("file.txt", "file");
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_symlink(dir / "real", dir / "link-to-folder");
    std::filesystem::create_symlink(dir / "nothing", dir / "dangling");

    struct Case {
        std::filesystem::path folder;
        bool accepted;
    };
    // A link to a real folder is accepted here, unlike a link given as a dump target, since the
    // folder behind it is used and the link is not replaced. A dangling link is refused, although
    // a name with nothing at all there is accepted.
    const Case cases[] = {
        {file, false},       {"/dev/null", false}, {dir / "dangling", false},
        {dir / "new", true}, {dir / "real", true}, {dir / "link-to-folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        // No --data-dir is passed, so the environment variable alone decides the data folder.
        const RunResult run = runFarmplay(folder, {"--headless", "--scene", "Example", "--seconds", "0.1"},
                                          {{"FARMPLAY_DATA_DIR", c.folder.string()}});
        if (c.accepted) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "farmplay: $FARMPLAY_DATA_DIR: " + c.folder.string() + " is not a folder\n");
        }
    }
    EXPECT_EQ(contentsOf(file), "file");
    // The refused link must still be a link, not a folder made in its place.
    EXPECT_EQ(typeOf(dir / "dangling"), std::filesystem::file_type::symlink);
}

// An input script that is no regular file, or one far too large, is refused at once with one
// line: reading /dev/zero or a pipe would never end.
TEST(RunnerTest, InputScriptsThatNeverEndAreRefused) {
    TemporaryFolder folder;
    const auto dir = folder.path();
    // Opening a FIFO for reading waits for a writer, and none comes here. The type has to be found
    // out before the script is opened in the ordinary way.
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // The name ends in .json, so a check of the extension alone would let this folder through.
    std::filesystem::create_directories(dir / "folder.json");
    const auto big = folder.write("big.json", "");
    // The size is 16777217 bytes, one more than the 16777216 the error line names, so the case
    // sits right at the limit. Resizing sets the length without the test having to build the
    // contents in memory.
    std::filesystem::resize_file(big, 16 * 1024 * 1024 + 1);
    struct Case {
        std::filesystem::path input;
        std::string problem;
    };
    const Case cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir / "fifo.json", "is not a regular file"},
        {dir / "folder.json", "is a folder, not a file"},
        {big, "is larger than 16777216 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.string());
        const RunResult run =
            runFarmplay(folder, {"--headless", "--scene", "Example", "--seconds", "0.1", "--input",
                                 c.input.string(), "--data-dir", (dir / "data").string()});
        EXPECT_EQ(run.status, 2);
        // Here the line starts with the path and does not name --input, unlike the refusals of
        // --dump and --screenshot.
        EXPECT_EQ(run.err, "farmplay: " + c.input.string() + ": " + c.problem + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// An empty name would put saves in the folder the game was started from.
TEST(RunnerTest, AnEmptyDataFolderNameIsRefused) {
    TemporaryFolder folder;
    struct Case {
        std::vector<std::string> extra;
        std::map<std::string, std::string> environment;
        std::string line;
    };
    // In the third case the variable holds a usable folder and the option is empty. The error must
    // name --data-dir: an empty option counts as given and does not fall back to the variable.
    const Case cases[] = {
        {{"--data-dir", ""}, {}, "farmplay: --data-dir: may not be empty\n"},
        {{}, {{"FARMPLAY_DATA_DIR", ""}}, "farmplay: $FARMPLAY_DATA_DIR: may not be empty\n"},
        {{"--data-dir", ""},
         {{"FARMPLAY_DATA_DIR", (folder.path() / "data").string()}},
         "farmplay: --data-dir: may not be empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> arguments = {"--headless", "--scene", "Example", "--seconds", "0.1"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const RunResult run = runFarmplay(folder, arguments, c.environment);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.line);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / ".local"));
    }
}

// The ASSERT leaves this function and not the test, so a missing or misshapen field gives one
// failure and the caller goes on to the next field. The tolerance of 1e-4 absorbs rounding in the
// float arithmetic behind the dumped numbers.
void expectVector(const Json& value, Vec3 expected, const std::string& what) {
    ASSERT_TRUE(value.is_array() && value.size() == 3) << what << ": " << value.dump();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(value[i].get<float>(), expected[i], 1e-4f) << what << "[" << i << "] of " << value.dump();
}

// The tests fill this by position in braces, so the order of the fields matters. layer stands last
// and has a default so that objects on the ordinary layer can leave it out.
struct ExpectedObject {
    std::string path;
    Json parent; // null for a root
    bool active;
    Vec3 position, localPosition, localScale, eulerAngles;
    std::string tag;
    // An array with one {"layer", "order"} object for each renderer, in the dump's order; an empty
    // array for an object that draws nothing.
    Json renderers;
    std::string layer = "Default";
};

// The key list is compared first, so a field added to or removed from the dump fails here until
// this function is brought up to date. "components" is checked for its presence, not its contents.
void expectObject(const Json& object, const ExpectedObject& expected) {
    SCOPED_TRACE(expected.path);
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"active", "components", "eulerAngles", "layer", "localPosition",
                                        "localScale", "parent", "path", "position", "renderers", "tag"}));
    EXPECT_EQ(object.value("path", Json()), expected.path);
    // A root's parent is null, so null cannot also stand for a missing key. With "?" as the
    // fallback, an object without "parent" fails the comparison; the other fields can use null
    // because it is not a valid value for them.
    EXPECT_EQ(object.value("parent", Json("?")), expected.parent);
    EXPECT_EQ(object.value("active", Json()), expected.active);
    expectVector(object.value("position", Json()), expected.position, "position");
    expectVector(object.value("localPosition", Json()), expected.localPosition, "localPosition");
    expectVector(object.value("localScale", Json()), expected.localScale, "localScale");
    expectVector(object.value("eulerAngles", Json()), expected.eulerAngles, "eulerAngles");
    EXPECT_EQ(object.value("tag", Json()), expected.tag);
    EXPECT_EQ(object.value("renderers", Json()), expected.renderers);
    EXPECT_EQ(object.value("layer", Json()), expected.layer);
}

// Text that is not valid JSON makes parse throw, which fails the calling test.
Json readDump(const std::filesystem::path& file) {
    return Json::parse(contentsOf(file));
}

// The example panorama is 30 x 10.8 units at 100 pixels a unit; the camera's orthographic size
// 5.4 on 1920 x 1080 shows 19.2 units across, so its x may go from -5.4 to 5.4.
TEST(RunnerTest, DragAcrossTheExampleSceneMovesTheCameraTheOtherWay) {
    struct Case {
        const char* input;
        float cameraX;
    };
    // At 100 pixels a unit, 400 pixels to the left move the camera by 4 units to x = 4, inside its
    // range. 1500 pixels to the right would take it to -15, so it stops at -5.4.
    const Case cases[] = {
        {"drag-left.json", 4.0f},          // 400 pixels to the left
        {"drag-across-right.json", -5.4f}, // 1500 pixels to the right, stopped at the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TemporaryFolder folder;
        const auto dump = folder.path() / "dump.json";
        const RunResult run =
            runFarmplay(folder, {"--headless", "--scene", "Example", "--seconds", "1.2", "--input",
                                 (fixtures / c.input).string(), "--dump", dump.string(), "--data-dir",
                                 (folder.path() / "data").string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        const Json scene = readDump(dump);
        EXPECT_EQ(scene.value("activeScene", Json()), "Example");
        EXPECT_EQ(scene.value("timeScale", Json()), 1.0);
        const Json& objects = scene.at("objects");
        // The objects are read by index below, so their number must be certain first. The indexes
        // also fix the order in which the dump lists them.
        ASSERT_EQ(objects.size(), 3u) << objects.dump(2);

        // The camera has no parent, so its position and local position are the same vector. The
        // drag may change x alone; y stays 0 and z stays -10.
        const Vec3 camera(c.cameraX, 0.0f, -10.0f);
        expectObject(objects[0], {"Main Camera", nullptr, true, camera, camera, Vec3(1), Vec3(0),
                                  "MainCamera", Json::array()});
        expectObject(objects[1], {"Background", nullptr, true, Vec3(0), Vec3(0), Vec3(1), Vec3(0), "Untagged",
                                  Json::array({{{"layer", "Default"}, {"order", -100}}})});
        expectObject(objects[2], {"Touch Dispatcher", nullptr, true, Vec3(0), Vec3(0), Vec3(1), Vec3(0),
                                  "Untagged", Json::array()});
        const float x = objects[0]["position"][0].get<float>();
        EXPECT_GE(x, -5.4f - 1e-4f);
        EXPECT_LE(x, 5.4f + 1e-4f);
    }
}

TEST(RunnerTest, DumpDescribesNestedObjects) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    const RunResult run = runFarmplay(
        folder, {"--headless", "--scene", (fixtures / "nested-scene.json").string(), "--seconds", "0.1",
                 "--dump", dump.string(), "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json scene = readDump(dump);
    EXPECT_EQ(scene.value("activeScene", Json()), "nested-scene") << "a scene file is named by its stem";
    const Json& objects = scene.at("objects");
    ASSERT_EQ(objects.size(), 3u) << objects.dump(2);
    expectObject(objects[0], {"Main Camera", nullptr, true, Vec3(0, 0, -10), Vec3(0, 0, -10), Vec3(1),
                              Vec3(0), "MainCamera", Json::array()});
    // The barn's turn of 90 degrees and its scale of 2 are what the door's numbers below depend
    // on: its local offset (1, 0, 0) becomes (0, 2, 0), and added to the barn's (2, 1, 0) gives
    // (2, 3, 0).
    expectObject(objects[1], {"Barn", nullptr, true, Vec3(2, 1, 0), Vec3(2, 1, 0), Vec3(2, 2, 1),
                              Vec3(0, 0, 90), "Untagged", Json::array()});
    // Door sits 1 unit along the barn's x: scaled by 2 and turned a quarter, that is 2 units up.
    expectObject(
        objects[2],
        {"Barn/Door", "Barn", false, Vec3(2, 3, 0), Vec3(1, 0, 0), Vec3(1), Vec3(0, 0, 90), "Ground",
         Json::array({{{"layer", "Character_Layer"}, {"order", 7}}, {{"layer", "Drag_Layer"}, {"order", 0}}}),
         "InteractableObject"});
}

// Standard output has the lines without their levels; the dump keeps each with its level and time.
TEST(RunnerTest, TheDumpKeepsTheLogWithItsLevels) {
    TemporaryFolder folder;
    // The scene holds nothing but the object with MainScript, whose onEnable fails in it. The
    // failure must be logged as an error while the run goes on and ends with status 0.
    const auto scene = folder.write("no-background.json", R"({"objects": [
        {"name": "Touch Dispatcher", "components": [{"type": "MainScript"}]}]})");
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", scene.string(), "--seconds", "0.1", "--dump",
                             dump.string(), "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json log = readDump(dump).at("log");
    ASSERT_EQ(log.size(), 1u) << log.dump(1);
    EXPECT_EQ(log[0].at("level"), "error");
    // The component is enabled before any game time has passed, so the entry carries time 0.
    EXPECT_EQ(log[0].at("t"), 0.0);
    const std::string text = log[0].at("text");
    EXPECT_NE(text.find("MainScript.onEnable on \"Touch Dispatcher\" failed"), std::string::npos) << text;
    // Comparing the whole of standard output shows that the line is printed once, without its
    // level or time, and that nothing else is printed.
    EXPECT_EQ(run.out, text + "\n");
}

} // namespace
