// The hen yard outside the hen shed, headless, end to end: the grain sack tilts and pours while it
// is held and stops once it is let go; the birds and butterflies wander within the yard, behind
// everything a child can carry, and nothing of theirs takes a touch; the pen's gate keeps the
// chicks in until a child opens it and again once it is shut; and a second launch finds the hens,
// the rooster, a chick and the grain sack where the first one left them. The scripts aim in world
// units on a 20:9 screen, whose opening view shows the whole yard from the shed's door to the pen.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
        moveAlong(t, from, to, 0.25);
        touch(t + 0.35, "up", to);
    }
    // Five steps from `from` to `to` over `seconds` after `t`, the finger down.
    void moveAlong(double t, Vec2 from, Vec2 to, double seconds) {
        for (int step = 1; step <= 5; ++step)
            touch(t + seconds * step / 5.0, "move", from + (to - from) * (float(step) / 5.0f));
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

// The z angle of an object's world rotation, from -180 to 180 degrees.
float zAngle(const Json& object) {
    const float z = object.at("eulerAngles").at(2).get<float>();
    return z > 180.0f ? z - 360.0f : z;
}

const Json& grainPour(const Json& scene, const std::string& sack) {
    return fieldsOf(objectAt(scene, sack + "/Grain Pour"), "ParticleSystem");
}

// A particle effect's run-time state sits beside its fields.
const Json& effectState(const Json& scene, const std::string& sack) {
    for (const Json& component : objectAt(scene, sack + "/Grain Pour").at("components"))
        if (component.at("type") == "ParticleSystem")
            return component;
    throw std::runtime_error("no grain effect");
}

TEST(HenYardRunTest, TheGrainSackTiltsAndPoursWhileItIsHeldAndStopsOnceLetGo) {
    TemporaryFolder folder;
    YardScript script;
    const Vec2 sack{-2.2f, -3.0f}, overTheYard{0.4f, 1.0f}, feeder{0.4f, -1.6f};
    script.touch(0.5, "down", sack);
    script.moveAlong(0.5, sack, overTheYard, 1.0);
    script.moveAlong(1.5, overTheYard, feeder, 0.3);
    script.touch(1.9, "up", feeder);
    const Json dump = runYard(folder, script, 3.5, {"--dump-at", "0.7", "--dump-at", "1.3"});

    const float tiltingHalfway = zAngle(objectAt(dumpAt(dump, 0.7), "Grain Sack"));
    EXPECT_GT(tiltingHalfway, 1.0f) << "no tilt under way";
    EXPECT_LT(tiltingHalfway, 34.0f) << "the tilt takes half a second";

    const Json& held = dumpAt(dump, 1.3);
    EXPECT_EQ(held.at("touchCore").at("selectedItem"), "Grain Sack");
    EXPECT_NEAR(zAngle(objectAt(held, "Grain Sack")), 35.0f, 0.01f);
    EXPECT_TRUE(effectState(held, "Grain Sack").at("emitting").get<bool>());
    EXPECT_GT(effectState(held, "Grain Sack").at("particles").get<int>(), 0) << "no grain falls";
    EXPECT_EQ(grainPour(held, "Grain Sack").at("sortingOrder"), 1500);

    const std::string onTheFeeder = "Feeder/Point/Grain Sack";
    ASSERT_TRUE(findObject(dump, onTheFeeder)) << "the feeder did not take the sack";
    EXPECT_NEAR(zAngle(objectAt(dump, onTheFeeder)), 0.0f, 0.01f) << "the sack did not tilt back";
    EXPECT_FALSE(effectState(dump, onTheFeeder).at("emitting").get<bool>());
    EXPECT_EQ(effectState(dump, onTheFeeder).at("particles"), 0) << "the last grains have not fallen";

    std::vector<std::string> loop;
    for (const Json& sound : dump.at("sounds"))
        if (sound.at("source") == "Sound Manager/Loop Source")
            loop.push_back(sound.at("action").get<std::string>() + " " + sound.at("clip").get<std::string>() +
                           (sound.at("t").get<double>() < 1.9 ? " while held" : " once let go"));
    EXPECT_EQ(loop, (std::vector<std::string>{"play sounds/grain-pour.wav while held",
                                              "stop sounds/grain-pour.wav once let go"}));
}

TEST(HenYardRunTest, BirdsAndButterfliesWanderWithinTheYardBehindItsThingsAndTakeNoTouch) {
    TemporaryFolder folder;
    YardScript script;
    // A child's taps and drags all over the sky, where the fliers pass.
    for (int i = 0; i < 8; ++i)
        script.drag(0.6 + i, {-10.0f + 2.8f * float(i), 4.0f}, {-8.0f + 2.8f * float(i), 1.0f});
    std::vector<std::string> extra;
    std::vector<double> times;
    for (int second = 1; second <= 9; ++second) {
        times.push_back(second);
        extra.insert(extra.end(), {"--dump-at", std::to_string(second)});
    }
    const Json dump = runYard(folder, script, 10.0, extra);

    // The yard's picture is 2880 by 1080 pixels at 100 a unit, around the world's origin.
    constexpr float halfWidth = 14.4f, halfHeight = 5.4f;
    int lowestItemOrder = std::numeric_limits<int>::max();
    std::vector<std::string> fliers;
    for (const Json& object : dump.at("objects")) {
        if (findFields(object, "Interactable") || findFields(object, "CharacterManager"))
            for (const Json& renderer : object.at("renderers"))
                lowestItemOrder = std::min(lowestItemOrder, renderer.at("order").get<int>());
        if (findFields(object, "ObjectRandomFlyingScript"))
            fliers.push_back(object.at("path").get<std::string>());
    }
    ASSERT_EQ(fliers.size(), 5u) << "two birds and three butterflies";
    for (const std::string& flier : fliers) {
        SCOPED_TRACE(flier);
        int drawn = 0;
        for (const Json& part : dump.at("objects")) {
            const std::string path = part.at("path").get<std::string>();
            if (path != flier && !path.starts_with(flier + "/"))
                continue;
            for (const Json& component : part.at("components"))
                EXPECT_FALSE(component.at("type").get<std::string>().ends_with("Collider2D"))
                    << path << " has a collider a touch could find";
            for (const Json& renderer : part.at("renderers")) {
                ++drawn;
                EXPECT_LT(renderer.at("order").get<int>(), lowestItemOrder)
                    << path << " is drawn over what the child carries";
            }
        }
        EXPECT_GT(drawn, 0);
        float travelled = 0.0f;
        Vec2 last{objectAt(dumpAt(dump, 1.0), flier).at("position").at(0).get<float>(),
                  objectAt(dumpAt(dump, 1.0), flier).at("position").at(1).get<float>()};
        for (double t : times) {
            const Json& position = objectAt(dumpAt(dump, t), flier).at("position");
            const Vec2 at{position.at(0).get<float>(), position.at(1).get<float>()};
            EXPECT_TRUE(std::abs(at.x) <= halfWidth && std::abs(at.y) <= halfHeight)
                << "outside the yard at " << t << " s: " << at.x << ", " << at.y;
            EXPECT_EQ(position.at(2).get<float>(), 0.0f);
            travelled += glm::distance(at, last);
            last = at;
        }
        EXPECT_GT(travelled, 2.0f) << "it hardly moved";
    }
    EXPECT_TRUE(dump.at("touchCore").at("selectedItem").is_null());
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
