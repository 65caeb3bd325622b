// The whole game in one headless run from its first scene, as a child goes through it: the title's
// play button, the selection, a location through the loading screen, its door and next button,
// the home button, the other location, the back key, and a locked location opened by a video that
// plays to the end, left by its door. Each step must land in its scene, and nothing on the way may
// log a warning or an error.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

struct Stop {
    double t;
    const char* scene;
    const char* how; // how the child got there
};

// Each time lies after the scene has settled and before the child's next press.
const Stop playthroughStops[] = {
    {1.0, "1.MainScene", "the first scene of the project"},
    {4.5, "2.SelectionScene", "the title's play button"},
    {6.5, "LoadingScene", "the crop field's picture"},
    {9.4, "3.CropFieldScene", "the loading screen"},
    {13.0, "4.FarmHouseScene", "the crop field's door"},
    {18.7, "2.SelectionScene", "the farm house's home button"},
    {20.5, "LoadingScene", "the farm house's picture"},
    {22.5, "4.FarmHouseScene", "the loading screen"},
    {24.0, "2.SelectionScene", "the back key"},
    {36.8, "2.SelectionScene", "a finished video, which opens the cow barn without leaving"},
    {40.5, "5.CowBarnScene", "the cow barn's picture, unlocked"},
    {45.0, "7.HenShedIndoor", "the cow barn's door"},
};

class FlowPlaythroughTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TemporaryFolder;
        const auto dumpFile = folder->path() / "dump.json";
        std::vector<std::string> arguments = {"--headless",
                                              "--seconds",
                                              "45",
                                              "--input",
                                              (fixtures / "flow-playthrough.json").string(),
                                              "--dump",
                                              dumpFile.string(),
                                              "--data-dir",
                                              data().string()};
        for (const Stop& stop : playthroughStops)
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(stop.t)});
        run = new RunResult(runFarmplay(*folder, arguments, {{"FARMPLAY_OFFLINE", "1"}}));
        dump = new Json(run->status == 0 ? Json::parse(contentsOf(dumpFile)) : Json::object());
    }

    static void TearDownTestSuite() {
        delete dump;
        delete run;
        delete folder;
    }

    static std::filesystem::path data() { return folder->path() / "data"; }

    static TemporaryFolder* folder;
    static RunResult* run;
    static Json* dump;
};

TemporaryFolder* FlowPlaythroughTest::folder = nullptr;
RunResult* FlowPlaythroughTest::run = nullptr;
Json* FlowPlaythroughTest::dump = nullptr;

TEST_F(FlowPlaythroughTest, EveryStepLandsInItsSceneAndNothingWarns) {
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->err, "");
    for (const Stop& stop : playthroughStops)
        EXPECT_EQ(dumpAt(*dump, stop.t).value("activeScene", ""), stop.scene)
            << "at " << stop.t << " after " << stop.how;
    for (const Json& line : dump->at("log"))
        EXPECT_EQ(line.at("level"), "info") << "at " << line.at("t") << ": " << line.at("text");
}

TEST_F(FlowPlaythroughTest, TheExitsThatSaveLeaveTheirScenesSaveFilesAndTheVideoUnlocksForGood) {
    ASSERT_EQ(run->status, 0) << run->err;
    // The crop field's door, the farm house's home button and back key, the cow barn's door.
    for (const char* saved : {"3.CropFieldScene.dat", "4.FarmHouseScene.dat", "5.CowBarnScene.dat"})
        EXPECT_TRUE(std::filesystem::is_regular_file(data() / saved)) << saved;
    EXPECT_FALSE(std::filesystem::exists(data() / "7.HenShedIndoor.dat")) << "the hen shed was never left";

    const Json& preferences = dump->at("preferences");
    ASSERT_TRUE(preferences.contains("CowBarnButton"));
    EXPECT_EQ(preferences.at("CowBarnButton").at("value"), 1);
    EXPECT_FALSE(preferences.contains("HenShedButton")) << "only the button whose video played is unlocked";

    const Json& unlocked = dumpAt(*dump, 36.8);
    const Json& barn = objectAt(unlocked, "Canvas/CowBarnButton");
    EXPECT_FALSE(findFields(barn, "RewardedVideo")) << "the offer is gone from the unlocked button";
    EXPECT_EQ(findObject(unlocked, "Canvas/CowBarnButton/Video Icon"), nullptr);
    EXPECT_TRUE(findObject(unlocked, "Canvas/HenShedButton/Video Icon")) << "the other stays locked";
}

// The title music plays on through the selection and the loading screen until a place's tune
// takes over; that tune is kept in turn through the selection until the next place's replaces it.
// Each stops before the next starts, in the same frame: never two tunes at once.
TEST_F(FlowPlaythroughTest, EachPlaceTakesOverTheMusicAndOneTunePlaysAtATime) {
    ASSERT_EQ(run->status, 0) << run->err;
    std::vector<std::string> started;
    int playing = 0;
    for (const Json& sound : dump->at("sounds")) {
        const std::string clip = sound.at("clip");
        if (!clip.ends_with("-music.wav"))
            continue;
        if (sound.at("action") == "play") {
            EXPECT_TRUE(sound.at("loop").get<bool>()) << clip;
            started.push_back(clip);
            ++playing;
        } else {
            --playing;
        }
        EXPECT_LE(playing, 1) << clip << " at " << sound.at("t");
    }
    EXPECT_EQ(started, (std::vector<std::string>{
                           "sounds/title-music.wav", "sounds/crop-field-music.wav", "sounds/farm-house-music.wav",
                           "sounds/farm-house-music.wav", "sounds/cow-barn-music.wav", "sounds/hen-shed-music.wav"}))
        << "one title visit starts its music once; each visit to a place starts that place's tune";

    const auto kept = [&](double t) { return dumpAt(*dump, t).at("flow").at("MainScene").at("BgMusic"); };
    for (double t : {4.5, 6.5})
        EXPECT_EQ(kept(t), "Title Music") << "at " << t;
    for (double t : {9.4, 13.0, 18.7, 24.0, 40.5, 45.0}) {
        EXPECT_EQ(kept(t), "Scene Music") << "at " << t;
        EXPECT_FALSE(findObject(dumpAt(*dump, t), "Title Music")) << "the title music is gone at " << t;
    }
}

} // namespace
