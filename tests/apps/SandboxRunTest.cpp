// The headless runner on the sandbox scene: a scripted player drags the items along several
// drop paths, and the scene dumps and the log on standard output show where everything went.

#include "CaseName.h"
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using ::testing::ElementsAre;

// The sandbox camera shows 10.8 units on 1080 pixels with the world origin in the middle.
Json pixel(Vec2 world) {
    return {{"x", 960.0f + 100.0f * world.x}, {"y", 540.0f + 100.0f * world.y}};
}

struct Drag {
    const char* what;
    Vec2 from;
    Vec2 to;
};

// One drag a second from t = 0.2: press, five moves 0.05 s apart, lift.
Json inputScript(const std::vector<Drag>& drags) {
    Json events = Json::array();
    double t = 0.2;
    for (const Drag& drag : drags) {
        Json down = pixel(drag.from);
        down.update({{"t", t}, {"type", "down"}, {"finger", 0}});
        events.push_back(down);
        for (int step = 1; step <= 5; ++step) {
            Json move = pixel(drag.from + (drag.to - drag.from) * (float(step) / 5.0f));
            move.update({{"t", t + 0.05 * step}, {"type", "move"}});
            events.push_back(move);
        }
        Json up = pixel(drag.to);
        up.update({{"t", t + 0.35}, {"type", "up"}});
        events.push_back(up);
        t += 1.0;
    }
    return events;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SandboxRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new Run;
        // Items stand on their foot; each is held by its middle, so the foot is a little below the finger.
        const std::vector<Drag> drags = {
            {"milk bottle onto the shelf's free point", {-5.6f, -3.4f}, {-1.1f, 1.9f}},
            {"radio into the basket, which sends it home", {-3.4f, 1.4f}, {-0.8f, -3.0f}},
            {"egg onto the table", {-5.7f, 1.6f}, {1.2f, 0.435f}},
            {"apple into the juicer, which spins", {8.4f, -3.8f}, {5.6f, -0.2f}},
            {"carrot let go above the table", {-3.2f, -3.6f}, {2.6f, 2.8f}},
            {"radio, back home, let go above the floor", {-3.4f, 1.4f}, {-6.0f, -0.66f}},
        };
        const auto script = run_->folder.write("drags.json", inputScript(drags).dump());
        const auto dump = run_->folder.path() / "dump.json";
        // Out of order on purpose: the dumps come in time order.
        const RunResult run = runFarmplay(
            run_->folder, {"--headless", "--scene", "Sandbox", "--seconds", "7", "--input", script.string(),
                           "--dump", dump.string(), "--dump-at", "7", "--dump-at", "0.4", "--dump-at", "0",
                           "--data-dir", (run_->folder.path() / "data").string()});
        run_->status = run.status;
        run_->out = run.out;
        run_->err = run.err;
        std::ifstream dumpFile(dump);
        if (dumpFile)
            run_->dump = Json::parse(dumpFile, nullptr, false);
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(run_->status, 0) << run_->out << run_->err;
        ASSERT_TRUE(run_->dump.is_object()) << "no readable dump";
    }

    // The object at this path in the end dump or another; null when there is none.
    static const Json* object(const std::string& path, const Json& dump = run_->dump) {
        for (const Json& entry : dump["objects"])
            if (entry["path"] == path)
                return &entry;
        return nullptr;
    }

    struct Run {
        TemporaryFolder folder;
        int status = -1;
        std::string out;
        std::string err;
        Json dump;
    };
    static inline Run* run_ = nullptr;
};

struct Landing {
    const char* path;
    Json parent; // a path, or null for a top-level object
    Vec3 position;
    float scale;
    int order;
};

void PrintTo(const Landing& landing, std::ostream* out) {
    *out << landing.path;
}

class SandboxLandingTest : public SandboxRunTest, public ::testing::WithParamInterface<Landing> {};

TEST_P(SandboxLandingTest, EachItemEndsWhereItsDropPathLeadsIt) {
    const Landing& expected = GetParam();
    const Json* found = object(expected.path);
    ASSERT_NE(found, nullptr) << "no " << expected.path << " in the dump";
    const Json& item = *found;
    EXPECT_EQ(item["parent"], expected.parent);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(item["position"][axis].get<float>(), expected.position[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(item["localScale"][axis].get<float>(), expected.scale, 1e-3f) << "axis " << axis;
    }
    ASSERT_EQ(item["renderers"].size(), 1u);
    EXPECT_EQ(item["renderers"][0]["layer"], "Default");
    EXPECT_EQ(item["renderers"][0]["order"], expected.order);
}

// Heights order items as |540 - trunc(100 y)| under the 10.8-unit background, and scale them by
// 0.9 + 0.1 * clamp(y / -2.6) on the ground and the table.
INSTANTIATE_TEST_SUITE_P(Items, SandboxLandingTest,
                         ::testing::Values(Landing{.path = "Shelf/Point 2/Milk Bottle",
                                                   .parent = "Shelf/Point 2",
                                                   .position = {-1.1f, 0.56f, 0.0f},
                                                   .scale = 1.0f,
                                                   .order = 11},
                                           Landing{.path = "Radio",
                                                   .parent = nullptr,
                                                   .position = {-6.0f, -2.6f, 0.0f},
                                                   .scale = 1.0f,
                                                   .order = 800},
                                           Landing{.path = "Table/Egg",
                                                   .parent = "Table",
                                                   .position = {1.2f, -0.605f, 0.0f},
                                                   .scale = 0.92327f,
                                                   .order = 600},
                                           Landing{.path = "Juicer/Point/Apple",
                                                   .parent = "Juicer/Point",
                                                   .position = {5.6f, -1.21f, 0.0f},
                                                   .scale = 1.0f,
                                                   .order = 21},
                                           Landing{.path = "Table/Carrot",
                                                   .parent = "Table",
                                                   .position = {2.6f, -0.7f, 0.0f},
                                                   .scale = 0.92692f,
                                                   .order = 610}),
                         [](const auto& row) { return caseName(row.param.path); });

TEST_F(SandboxRunTest, TheShelfHasGivenUpTheItemsTakenFromIt) {
    for (const char* point : {"Shelf/Point 0", "Shelf/Point 1"})
        for (const Json& entry : run_->dump["objects"])
            EXPECT_NE(entry["parent"], point) << entry["path"];
    EXPECT_EQ(object("Basket/Point/Radio"), nullptr);
}

TEST_F(SandboxRunTest, TheCameraStayedPutWhileItemsWereCarried) {
    const Json* camera = object("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ((*camera)["position"], Json::array({0.0, 0.0, -10.0}));
}

TEST_F(SandboxRunTest, TheLogTellsOfEachAreaFound) {
    // The camera's start-up hides the banner first, as in every scene that pans.
    EXPECT_THAT(linesOf(run_->out),
                ElementsAre("Murrel banner hidden", "Object is dragged inside an area",
                            "Object is dragged inside an area", "Object is dragged inside an area",
                            "Object is dragged inside an area",
                            "We raycasted and get an area with points or nor.."));
}

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST_F(SandboxRunTest, TheDumpsAtTimesComeInTimeOrderWithTheKeysOfTheEndDump) {
    EXPECT_EQ(keysOf(run_->dump),
              (std::vector<std::string>{"activeScene", "at", "flow", "log", "objects", "preferences",
                                        "services", "sounds", "timeScale", "touchCore"}));
    const Json& at = run_->dump["at"];
    ASSERT_EQ(at.size(), 3u);
    std::vector<double> times;
    for (const Json& dump : at) {
        times.push_back(dump["t"].get<double>());
        EXPECT_EQ(keysOf(dump),
                  (std::vector<std::string>{"activeScene", "flow", "log", "objects", "preferences",
                                            "services", "sounds", "t", "timeScale", "touchCore"}));
    }
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.4, 7.0}));
    // The run's last moment is where the end dump is taken.
    Json last = at[2];
    last.erase("t");
    Json end = run_->dump;
    end.erase("at");
    EXPECT_EQ(last, end);
}

// At 0.4 s the finger that pressed the milk bottle at 0.2 s carries it: the item mover holds it
// and panning is blocked; at the start nothing is carried and nothing has sounded.
TEST_F(SandboxRunTest, ADumpInTheMiddleOfADragShowsTheCarriedItem) {
    const Json& start = run_->dump["at"][0];
    EXPECT_EQ(start["touchCore"],
              Json({{"maxHeightFromCenter", 5.4f}, {"selectedItem", nullptr}, {"cameraStop", false}}));
    EXPECT_EQ(start["sounds"], Json::array());
    const Json* resting = object("Milk Bottle", start);
    ASSERT_NE(resting, nullptr);
    EXPECT_EQ((*resting)["renderers"][0]["layer"], "Default");

    const Json& carrying = run_->dump["at"][1];
    EXPECT_EQ(carrying["touchCore"],
              Json({{"maxHeightFromCenter", 5.4f}, {"selectedItem", "Milk Bottle"}, {"cameraStop", true}}));
    const Json* bottle = object("Milk Bottle", carrying);
    ASSERT_NE(bottle, nullptr) << "a carried item is a top-level object";
    EXPECT_EQ((*bottle)["renderers"][0]["layer"], "Drag_Layer");
    ASSERT_EQ(carrying["sounds"].size(), 1u);
    EXPECT_EQ(carrying["sounds"][0]["clip"], "sounds/tap.wav");

    EXPECT_EQ(run_->dump["touchCore"],
              Json({{"maxHeightFromCenter", 5.4f}, {"selectedItem", nullptr}, {"cameraStop", false}}));
}

TEST_F(SandboxRunTest, EachObjectNamesItsPhysicsLayer) {
    for (const char* item : {"Shelf/Point 2/Milk Bottle", "Radio", "Table/Egg", "Juicer/Point/Apple"}) {
        const Json* found = object(item);
        ASSERT_NE(found, nullptr) << item;
        EXPECT_EQ((*found)["layer"], "InteractableObject") << item;
    }
    EXPECT_EQ((*object("Main Camera"))["layer"], "Default");
}

Json sound(double t, const char* clip, const char* source, bool oneShot, bool loop,
           const char* action = "play") {
    return {{"t", t},           {"action", action},   {"clip", clip},
            {"source", source}, {"oneShot", oneShot}, {"loop", loop}};
}

// Each drag taps at its press; a drop onto the shelf sounds its placing clip, the basket its own,
// and the juicer starts to hum on its own source when the apple goes in.
TEST_F(SandboxRunTest, TheDumpListsEverySoundWithItsTimeAndSource) {
    Json expected = Json::array();
    for (double press : {0.2, 1.2, 2.2, 3.2, 4.2, 5.2})
        expected.push_back(sound(press, "sounds/tap.wav", "Sound Manager", true, false));
    expected.insert(expected.begin() + 1, sound(0.6, "sounds/place.wav", "Sound Manager", true, false));
    expected.insert(expected.begin() + 3, sound(1.6, "sounds/chime.wav", "Sound Manager", true, false));
    expected.insert(expected.begin() + 6, sound(3.6, "sounds/machine-hum.wav", "Juicer", false, true));
    const Json& sounds = run_->dump["sounds"];
    ASSERT_EQ(sounds.size(), expected.size()) << sounds.dump(1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].dump());
        Json found = sounds[i];
        EXPECT_NEAR(found["t"].get<double>(), expected[i]["t"].get<double>(), 1e-9);
        found["t"] = expected[i]["t"];
        EXPECT_EQ(found, expected[i]);
    }
}

// Lifting the apple out of the juicer stops the machine's hum: the stop names the clip that was
// looping on the juicer's source.
TEST(SandboxSoundTest, AStopNamesTheClipItEnds) {
    TemporaryFolder folder;
    Json script = inputScript({{"apple into the juicer", {8.4f, -3.8f}, {5.6f, -0.2f}},
                               {"apple out of it onto the floor", {5.6f, -0.4f}, {3.5f, -3.0f}}});
    script.insert(script.begin(), Json{{"comment", "into the juicer and out again"}});
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay(folder, {"--headless", "--scene", "Sandbox", "--seconds", "2", "--input",
                             folder.write("juicer.json", script.dump()).string(), "--dump", dump.string(),
                             "--data-dir", (folder.path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json sounds = Json::parse(contentsOf(dump))["sounds"];
    ASSERT_EQ(sounds.size(), 4u) << sounds.dump(1);
    EXPECT_EQ(sounds[1], sound(0.6, "sounds/machine-hum.wav", "Juicer", false, true)) << sounds.dump(1);
    Json stop = sounds[3];
    EXPECT_NEAR(stop["t"].get<double>(), 1.2, 1e-9);
    stop["t"] = 1.2;
    EXPECT_EQ(stop, sound(1.2, "sounds/machine-hum.wav", "Juicer", false, true, "stop"));
}

} // namespace
