// The hen yard outside the hen shed, headless, end to end: the pen's gate keeps the chicks in until
// a child opens it and again once it is shut, and a second launch finds the hens, the rooster, a
// chick and the grain sack where the first one left them. The scripts aim in world units on a
// 20:9 screen, whose opening view shows the whole yard from the shed's door to the pen.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

constexpr const char* henYard = "8.HenShedOutdoorScene";

struct YardScript {
    Json events = Json::array();

    void touch(double t, const char* type, Vec2 at) {
        events.push_back({{"t", t}, {"type", type}, {"finger", 0}, {"wx", at.x}, {"wy", at.y}});
    }
    void tap(double t, Vec2 at) {
        touch(t, "down", at);
        touch(t + 0.1, "up", at);
    }
    void drag(double t, Vec2 from, Vec2 to) {
        touch(t, "down", from);
        for (int step = 1; step <= 5; ++step)
            touch(t + 0.05 * step, "move", from + (to - from) * (float(step) / 5.0f));
        touch(t + 0.35, "up", to);
    }
};

// Where the touches find the yard's things as it opens (each a little above its feet).
const Vec2 gateClosed{10.8f, -2.5f};
const Vec2 gateOpen{10.0f, -2.9f};
const Vec2 chick0{9.1f, -0.4f};
const Vec2 chick1{10.9f, -0.4f};
const Vec2 rosasRightHand{6.66f, -1.6f};

Json runYard(const TemporaryFolder& folder, const YardScript& script, double seconds,
             std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = headlessArguments(folder, henYard, std::to_string(seconds),
                                                           script.events, folder.path() / "dump.json");
    arguments.insert(arguments.end(), {"--screen", "2400x1080"});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const RunResult run = runFarmplay(folder, arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return Json::parse(contentsOf(folder.path() / "dump.json"));
}

bool draggable(const Json& scene, const std::string& path) {
    return fieldsOf(objectAt(scene, path), "Interactable").at("isAllowToDrag").get<bool>();
}

TEST(HenYardRunTest, ThePensGateKeepsTheChicksInWhileItIsShut) {
    TemporaryFolder folder;
    YardScript script;
    script.drag(0.5, chick0, rosasRightHand); // the gate is shut: the chick stays
    script.tap(1.5, gateClosed);
    script.drag(2.5, chick0, rosasRightHand);
    script.drag(3.5, chick1, {8.0f, -4.2f}); // out onto the yard
    script.tap(4.5, gateOpen);
    script.drag(5.5, {8.0f, -3.4f}, {10.9f, -0.4f}); // back over the shut pen, which takes nothing
    const Json dump =
        runYard(folder, script, 7.0, {"--dump-at", "1.2", "--dump-at", "2.2", "--dump-at", "5.2"});

    const Json& shut = dumpAt(dump, 1.2);
    EXPECT_TRUE(findObject(shut, "Chick Pen/Point 0/Chick 0")) << "a chick left the shut pen";
    for (const char* chick : {"Chick Pen/Point 0/Chick 0", "Chick Pen/Point 2/Chick 2"})
        EXPECT_FALSE(draggable(shut, chick)) << chick;
    EXPECT_FALSE(objectAt(shut, "Gate/Open").at("active").get<bool>());

    const Json& open = dumpAt(dump, 2.2);
    EXPECT_TRUE(objectAt(open, "Gate/Open").at("active").get<bool>());
    EXPECT_FALSE(objectAt(open, "Gate/Closed").at("active").get<bool>());
    EXPECT_TRUE(draggable(open, "Chick Pen/Point 0/Chick 0"));

    const Json& shutAgain = dumpAt(dump, 5.2);
    EXPECT_TRUE(findObject(shutAgain, "Rosa/RightArm_1/RightArm_3/RightHand/RightHoldingPoint/Chick 0"))
        << "the chick is not in Rosa's hand";
    EXPECT_TRUE(draggable(shutAgain, "Chick 1")) << "a chick on the yard is the child's to carry";
    EXPECT_FALSE(draggable(shutAgain, "Chick Pen/Point 2/Chick 2")) << "the chick left inside is locked in";

    EXPECT_FALSE(findObject(dump, "Chick Pen/Point 0/Chick 1") ||
                 findObject(dump, "Chick Pen/Point 1/Chick 1"))
        << "the shut pen took a chick";
    const Json& backOnTheYard = objectAt(dump, "Chick 1");
    EXPECT_LT(backOnTheYard.at("position").at(1).get<float>(), -2.0f) << "the chick is not down on the yard";
    for (const Json& line : dump.at("log"))
        EXPECT_EQ(line.at("level"), "info") << line.at("text");
}

TEST(HenYardRunTest, ASecondLaunchFindsTheYardAsTheChildLeftIt) {
    TemporaryFolder folder;
    YardScript script;
    script.drag(0.5, {3.6f, 0.3f}, {-2.6f, -1.0f});  // Rusty off the crate onto the straw
    script.drag(1.5, {-6.2f, -1.1f}, {3.6f, -0.3f}); // Hetty onto the crate
    script.drag(2.5, {-2.2f, -3.0f}, {0.4f, -1.6f}); // the grain sack onto the feeder
    script.tap(3.5, gateClosed);
    script.drag(4.2, chick0, rosasRightHand);
    script.drag(5.2, {6.0f, 0.1f}, {-8.0f, -3.4f}); // Rosa by her head, with the chick, over to the shed
    const Json first = runYard(folder, script, 7.0, {"--save-at", "6.9"});

    TemporaryFolder again;
    std::filesystem::copy(folder.path() / "data", again.path() / "data");
    const Json second = runYard(again, YardScript{}, 1.5);

    const char* const moved[] = {"Straw Bed/Point 2/Rusty", "Crate/Top/Hetty", "Feeder/Point/Grain Sack",
                                 "Rosa/RightArm_1/RightArm_3/RightHand/RightHoldingPoint/Chick 0",
                                 "Straw Bed/Point 1/Henny"};
    for (const char* path : moved) {
        SCOPED_TRACE(path);
        const Json* then = findObject(first, path);
        const Json* now = findObject(second, path);
        ASSERT_TRUE(then) << "the first run did not leave it there";
        ASSERT_TRUE(now) << "not back where it was left";
        // Where it sits on its place or in the hand; the hand itself sways with Rosa's idling.
        for (int axis = 0; axis < 2; ++axis)
            EXPECT_NEAR(now->at("localPosition").at(axis).get<float>(),
                        then->at("localPosition").at(axis).get<float>(), 1e-3f);
        EXPECT_EQ(now->at("renderers"), then->at("renderers"));
    }
    const Json& rosa = objectAt(second, "Rosa");
    EXPECT_NEAR(rosa.at("position").at(0).get<float>(),
                objectAt(first, "Rosa").at("position").at(0).get<float>(), 1e-3f);
    EXPECT_LT(rosa.at("position").at(0).get<float>(), -7.0f) << "Rosa is not by the shed";
    for (const Json& line : second.at("log"))
        EXPECT_EQ(line.at("level"), "info") << line.at("text");
}

} // namespace
