// The hen shed's incubator, headless, end to end: a scripted child taps both doors open, puts the
// four eggs from the nest into the four spots and presses start. The dumps taken on the way show
// the machine filled, shut with its lamp on while it hatches, and open again with a chick on
// every spot; the log and the sounds show its steps at their times.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using ::testing::ElementsAre;

// Drives both the shared run and the first visit of the second-visit test; that visit ends before
// the script's press on start.
const std::filesystem::path henShedScript =
    std::filesystem::path(__FILE__).parent_path() / "fixtures" / "child-hen-shed.json";

// The child presses start at 3.4 s; the press counts in the frame after.
constexpr double started = 3.5;
// A tenth of a second before the press at 3.4, so the spots are full and the machine is still
// idle.
constexpr double filled = 3.3;
// By the times the sound test expects, the cracks come at 6.5 and 7.5, so at 7.3 the second egg is
// swapped before its crack is heard.
constexpr double hatching = 7.3; // the first two eggs swapped, the third not yet
// Later than the last crack, expected at 9.5, and inside the 12.5 seconds the run lasts.
constexpr double opened = 11.8;

// A missing object counts as inactive but also records a failure, so an EXPECT_FALSE on a misspelt
// path cannot pass unnoticed.
bool activeAt(const Json& scene, const std::string& path) {
    const Json* entry = findObject(scene, path);
    EXPECT_NE(entry, nullptr) << "no object " << path;
    return entry && entry->at("active").get<bool>();
}

// What each of the four spots holds, by name ("" for nothing).
std::vector<std::string> spots(const Json& scene) {
    std::vector<std::string> held;
    for (int i = 0; i < 4; ++i) {
        const std::string spot =
            "Incubator/Chick Point " + std::to_string(i) + "/Egg Spot " + std::to_string(i);
        // Several children of one spot are joined, so two eggs in one would read "Egg 0+Egg 1" and
        // fail the comparison. Hidden children are counted too, as the active flag is not looked
        // at.
        std::string names;
        for (const Json& entry : scene.at("objects")) {
            const std::string& path = entry.at("path").get_ref<const std::string&>();
            // Direct children only. For spot 0 the path "Incubator/Chick Point 0/Egg Spot 0/Egg 0"
            // gives "Egg 0"; anything below that egg has one more slash and is skipped, and the
            // spot itself lacks the slash after its name.
            if (path.starts_with(spot + "/") && path.find('/', spot.size() + 1) == std::string::npos)
                names += (names.empty() ? "" : "+") + path.substr(spot.size() + 1);
        }
        held.push_back(names);
    }
    return held;
}

// One run of the program serves all the tests of this suite, which only read its result and its
// dump. Each test first asserts the exit status, so a failed run shows its error output before the
// dump is used.
class IncubatorRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Local to the setup, so everything the tests need is read into memory before it returns.
        TemporaryFolder folder;
        const auto file = folder.path() / "dump.json";
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              "7.HenShedIndoor",
                                              "--seconds",
                                              "12.5",
                                              "--input",
                                              henShedScript.string(),
                                              "--dump",
                                              file.string(),
                                              "--data-dir",
                                              (folder.path() / "data").string()};
        // The times go out as text with six decimals, 3.3 as "3.300000", and dumpAt later finds
        // them again within its tolerance of a millionth.
        for (double t : {filled, hatching, opened})
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(t)});
        run = new RunResult(runFarmplay(folder, arguments));
        // Has to follow the run, which writes the file. With exceptions turned off, a missing or
        // broken dump gives a discarded value instead of throwing here, which leaves it to the
        // tests to report the exit status.
        dump = new Json(Json::parse(contentsOf(file), nullptr, false));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dump;
    }

    // Static because the suite's setup has no fixture object, and each test gets a fresh one.
    static RunResult* run;
    static Json* dump;
};

RunResult* IncubatorRun::run = nullptr;
Json* IncubatorRun::dump = nullptr;

TEST_F(IncubatorRun, TheChildFillsEverySpotWithTheDoorsTappedOpen) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& scene = dumpAt(*dump, filled);
    EXPECT_THAT(spots(scene), ElementsAre("Egg 0", "Egg 1", "Egg 2", "Egg 3"));
    for (const char* door : {"Incubator/Left Door", "Incubator/Right Door"}) {
        EXPECT_TRUE(activeAt(scene, std::string(door) + "/Open"));
        EXPECT_FALSE(activeAt(scene, std::string(door) + "/Closed"));
    }
    EXPECT_TRUE(activeAt(scene, "Canvas/Start Button"));
    EXPECT_FALSE(activeAt(scene, "Incubator/Lamp Glow"));
}

TEST_F(IncubatorRun, WhileItHatchesTheDoorsAreShutTheLampGlowsAndTheSwappedEggsAreBackInTheNestHidden) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& scene = dumpAt(*dump, hatching);
    // The swap goes in spot order: 0 and 1 have changed, 2 and 3 still hold the child's eggs.
    EXPECT_THAT(spots(scene), ElementsAre("Hatching Egg", "Hatching Egg", "Egg 2", "Egg 3"));
    for (const char* door : {"Incubator/Left Door", "Incubator/Right Door"}) {
        EXPECT_FALSE(activeAt(scene, std::string(door) + "/Open"));
        EXPECT_TRUE(activeAt(scene, std::string(door) + "/Closed"));
    }
    EXPECT_TRUE(activeAt(scene, "Incubator/Lamp Glow"));
    EXPECT_TRUE(activeAt(scene, "Canvas/Stop Button"));
    EXPECT_FALSE(activeAt(scene, "Canvas/Start Button"));
    // The swapped eggs must be found under their nest points again, so this checks both that they
    // moved home and that they are inactive.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(activeAt(scene, "Nest/Nest Point " + std::to_string(i) + "/Egg " + std::to_string(i)));
}

TEST_F(IncubatorRun, WhenTheDoorsOpenEverySpotHoldsAChick) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& scene = dumpAt(*dump, opened);
    EXPECT_THAT(spots(scene), ElementsAre("Chick", "Chick", "Chick", "Chick"));
    for (const char* door : {"Incubator/Left Door", "Incubator/Right Door"})
        EXPECT_TRUE(activeAt(scene, std::string(door) + "/Open"));
    EXPECT_FALSE(activeAt(scene, "Incubator/Lamp Glow"));
    EXPECT_TRUE(activeAt(scene, "Canvas/Start Button"));
    for (int i = 0; i < 4; ++i) {
        const std::string egg = "Nest/Nest Point " + std::to_string(i) + "/Egg " + std::to_string(i);
        EXPECT_FALSE(activeAt(scene, egg)) << "the eggs stay hidden at home";
    }
}

TEST_F(IncubatorRun, TheLogAndTheSoundsFollowTheRoutinesTimes) {
    ASSERT_EQ(run->status, 0) << run->err;
    std::vector<double> starting;
    for (const Json& line : dump->at("log")) {
        // Any warning or error in the whole run fails the test, not just one about hatching.
        EXPECT_EQ(line.at("level"), "info") << line.at("text");
        if (line.at("text") == "Starting Hatching")
            starting.push_back(line.at("t").get<double>());
    }
    // Fatal, since the next line reads the first entry; exactly one also shows that a single press
    // starts a single hatching.
    ASSERT_EQ(starting.size(), 1u);
    // Two seconds after the press counts: 3.5 + 2.0 = 5.5.
    EXPECT_NEAR(starting[0], started + 2.0, 0.02);
    std::vector<double> cracks;
    for (const Json& sound : dump->at("sounds"))
        if (sound.at("clip") == "sounds/egg-crack.wav")
            cracks.push_back(sound.at("t").get<double>());
    ASSERT_EQ(cracks.size(), 4u);
    // One crack a second from 6.5 on: 6.5, 7.5, 8.5 and 9.5, in the order the dump lists them.
    for (std::size_t k = 0; k < cracks.size(); ++k)
        EXPECT_NEAR(cracks[k], started + 3.0 + double(k), 0.02) << "crack " << k;
}

// The child leaves with the eggs in the spots; on the next visit they are back there behind the
// shut doors, and start hatches them.
TEST(IncubatorSecondVisit, FindsTheEggsInTheSpotsAndHatchesThemOnStart) {
    TemporaryFolder folder;
    // Both runs get this same data folder, which is how the second one finds what the first one
    // saved.
    const std::string data = (folder.path() / "data").string();
    // Saves at 3.3 with the spots full and ends at 3.35, before the script's press at 3.4, so no
    // hatching has begun in what is saved.
    const RunResult first =
        runFarmplay(folder, {"--headless", "--scene", "7.HenShedIndoor", "--seconds", "3.35", "--input",
                             henShedScript.string(), "--data-dir", data, "--save-at", "3.3"});
    ASSERT_EQ(first.status, 0) << first.err;

    // The second visit's whole input is one tap at 1.5. The dump at 1.4 comes before it and so
    // shows only what was restored.
    const Json start = Json::array({{{"t", 1.5}, {"type", "down"}, {"finger", 0}, {"x", 1275}, {"y", 495}},
                                    {{"t", 1.6}, {"type", "up"}, {"finger", 0}, {"x", 1275}, {"y", 495}}});
    const auto file = folder.path() / "dump.json";
    const RunResult second =
        runFarmplay(folder, {"--headless", "--scene", "7.HenShedIndoor", "--seconds", "10", "--input",
                             folder.write("start.json", start.dump()).string(), "--data-dir", data, "--dump",
                             file.string(), "--dump-at", "1.4"});
    ASSERT_EQ(second.status, 0) << second.err;
    const Json dump = Json::parse(contentsOf(file), nullptr, false);
    const Json& restored = dumpAt(dump, 1.4);
    EXPECT_THAT(spots(restored), ElementsAre("Egg 0", "Egg 1", "Egg 2", "Egg 3"));
    EXPECT_TRUE(activeAt(restored, "Incubator/Left Door/Closed"));
    // The dump's top level has an object list of its own beside the one taken at 1.4, so the same
    // helper reads it directly. It must show the chicks that the tap led to.
    EXPECT_THAT(spots(dump), ElementsAre("Chick", "Chick", "Chick", "Chick"));
}

} // namespace
