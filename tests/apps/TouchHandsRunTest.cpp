// The headless runner on the sandbox scene with the hands of a small child: a touch the system
// cancels, a second finger on the screen while the first carries an item, and fingers a script
// puts absurdly far away. The scene dump shows where everything ended.

#include "FarmplayRun.h"
#include "ScriptedTouches.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace testing_support;
using namespace apps_testing;

// The sandbox camera shows 10.8 units on 1080 pixels with the world origin in the middle.
Json sandboxTouch(double t, const char* type, int finger, Vec2 world) {
    return {{"t", t},
            {"type", type},
            {"finger", finger},
            {"x", 960.0 + 100.0 * world.x},
            {"y", 540.0 + 100.0 * world.y}};
}

struct SandboxRun {
    int status = -1;
    std::string out;
    Json dump;
};

SandboxRun runSandbox(const Json& script) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    const RunResult run = runFarmplay(
        folder, {"--headless", "--scene", "Sandbox", "--seconds", "3", "--input",
                 folder.write("input.json", script.dump()).string(), "--dump", dump.string(), "--data-dir",
                 (folder.path() / "data").string()});
    return {run.status, run.out, Json::parse(contentsOf(dump), nullptr, false)};
}

const Json* object(const SandboxRun& run, const std::string& path) {
    for (const Json& entry : run.dump["objects"])
        if (entry["path"] == path)
            return &entry;
    return nullptr;
}

// A top-level item let go at x above the floor, fallen onto the floor's top (y = -2.6) and drawn
// on the ground's layer again.
void expectFallenOntoTheFloorAt(const SandboxRun& run, const std::string& path, float x) {
    SCOPED_TRACE(path);
    const Json* item = object(run, path);
    ASSERT_NE(item, nullptr) << "not a top-level object";
    EXPECT_NEAR((*item)["position"][0].get<float>(), x, 1e-3f);
    EXPECT_NEAR((*item)["position"][1].get<float>(), -2.6f, 1e-3f);
    EXPECT_EQ((*item)["renderers"][0]["layer"], "Default");
}

// The milk bottle, held 1.3 above its foot, is carried until its foot is at (-3, -2) and the touch
// is cancelled there. Then the egg, held 1.04 above its foot, is taken from the shelf until its
// foot is at (-4.5, -1.5), clear of the shelf, while a second finger goes down and wanders on, before and after
// the first finger lifts.
TEST(TouchHandsRunTest, ACancelledTouchDropsItsItemAndASecondFingerTakesNothingOver) {
    Json script = Json::array();
    script.push_back(sandboxTouch(0.2, "down", 0, {-5.6f, -3.4f}));
    for (int step = 1; step <= 4; ++step)
        script.push_back(sandboxTouch(
            0.2 + 0.05 * step, "move", 0,
            {-5.6f + 0.65f * static_cast<float>(step), -3.4f + 0.675f * static_cast<float>(step)}));
    script.push_back({{"t", 0.45}, {"type", "cancel"}, {"finger", 0}});

    script.push_back(sandboxTouch(1.0, "down", 2, {-5.7f, 1.6f}));
    for (int step = 1; step <= 4; ++step)
        script.push_back(sandboxTouch(
            1.0 + 0.05 * step, "move", 2,
            {-5.7f + 0.3f * static_cast<float>(step), 1.6f - 0.515f * static_cast<float>(step)}));
    script.push_back(sandboxTouch(1.3, "down", 3, {6.0f, 3.0f}));
    script.push_back(sandboxTouch(1.35, "move", 3, {6.5f, 3.0f}));
    script.push_back(sandboxTouch(1.4, "move", 3, {7.0f, 3.0f}));
    script.push_back(sandboxTouch(1.5, "up", 2, {-4.5f, -0.46f}));
    for (int step = 1; step <= 6; ++step)
        script.push_back(
            sandboxTouch(1.5 + 0.04 * step, "move", 3,
                         {7.0f - static_cast<float>(step), 3.0f - 0.5f * static_cast<float>(step)}));
    script.push_back(sandboxTouch(2.0, "up", 3, {1.0f, 0.0f}));

    const SandboxRun run = runSandbox(script);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";
    expectFallenOntoTheFloorAt(run, "Milk Bottle", -3.0f);
    expectFallenOntoTheFloorAt(run, "Egg", -4.5f);
    const Json* camera = object(run, "Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ((*camera)["position"], Json::array({0.0, 0.0, -10.0})) << "the second finger never panned";
}

// The carrot dragged to x = 1e300 and -3e38, then the scene panned there: nothing ends anywhere
// a float cannot say.
TEST(TouchHandsRunTest, FingersFarBeyondTheScreenLeaveEverythingFinite) {
    const Json script = Json::array({
        sandboxTouch(0.2, "down", 0, {-3.2f, -3.6f}),
        touchAtPixels(0.3, "move", 1e300, 540),
        touchAtPixels(0.4, "move", -3e38, -1e300),
        touchAtPixels(0.5, "up", -3e38, -1e300),
        sandboxTouch(1.0, "down", 0, {0.0f, 4.0f}),
        touchAtPixels(1.1, "move", 1e300, 940),
        touchAtPixels(1.2, "move", -3e38, 940),
        touchAtPixels(1.3, "move", 1e300, -1e300),
        touchAtPixels(1.4, "up", 1e300, -1e300),
    });
    const SandboxRun run = runSandbox(script);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";
    for (const Json& entry : run.dump["objects"])
        for (const char* field : {"position", "localPosition", "localScale"})
            for (const Json& value : entry[field])
                EXPECT_TRUE(value.is_number() && std::isfinite(value.get<double>()))
                    << entry["path"] << " " << field << ": " << entry[field];
    const Json* camera = object(run, "Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_LE(std::abs((*camera)["position"][0].get<double>()), 2.4 + 1e-3)
        << "within the background's edges";
}

} // namespace
