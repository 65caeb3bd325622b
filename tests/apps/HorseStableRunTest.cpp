// The horse stable, headless, end to end. A scripted child seats Tom on Star, taps her, pans,
// tries the saddle on Snow while her stall is shut, opens it and saddles her, gives hay to Snow and
// to the foal, shuts Snow's stall and tugs at the saddle, taps the exit door open and shut, pans
// back, runs the pump, opens Star's stall and brushes her; then it saves. A second launch on the
// same data folder shows that arrangement again once its second is over.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;

// The scripted touches for the first launch. The times below follow its events, so moving an event
// in that file means moving the matching constant here.
const std::filesystem::path stableScript = fixtures / "child-horse-stable.json";

// Times in the child's script.
constexpr double tomSeated = 3.05;
constexpr double starNodding = 2.45;   // a quarter of a second into Star's nod
constexpr double saddleRefused = 7.75; // the saddle let go over Snow with her stall shut
// Also serves as the state before the pump is used: the tap comes almost five seconds later, at
// 21.2, so the pump's touch count here is the one to compare with.
constexpr double snowShut = 16.35;     // Snow's stall shut, and a tug at her saddle
constexpr double pumpTapped = 21.2;
constexpr double brushHeld = 23.4; // a little before it is let go over Star
constexpr double brushLetGo = 23.55;
// Half a second before the first launch ends at 25 s. The restored scene is compared with that
// launch's closing dump, so nothing the child arranges may still change after this save.
constexpr double firstLaunchSaved = 24.5;
constexpr double beforeRestore = 0.9; // the second launch restores at 1 s

// One entry of the dump's sound log without its action, so a play and a stop of the same clip look
// alike here.
struct StableSound {
    double t;
    std::string clip;
    std::string source;
};

std::vector<StableSound> stableSounds(const Json& dump) {
    std::vector<StableSound> sounds;
    for (const Json& sound : dump.at("sounds"))
        sounds.push_back({sound.at("t").get<double>(), sound.at("clip").get<std::string>(),
                          sound.at("source").get<std::string>()});
    return sounds;
}

// Matches on clip and time alone, whatever the source or action. The window is open and 0.02 s to
// either side: for 10.95, an entry at 10.96 counts and one at 10.98 does not.
bool heardAt(const Json& dump, const std::string& clip, double t) {
    for (const StableSound& sound : stableSounds(dump))
        if (sound.clip == clip && std::abs(sound.t - t) < 0.02)
            return true;
    return false;
}

// The dump gives a sprite either as an object holding its picture under "art" or as a plain
// string; both come back as a string.
std::string spriteOf(const Json& object) {
    const Json& sprite = fieldsOf(object, "SpriteRenderer").at("sprite");
    return sprite.is_object() ? sprite.at("art").get<std::string>() : sprite.get<std::string>();
}

// A missing object is reported as a failure and then counts as not shown. EXPECT_NE does not end
// the function, so the return has to guard against null itself.
bool stableShown(const Json& scene, const std::string& path) {
    const Json* object = findObject(scene, path);
    EXPECT_NE(object, nullptr) << "no object " << path;
    return object && object->at("active").get<bool>();
}

// Whether a touch can pick it up; a character is an item too.
bool stableDraggable(const Json& scene, const std::string& path) {
    const Json& object = objectAt(scene, path);
    // Interactable is looked for first, and only an object without it is read through
    // CharacterManager. One path check therefore works for the hay and for Tom alike.
    const Json* fields = findFields(object, "Interactable");
    return (fields ? *fields : fieldsOf(object, "CharacterManager")).at("isAllowToDrag").get<bool>();
}

// Where the child left things, by the path each ends up at.
const char* const leftWhereTheyFit[] = {"Star/Seat/Point/Tom",     "Snow/Back/Point/Saddle",
                                        "Snow Manger/Point/Hay 2", "Pip/Mouth/Point/Hay 1",
                                        "Star/Coat/Point/Brush",   "Hay Rack/Point 0/Hay 0"};

// Both launches run once for the whole suite, and the tests only read the two results and dumps. A
// test that changed them would make the others depend on the order they run in.
class HorseStableRun : public ::testing::Test {
protected:
    // The launches must run in this order on one data folder, because the second one shows what
    // the first one saved there.
    static void SetUpTestSuite() {
        folder = new TemporaryFolder;
        const std::string data = (folder->path() / "data").string();
        const auto firstFile = folder->path() / "first.json";
        const auto secondFile = folder->path() / "second.json";
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              "6.HorseStableScene",
                                              "--seconds",
                                              "25",
                                              "--input",
                                              stableScript.string(),
                                              "--save-at",
                                              std::to_string(firstLaunchSaved),
                                              "--dump",
                                              firstFile.string(),
                                              "--data-dir",
                                              data};
        // Every scene a test asks for in the middle of the first launch needs its time in this
        // list. The pump's tap and the brush's release are left out because they are only compared
        // with times in the sound log.
        for (double t : {tomSeated, starNodding, saddleRefused, snowShut, brushHeld})
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(t)});
        firstRun = new RunResult(runFarmplay(*folder, arguments));
        // With exceptions turned off, text that is not valid JSON gives a discarded value instead
        // of throwing here. Each test can then fail on the launch's status and print its error
        // output.
        first = new Json(Json::parse(contentsOf(firstFile), nullptr, false));
        // No input is given, so whatever differs from the authored scene comes from the saved
        // data. Stopping at 1.5 s leaves half a second after the restore at 1 s.
        secondRun = new RunResult(runFarmplay(
            *folder, {"--headless", "--scene", "6.HorseStableScene", "--seconds", "1.5", "--dump",
                      secondFile.string(), "--dump-at", std::to_string(beforeRestore), "--data-dir", data}));
        second = new Json(Json::parse(contentsOf(secondFile), nullptr, false));
    }
    static void TearDownTestSuite() {
        delete firstRun;
        delete first;
        delete secondRun;
        delete second;
        delete folder;
    }

    static TemporaryFolder* folder;
    static RunResult* firstRun;
    static Json* first;
    static RunResult* secondRun;
    static Json* second;
};

TemporaryFolder* HorseStableRun::folder = nullptr;
RunResult* HorseStableRun::firstRun = nullptr;
Json* HorseStableRun::first = nullptr;
RunResult* HorseStableRun::secondRun = nullptr;
Json* HorseStableRun::second = nullptr;

TEST_F(HorseStableRun, AShutStallTakesNothingAndAnOpenOneTakesTheSaddle) {
    // This has to end the test rather than merely record a failure, since the lines after it read
    // a dump that a failed launch may not have written properly.
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    const Json& shut = dumpAt(*first, saddleRefused);
    EXPECT_TRUE(stableShown(shut, "Snow Stall Door/Closed"));
    const Json& fallen = objectAt(shut, "Saddle");
    EXPECT_TRUE(fallen.at("parent").is_null()) << "the saddle lies on " << fallen.at("parent");
    EXPECT_NEAR(fallen.at("position").at(1).get<float>(), -4.8f, 0.05f)
        << "it falls to the front of the floor";

    // The dump itself holds the scene at the end of the launch, while dumpAt picks one of the
    // scenes taken on the way.
    EXPECT_TRUE(stableShown(*first, "Snow Stall Door/Closed")) << "shut again at the end";
    // The path spells out the parents, so finding it proves that the saddle hangs on Snow's back
    // and not merely near it.
    EXPECT_NE(findObject(*first, "Snow/Back/Point/Saddle"), nullptr) << "taken while the stall was open";
}

TEST_F(HorseStableRun, HayTheSaddleAndTheBrushLandWhereTheyFitWithTheirSounds) {
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    for (const char* path : leftWhereTheyFit)
        EXPECT_NE(findObject(*first, path), nullptr) << "nothing at " << path;
    // A rider needs no open stall: he climbs over the door and sits.
    EXPECT_EQ(spriteOf(objectAt(dumpAt(*first, tomSeated), "Star/Seat/Point/Tom/Legs")),
              "art/characters/legs-sitting.svg");
    // Each drop's sound: the manger and the foal munch, the coat is brushed.
    EXPECT_TRUE(heardAt(*first, "sounds/munch.wav", 10.95));
    EXPECT_TRUE(heardAt(*first, "sounds/munch.wav", 12.65));
    EXPECT_TRUE(heardAt(*first, "sounds/brush.wav", brushLetGo));
    int drops = 0;
    // One pass checks that nothing above info was logged and counts the drops that were accepted.
    // The list of places has six entries but only five drops, because Hay 0 stays on its rack.
    for (const Json& line : first->at("log")) {
        EXPECT_EQ(line.at("level"), "info") << "logged: " << line.at("text");
        drops += line.at("text") == "Object is dragged inside an area" ? 1 : 0;
    }
    EXPECT_EQ(drops, 5) << "Tom, the saddle, two hay and the brush; not the saddle over the shut stall";
}

TEST_F(HorseStableRun, AShutStallHoldsWhatIsInIt) {
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    const Json& shut = dumpAt(*first, snowShut);
    EXPECT_TRUE(stableShown(shut, "Snow Stall Door/Closed"));
    ASSERT_NE(findObject(shut, "Snow/Back/Point/Saddle"), nullptr) << "the tug took the saddle off";
    EXPECT_FALSE(stableDraggable(shut, "Snow/Back/Point/Saddle"));
    EXPECT_FALSE(stableDraggable(shut, "Snow Manger/Point/Hay 2"));
    EXPECT_TRUE(stableDraggable(shut, "Pip/Mouth/Point/Hay 1")) << "the foal stands in no stall";
}

TEST_F(HorseStableRun, ATappedHorseNeighsAndNodsAndThePumpRuns) {
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    EXPECT_TRUE(heardAt(*first, "sounds/neigh.wav", 2.2));
    const float tilt =
        objectAt(dumpAt(*first, starNodding), "Star/Head").at("eulerAngles").at(2).get<float>();
    // Angles are brought into -180 to 180 first. A head turned the other way, at 350 degrees,
    // becomes -10 and fails, where the raw number would have passed.
    EXPECT_GT(std::remainder(tilt, 360.0f), 6.0f) << "the head dips further than its idle sway";

    bool running = false;
    // The source matters here as well as the clip and the time, so heardAt is not enough.
    for (const StableSound& sound : stableSounds(*first))
        running = running || (sound.clip == "sounds/water.wav" && sound.source == "Water Pump" &&
                              std::abs(sound.t - pumpTapped) < 0.02);
    EXPECT_TRUE(running);
    // Only a change since before the tap is asked for, so the check does not depend on the count
    // the pump starts with.
    EXPECT_NE(fieldsOf(objectAt(*first, "Water Pump"), "SwitcherObject").at("touchCount"),
              fieldsOf(objectAt(dumpAt(*first, snowShut), "Water Pump"), "SwitcherObject").at("touchCount"));
}

TEST_F(HorseStableRun, TheBrushTiltsAndSwishesOnlyWhileItIsHeld) {
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    const Json& held = dumpAt(*first, brushHeld);
    // A tilt of -20 degrees may be dumped as 340; taking the remainder turns it back into -20,
    // which is below the limit.
    EXPECT_LT(std::remainder(objectAt(held, "Brush").at("eulerAngles").at(2).get<float>(), 360.0f), -15.0f);
    EXPECT_NEAR(std::remainder(objectAt(*first, "Star/Coat/Point/Brush").at("eulerAngles").at(2).get<float>(),
                               360.0f),
                0.0f, 0.01f)
        << "upright again once it is let go";
    std::vector<std::string> loop;
    for (const Json& sound : first->at("sounds"))
        if (sound.at("source") == "Sound Manager/Loop Source")
            loop.push_back(sound.at("action").get<std::string>() + " " +
                           (sound.at("clip").is_null() ? "" : sound.at("clip").get<std::string>()));
    // The list must hold something before front and back are used, as both are undefined on an
    // empty vector.
    ASSERT_FALSE(loop.empty());
    EXPECT_EQ(loop.front(), "play sounds/brush.wav");
    // Only the start of the entry is compared, because a stop may come with a clip or with none. A
    // last entry that is a stop means the swishing did not go on after the release.
    EXPECT_EQ(loop.back().rfind("stop", 0), 0u) << loop.back();
}

TEST_F(HorseStableRun, TheButterflyWandersWithinTheStable) {
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    std::vector<Vec2> seen;
    // In order of time: 3.05 s, 16.35 s and the end of the launch. The cast gives all three
    // pointers the same type, without which the braced list would not compile.
    for (const Json* scene :
         {&dumpAt(*first, tomSeated), &dumpAt(*first, snowShut), static_cast<const Json*>(first)}) {
        const Json& butterfly = objectAt(*scene, "Butterfly");
        seen.emplace_back(butterfly.at("position").at(0).get<float>(),
                          butterfly.at("position").at(1).get<float>());
        EXPECT_LE(std::abs(seen.back().x), 15.0f);
        EXPECT_LE(std::abs(seen.back().y), 5.4f);
    }
    // Neighbouring moments are compared, so a butterfly that moved at first and then stayed still
    // would fail the second check.
    EXPECT_GT(glm::distance(seen[0], seen[1]), 0.1f);
    EXPECT_GT(glm::distance(seen[1], seen[2]), 0.1f);
}

TEST_F(HorseStableRun, ASecondLaunchShowsWhatTheChildLeftBehindShutStalls) {
    ASSERT_EQ(firstRun->status, 0) << firstRun->err;
    ASSERT_EQ(secondRun->status, 0) << secondRun->err;
    // Finding the saddle on its stand at 0.9 s shows that the later match with the first launch
    // comes from the restore and not from the way the scene starts.
    EXPECT_NE(findObject(dumpAt(*second, beforeRestore), "Saddle Stand/Point/Saddle"), nullptr)
        << "the scene as authored until its second is over";
    for (const char* path : leftWhereTheyFit) {
        SCOPED_TRACE(path);
        const Json* then = findObject(*first, path);
        const Json* now = findObject(*second, path);
        // Both pointers are followed below, so a missing object ends the whole test here, and the
        // scoped trace names the path.
        ASSERT_TRUE(then && now);
        for (int axis = 0; axis < 2; ++axis)
            EXPECT_NEAR(now->at("position").at(axis).get<float>(), then->at("position").at(axis).get<float>(),
                        1e-3f);
        // The renderers are compared as whole JSON values with no tolerance, so a changed drawing
        // order fails even when the object is in the right place.
        EXPECT_EQ(now->at("renderers"), then->at("renderers"));
    }
    EXPECT_EQ(spriteOf(objectAt(*second, "Star/Seat/Point/Tom/Legs")), "art/characters/legs-sitting.svg")
        << "Tom sits down again";
    // Both stalls start shut, so what is in them waits for the child to open them.
    EXPECT_FALSE(stableDraggable(*second, "Snow/Back/Point/Saddle"));
    // The child had opened this stall before brushing Star, so a brush that cannot be dragged
    // shows that the door's open state does not carry over to the next launch.
    EXPECT_FALSE(stableDraggable(*second, "Star/Coat/Point/Brush"));
    EXPECT_TRUE(stableDraggable(*second, "Hay Rack/Point 0/Hay 0"));
    EXPECT_TRUE(stableDraggable(*second, "Star/Seat/Point/Tom")) << "no stall door holds a rider";
    // The count must equal the one at the end of the first launch, so the restore may neither lose
    // the child's taps nor add one.
    EXPECT_EQ(fieldsOf(objectAt(*second, "Water Pump"), "SwitcherObject").at("touchCount"),
              fieldsOf(objectAt(*first, "Water Pump"), "SwitcherObject").at("touchCount"))
        << "the pump runs again";
    // The child panned during the first launch, so the camera has to return to where that launch
    // ended.
    EXPECT_NEAR(objectAt(*second, "Main Camera").at("position").at(0).get<float>(),
                objectAt(*first, "Main Camera").at("position").at(0).get<float>(), 1e-4f);
}

} // namespace
