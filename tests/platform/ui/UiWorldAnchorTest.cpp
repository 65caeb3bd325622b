// Widgets placed with a world object: a machine's controls stay on the machine whatever the
// screen's shape and wherever the camera has panned, and the touches they keep follow them.

#include "TestWorld.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testing_support;

// The camera shows 10.8 units of height; the machine stands at (-2, 0.7). Its button sits 100
// reference pixels right of and 50 below the machine's middle; a screen button keeps its corner.
constexpr const char* anchoredScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5.4}]},
    {"id": "machine", "name": "Machine", "transform": {"position": [-2, 0.7]}},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Machine Button", "components": [
        {"type": "UiRect", "position": [100, -50], "size": [80, 60]},
        {"type": "UiWorldAnchor", "target": "#machine"},
        {"type": "UiButton"}]},
      {"name": "Corner Button", "components": [
        {"type": "UiRect", "anchor": [0, 1], "pivot": [0, 1], "position": [18, -18], "size": [110, 110]},
        {"type": "UiButton"}]}]}
]})";

TEST(UiWorldAnchorTest, AWidgetPlacedWithAWorldObjectStaysOnItAtEveryShapeAndPan) {
    const struct {
        const char* name;
        int width, height;
        float cameraX;
    } cases[] = {
        {"4:3", 1024, 768, 0.0f},
        {"16:9", 1920, 1080, 0.0f},
        {"20:9", 2400, 1080, 0.0f},
        {"16:9 panned right", 1920, 1080, 3.0f},
        {"4:3 panned left", 1024, 768, -2.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.engine().setUi(nullptr);
        world.engine().screen() = {c.width, c.height};
        world.openSceneText(anchoredScene);
        world.find("Main Camera")->transform().setWorldPosition({c.cameraX, 0.0f, -10.0f});
        world.step();

        // Screen pixels per world unit and per reference pixel.
        const float perUnit = float(c.height) / 10.8f, perReference = float(c.height) / 1080.0f;
        const Vec2 machine(float(c.width) / 2.0f + (-2.0f - c.cameraX) * perUnit,
                           float(c.height) / 2.0f + 0.7f * perUnit);
        const ScreenRect rect = world.find("Canvas/Machine Button")->getComponent<UiRect>()->rect();
        const Vec2 middle = 0.5f * (rect.min + rect.max);
        EXPECT_NEAR(middle.x, machine.x + 100.0f * perReference, 0.01f);
        EXPECT_NEAR(middle.y, machine.y - 50.0f * perReference, 0.01f);
        EXPECT_NEAR(rect.size().x, 80.0f * perReference, 0.01f);
        EXPECT_TRUE(world.engine().ui().widgetUnder(middle)) << "its touches come with it";

        const ScreenRect corner = world.find("Canvas/Corner Button")->getComponent<UiRect>()->rect();
        EXPECT_NEAR(corner.min.x, 18.0f * perReference, 0.01f)
            << "a widget without one keeps the screen's corner";
        EXPECT_NEAR(corner.max.y, float(c.height) - 18.0f * perReference, 0.01f);
    }
}

TEST(UiWorldAnchorTest, WithoutItsObjectTheWidgetFallsBackToItsAnchorOnTheScreen) {
    TestWorld world;
    world.engine().setUi(nullptr);
    world.openSceneText(anchoredScene);
    world.step();
    world.engine().destroyImmediate(*world.find("Machine"));
    world.step();
    const ScreenRect rect = world.find("Canvas/Machine Button")->getComponent<UiRect>()->rect();
    EXPECT_NEAR(rect.min.x, 960.0f + 100.0f - 40.0f, 0.01f) << "the middle of the screen, as its anchor says";
    EXPECT_NEAR(rect.min.y, 540.0f - 50.0f - 30.0f, 0.01f);
}

} // namespace
