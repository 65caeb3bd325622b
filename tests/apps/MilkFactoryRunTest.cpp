// The cow barn's milk factory, headless, end to end, from the child's script of normal play: an
// empty bottle from the shelf onto the filling belt, a cow onto the stand, the filled bottle onto
// the packing station and the capped bottle back onto the belt, which refuses it. Dumps taken
// during the run show the bottle at each station.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;

const std::filesystem::path cowBarnScript =
    std::filesystem::path(__FILE__).parent_path() / "fixtures/child-cow-barn.json";

// The bottle settles on the belt's start at 1.15 s, rides from 1.65 s and is full at 6.65 s; the
// cow settles on the stand at 3.65 s; the bottle settles on the packing station at 8.15 s, is
// capped at 9.15 s and lands at 10.65 s; it is let go over the belt at 11.85 s.
constexpr double onTheBelt = 1.5;
// The pour lasts from 3.65 s to 6.65 s, so this is 0.85 s into three seconds and the bottle is
// only partly filled.
constexpr double pouring = 4.5;
// After the bottle is full at 6.65 s and before it settles on the packing station at 8.15 s.
constexpr double full = 7.0;
// Between the hop off the packing belt at 10.65 s and the drop over the filling belt at 11.85 s.
constexpr double packed = 11.0;
// Late enough for the refused bottle to come to rest, and still inside the run of 13.2 s, since a
// dump time past the end is refused.
constexpr double refused = 13.0;

// The tests share one run of the program and only read its dump, so their order does not matter. A
// new check of another moment needs its time added to the list in SetUpTestSuite as well.
class MilkFactoryRunTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The dump is parsed into memory here, so no
    // test needs the temporary folder after this function returns.
    static void SetUpTestSuite() {
        TemporaryFolder folder;
        const auto dumpFile = folder.path() / "dump.json";
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              "5.CowBarnScene",
                                              "--seconds",
                                              "13.2",
                                              "--input",
                                              cowBarnScript.string(),
                                              "--dump",
                                              dumpFile.string(),
                                              "--data-dir",
                                              (folder.path() / "data").string()};
        // std::to_string writes six decimals, 1.5 as "1.500000", which is as fine as the tolerance
        // at() uses to find the dump again.
        for (double t : {onTheBelt, pouring, full, packed, refused})
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(t)});
        const RunResult run = runFarmplay(folder, arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        dump = new Json(Json::parse(contentsOf(dumpFile)));
    }
    static void TearDownTestSuite() {
        delete dump;
        dump = nullptr;
    }

    // Finds the dump taken at one of the times above; times are compared with a tolerance because
    // they have gone through text. The reference points into the shared dump and is valid until
    // the suite is torn down. A missing time throws, which fails the test with the time in the
    // message.
    static const Json& at(double t) {
        for (const Json& scene : dump->at("at"))
            if (std::abs(scene.at("t").get<double>() - t) < 1e-6)
                return scene;
        throw std::runtime_error("no dump at " + std::to_string(t));
    }
    // The path holds the names of all parents, so a lookup also checks where an object hangs: the
    // same bottle is found under "Filling Belt", then "Packing Station", then at the root, and
    // looking in the wrong place throws.
    static const Json& object(const Json& scene, const std::string& path) {
        for (const Json& entry : scene.at("objects"))
            if (entry.at("path") == path)
                return entry;
        throw std::runtime_error("no object " + path);
    }
    // Takes the first component of that type on the object.
    static const Json& component(const Json& entry, const std::string& type) {
        for (const Json& found : entry.at("components"))
            if (found.at("type") == type)
                return found;
        throw std::runtime_error(entry.at("path").get<std::string>() + " has no " + type);
    }
    // Axis 0 is x and 1 is y; the key picks the position, the local position or the scale.
    static float coordinate(const Json& entry, const char* key, int axis) {
        return entry.at(key).at(axis).get<float>();
    }
    static bool draggable(const Json& scene, const std::string& path) {
        return component(object(scene, path), "Interactable").at("fields").at("isAllowToDrag").get<bool>();
    }

    static Json* dump;
};

Json* MilkFactoryRunTest::dump = nullptr;

TEST_F(MilkFactoryRunTest, TheBottleIsCarriedToTheFillerAndFilledWhileTheCowRaisesTheMilk) {
    const Json& belt = at(onTheBelt);
    EXPECT_EQ(object(belt, "Filling Belt/Bottle 0").at("parent"), "Filling Belt");
    EXPECT_FLOAT_EQ(coordinate(object(belt, "Filling Belt/Bottle 0"), "localPosition", 0), 0.0f);
    EXPECT_FALSE(draggable(belt, "Filling Belt/Bottle 0"));

    const Json& pour = at(pouring);
    EXPECT_FLOAT_EQ(coordinate(object(pour, "Filling Belt/Bottle 0"), "localPosition", 0), 2.37f);
    EXPECT_TRUE(component(object(pour, "Filler/Milk Pour"), "ParticleSystem").at("emitting").get<bool>());
    const float milk = coordinate(object(pour, "Filling Belt/Bottle 0/MilkLayer"), "localScale", 1);
    EXPECT_GT(milk, 0.0f);
    EXPECT_LT(milk, 1.0f);
    EXPECT_FALSE(draggable(pour, "Filling Belt/Bottle 0"));
    EXPECT_EQ(object(pour, "Cow Stand/Spot/Daisy").at("parent"), "Cow Stand/Spot");

    const Json& fullDump = at(full);
    EXPECT_FLOAT_EQ(coordinate(object(fullDump, "Filling Belt/Bottle 0/MilkLayer"), "localScale", 1), 1.0f);
    EXPECT_TRUE(draggable(fullDump, "Filling Belt/Bottle 0"));
    EXPECT_FALSE(object(fullDump, "Filling Belt/Bottle 0/Cap").at("active").get<bool>());
    EXPECT_FLOAT_EQ(coordinate(object(fullDump, "Milk Machine/Milk"), "localScale", 1), 0.25f);
    EXPECT_NEAR(coordinate(object(fullDump, "Milk Drum/Milk Surface"), "localPosition", 1), 0.16075f, 1e-5f);
}

TEST_F(MilkFactoryRunTest, ThePackedBottleHasItsCapAndHasHoppedOffTheBelt) {
    const Json& done = at(packed);
    const Json& bottle = object(done, "Packing Station/Bottle 0");
    EXPECT_NEAR(coordinate(bottle, "localPosition", 0), 2.128f, 1e-4f);
    EXPECT_NEAR(coordinate(bottle, "localPosition", 1), -0.759f, 1e-4f);
    EXPECT_TRUE(object(done, "Packing Station/Bottle 0/Cap").at("active").get<bool>());
    EXPECT_FALSE(
        component(object(done, "Packing Station/Packing Belt"), "Animator").at("enabled").get<bool>());
    // On the floor beside the station, well inside the picture (1920 x 1080, 9.6 units either side
    // of the camera) rather than at its edge.
    const float halfWidth = component(bottle, "BoxCollider2D").at("fields").at("size").at(0).get<float>() / 2;
    const float viewRight = coordinate(object(done, "Main Camera"), "position", 0) + 9.6f;
    EXPECT_LT(coordinate(bottle, "position", 0) + halfWidth, viewRight - 0.4f);
    EXPECT_LT(coordinate(bottle, "position", 1), -1.6f) << "on the floor";
}

TEST_F(MilkFactoryRunTest, TheFullCappedBottleIsRefusedByTheBeltAndStandsOnTheFloor) {
    const Json& end = at(refused);
    const Json& bottle = object(end, "Bottle 0");
    EXPECT_TRUE(bottle.at("parent").is_null());
    EXPECT_NEAR(coordinate(bottle, "position", 0), 1.4f, 1e-4f) << "where the belt's start is";
    EXPECT_NEAR(coordinate(bottle, "position", 1), -1.6f, 1e-4f) << "the floor's top, before the belt's feet";
    const int beltOrder = object(end, "Filling Belt").at("renderers").at(0).at("order").get<int>();
    EXPECT_GT(bottle.at("renderers").at(0).at("order").get<int>(), beltOrder) << "drawn in front of the belt";
    EXPECT_FLOAT_EQ(coordinate(object(end, "Bottle 0/MilkLayer"), "localScale", 1), 1.0f);
    EXPECT_TRUE(object(end, "Bottle 0/Cap").at("active").get<bool>());
}

TEST_F(MilkFactoryRunTest, TheStationsSoundsCameInTurnAndTheRefusalStartedNoBelt) {
    std::vector<std::string> heard;
    for (const Json& sound : dump->at("sounds")) {
        const std::string clip = sound.at("clip");
        // The items' (a cow moos when picked up), the barn door's and the barn's tune are not the
        // stations'.
        const bool stations = clip != "sounds/tap.wav" && clip != "sounds/place.wav" &&
                              clip != "sounds/moo.wav" && clip != "sounds/door-open.wav" &&
                              clip != "sounds/door-shut.wav" && clip != "sounds/cow-barn-music.wav";
        if (stations)
            heard.push_back(sound.at("action").get<std::string>() + " " + clip);
    }
    EXPECT_EQ(heard,
              (std::vector<std::string>{"play sounds/conveyor-belt.wav", "stop sounds/conveyor-belt.wav",
                                        "play sounds/milk-pour.wav", "play sounds/packing-magic.wav"}));
    const auto when = [&](const std::string& clip) {
        for (const Json& sound : dump->at("sounds"))
            if (sound.at("clip") == clip)
                return sound.at("t").get<double>();
        return -1.0;
    };
    EXPECT_NEAR(when("sounds/milk-pour.wav") - when("sounds/conveyor-belt.wav"), 2.0, 1e-6);
}

TEST_F(MilkFactoryRunTest, EachOfTheChildsFourDropsReachedItsStation) {
    std::vector<std::string> lines;
    for (const Json& line : dump->at("log")) {
        EXPECT_EQ(line.at("level"), "info") << line.at("text");
        lines.push_back(line.at("text"));
    }
    // The last of the four is the capped bottle over the filling belt; the refusal does not take
    // its line away.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Object is dragged inside an area"), 4);
}

// A second empty bottle put on the belt while the full one waits under the filler: it stands still
// on the belt's start, free to be taken, with one placing sound, and rides once the full one is
// taken off at 9.5 s.
TEST(MilkFactorySecondBottleRunTest, TheSecondBottleWaitsQuietlyAndRidesWhenTheBeltIsClear) {
    TemporaryFolder folder;
    const auto dumpFile = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", "5.CowBarnScene", "--seconds", "16", "--input",
                             (fixtures / "cow-barn-second-bottle.json").string(), "--dump", dumpFile.string(),
                             "--dump-at", "9.0", "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(contentsOf(dumpFile));

    const Json& waiting = objectAt(dumpAt(dump, 9.0), "Filling Belt/Start/Bottle 1");
    EXPECT_EQ(waiting.at("localPosition"), Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ(fieldsOf(waiting, "Interactable").at("isAllowToDrag"), true);
    EXPECT_TRUE(findObject(dumpAt(dump, 9.0), "Filling Belt/Bottle 0"));
    std::vector<std::string> placedWhileWaiting;
    for (const Json& sound : dump.at("sounds"))
        if (sound.at("t").get<double>() > 7.3 && sound.at("t").get<double>() < 9.5)
            placedWhileWaiting.push_back(sound.at("clip"));
    EXPECT_EQ(placedWhileWaiting, std::vector<std::string>{"sounds/place.wav"});

    const Json& riding = objectAt(dump, "Filling Belt/Bottle 1");
    EXPECT_NEAR(riding.at("localPosition").at(0).get<float>(), 2.37f, 1e-4f);
    EXPECT_FLOAT_EQ(objectAt(dump, "Filling Belt/Bottle 1/MilkLayer").at("localScale").at(1).get<float>(),
                    1.0f);
}

// A bottle held by its neck and let go with the finger on the belt's body, low under the belt's
// top: it goes onto the belt, not into the crate below.
TEST(MilkFactoryBeltDropRunTest, ABottleLetGoWithTheFingerOnTheBeltRidesTheBelt) {
    TemporaryFolder folder;
    const auto dumpFile = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", "5.CowBarnScene", "--seconds", "2", "--input",
                             (fixtures / "cow-barn-bottle-by-its-neck.json").string(), "--dump",
                             dumpFile.string(), "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(contentsOf(dumpFile));
    const Json& bottle = objectAt(dump, "Filling Belt/Bottle 1");
    EXPECT_FLOAT_EQ(bottle.at("position").at(1).get<float>(), -0.2f) << "on the belt's line";
    EXPECT_GT(bottle.at("renderers").at(0).at("order").get<int>(),
              objectAt(dump, "Filling Belt").at("renderers").at(0).at("order").get<int>());
    EXPECT_FALSE(findObject(dump, "Bottle Crate/Point 0/Bottle 1"));
}

// A second run on the same data folder brings back where the child left the cows and bottles, but
// not the milk: the machine, the drum and every bottle start as the scene file has them.
TEST(MilkFactorySaveRunTest, TheBarnComesBackWithItsArrangementButWithoutItsMilk) {
    // Both runs use the data folder in here, so it has to live until the second one has ended.
    TemporaryFolder folder;
    const std::string data = (folder.path() / "data").string();
    const std::string firstDump = (folder.path() / "first.json").string();
    const std::string secondDump = (folder.path() / "second.json").string();
    // Saves at 14.2 s and dumps at the end, 14.5 s. The dump can stand for what was saved only
    // because nothing moves in between.
    const RunResult first = runFarmplay(folder, {"--headless", "--scene", "5.CowBarnScene", "--seconds",
                                                 "14.5", "--input", cowBarnScript.string(), "--save-at",
                                                 "14.2", "--dump", firstDump, "--data-dir", data});
    ASSERT_EQ(first.status, 0) << first.err;
    // No input this time: an item that is not where the scene file puts it can only have come from
    // the saved data.
    const RunResult second = runFarmplay(folder, {"--headless", "--scene", "5.CowBarnScene", "--seconds",
                                                  "1.5", "--dump", secondDump, "--data-dir", data});
    ASSERT_EQ(second.status, 0) << second.err;
    const Json saved = Json::parse(contentsOf(firstDump));
    const Json restored = Json::parse(contentsOf(secondDump));
    // Returns null instead of throwing, so that the checks below can say which item is missing
    // from which run.
    const auto find = [](const Json& scene, const std::string& path) -> const Json* {
        for (const Json& entry : scene.at("objects"))
            if (entry.at("path") == path)
                return &entry;
        return nullptr;
    };

    // The paths include the parents, so finding Daisy also proves that she is back on the stand.
    for (const char* item : {"Cow Stand/Spot/Daisy", "Bella", "Bottle 0", "Bottle Shelf/Point 1/Bottle 1",
                             "Bottle Shelf/Point 2/Bottle 2"}) {
        SCOPED_TRACE(item);
        const Json* then = find(saved, item);
        const Json* now = find(restored, item);
        ASSERT_TRUE(then);
        ASSERT_TRUE(now) << "not where it was saved";
        for (int axis : {0, 1})
            EXPECT_NEAR(now->at("localPosition").at(axis).get<float>(),
                        then->at("localPosition").at(axis).get<float>(), 1e-4f);
    }
    // Shows that the cap was on before the save; without that, its absence after the second start
    // would prove nothing.
    ASSERT_TRUE(find(saved, "Bottle 0/Cap")->at("active").get<bool>());
    EXPECT_FALSE(find(restored, "Bottle 0/Cap")->at("active").get<bool>());
    EXPECT_FLOAT_EQ(find(restored, "Bottle 0/MilkLayer")->at("localScale").at(1).get<float>(), 0.0f);
    // This bottle is full in the scene file, so it comes back full: the milk is reset to the
    // file's state, not to empty.
    EXPECT_FLOAT_EQ(
        find(restored, "Bottle Shelf/Point 2/Bottle 2/MilkLayer")->at("localScale").at(1).get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(find(restored, "Milk Machine/Milk")->at("localScale").at(1).get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(find(restored, "Milk Drum/Milk Surface")->at("localPosition").at(1).get<float>(), 0.087f);
    EXPECT_NEAR(find(restored, "Main Camera")->at("position").at(0).get<float>(), -2.4f, 1e-4f);
}

} // namespace
