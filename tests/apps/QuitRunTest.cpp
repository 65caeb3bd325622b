// The game quitting a headless run: the run ends after that frame as if --seconds had ended
// there, with its dump and screenshot, exit status 0 and the objects' onDisable and onDestroy; a
// save made in that frame is a whole file. The runs use farmplay with the tests' QuitProbe.

#include "FarmplayRun.h"
#include "SaverStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace saver_stage;
using namespace apps_testing;

Json quitProbe(int quitAtFrame, int quitCalls = 1) {
    return {
        {"name", "Probe"},
        {"components", {{{"type", "QuitProbe"}, {"quitAtFrame", quitAtFrame}, {"quitCalls", quitCalls}}}}};
}

std::string quitScene(const TemporaryFolder& folder, const Json& probe) {
    const Json scene = {{"objects",
                         {{{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"transform", {{"position", {0, 0, -10}}}},
                           {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}}}}},
                          probe}}};
    return folder.write("quit-scene.json", scene.dump()).string();
}

// How often `line` is a whole line of `out`, and where the first one starts.
std::size_t timesOnItsOwnLine(const std::string& out, const std::string& line, std::size_t& first) {
    std::size_t count = 0;
    first = std::string::npos;
    for (std::size_t at = out.find(line + "\n"); at != std::string::npos; at = out.find(line + "\n", at + 1))
        if (at == 0 || out[at - 1] == '\n') {
            if (count++ == 0)
                first = at;
        }
    return count;
}

TEST(QuitRunTest, AQuitEndsTheRunAfterItsFrameWithTheDumpAndScreenshot) {
    struct Case {
        const char* what;
        int quitAtFrame, quitCalls;
        std::vector<std::string> calls;
        int framesRun;   // updates the probe saw
        double quitTime; // the time of the frame that quit
    };
    const Case cases[] = {
        {"an update quits", 30, 1, {}, 30, 29.0 / 60.0},
        {"an update quits three times over", 30, 3, {}, 30, 29.0 / 60.0},
        {"a call by name quits, twice in one frame, then once more later",
         0,
         1,
         {"--call-at", "0.5", "Probe:QuitProbe.quit", "--call-at", "0.5", "Probe:QuitProbe.quit", "--call-at",
          "1", "Probe:QuitProbe.quit"},
         31,
         0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const auto dump = folder.path() / "dump.json";
        const auto shot = folder.path() / "last.png";
        std::vector<std::string> arguments = {
            "--headless",  "--scene",    quitScene(folder, quitProbe(c.quitAtFrame, c.quitCalls)),
            "--seconds",   "5",          "--dump",
            dump.string(), "--dump-at",  "0.25",
            "--dump-at",   "2",          "--screenshot",
            shot.string(), "--data-dir", (folder.path() / "data").string()};
        arguments.insert(arguments.end(), c.calls.begin(), c.calls.end());
        const RunResult run = runProgram(FARMPLAY_QUIT_PROBE, folder, arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        const Json scene = readJsonFile(dump, dump.string());
        EXPECT_EQ(fieldsOf(objectAt(scene, "Probe"), "QuitProbe").at("frames"), c.framesRun)
            << "the run went on past the frame that quit";
        ASSERT_EQ(scene.at("at").size(), 1u) << "the dump at 2 s comes after the end";
        EXPECT_EQ(scene.at("at")[0].at("t"), 0.25);
        const Json& log = scene.at("log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().at("text"), "The game quit");
        EXPECT_EQ(log.back().at("level"), "info");
        EXPECT_NEAR(log.back().at("t").get<double>(), c.quitTime, 1e-9);
        EXPECT_EQ(bytesOf(shot).substr(0, 4), "\x89PNG");

        // Once, however often the game asked, and the objects go as when the window is closed.
        std::size_t quit = 0, disabled = 0, destroyed = 0;
        EXPECT_EQ(timesOnItsOwnLine(run.out, "The game quit", quit), 1u) << run.out;
        EXPECT_EQ(timesOnItsOwnLine(run.out, "QuitProbe disabled", disabled), 1u) << run.out;
        EXPECT_EQ(timesOnItsOwnLine(run.out, "QuitProbe destroyed", destroyed), 1u) << run.out;
        EXPECT_LT(quit, disabled);
        EXPECT_LT(disabled, destroyed);
    }
}

// The save in the frame that quits is the file a run that ends there without quitting writes.
TEST(QuitRunTest, ASaveInTheFrameThatQuitsIsWhole) {
    TemporaryFolder folder;
    Json objects = roomObjects();
    objects.push_back(quitProbe(0));
    const std::string scene = folder.write("saved-room.json", sceneText(objects)).string();
    const auto quitting = folder.path() / "quitting";
    const auto ending = folder.path() / "ending";

    const RunResult quit =
        runProgram(FARMPLAY_QUIT_PROBE, folder,
                   {"--headless", "--scene", scene, "--seconds", "5", "--save-at", "1", "--call-at", "1",
                    "Probe:QuitProbe.quit", "--data-dir", quitting.string()});
    ASSERT_EQ(quit.status, 0) << quit.err;
    const auto saving = quit.out.find("State is Saving,...");
    ASSERT_NE(saving, std::string::npos) << quit.out;
    EXPECT_NE(quit.out.find("The game quit", saving), std::string::npos)
        << "the save came first, then the quit";
    const RunResult end = runProgram(
        FARMPLAY_QUIT_PROBE, folder,
        {"--headless", "--scene", scene, "--seconds", "1", "--save-at", "1", "--data-dir", ending.string()});
    ASSERT_EQ(end.status, 0) << end.err;

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(quitting))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"saved-room.dat"}) << "a temporary file was left behind";
    const std::string saved = bytesOf(quitting / "saved-room.dat");
    ASSERT_FALSE(saved.empty());
    EXPECT_NO_THROW(farm::readLevelData(saved));
    EXPECT_EQ(saved, bytesOf(ending / "saved-room.dat"));
}

} // namespace
