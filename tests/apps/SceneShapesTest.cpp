// Every farm scene on a tablet (4:3), a common phone (16:9) and a tall phone (20:9): the camera's
// range runs the right way (one point, the background's middle, where the background is narrower
// than the view), the opening view lies within it, and a machine's controls lie on the machine as
// the scene opens and at either end of its panning.

#include "TestWorld.h"

#include "core/CameraController.h"
#include "core/MainScript.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// Each name goes to openScene as it stands. A scene listed here needs exactly one
// CameraController, and a background whose transform carries a SpriteRenderer, or the range test
// fails.
const char* const farmScenes[] = {"3.CropFieldScene", "4.FarmHouseScene", "5.CowBarnScene", "7.HenShedIndoor",
                                  "8.HenShedOutdoorScene"};

struct Shape {
    const char* name;
    int width, height;
};
const Shape shapes[] = {{"4:3", 1024, 768}, {"16:9", 1920, 1080}, {"20:9", 2400, 1080}};

// The screen gets its size before the scene opens, so whatever reads it at the start sees this
// shape. The two steps let the start and the first updates run before anything is measured. The
// caller keeps the world alive for as long as it uses references into it.
std::unique_ptr<TestWorld> sceneOnScreen(const std::string& scene, const Shape& shape) {
    auto world = std::make_unique<TestWorld>();
    world->engine().screen().width = shape.width;
    world->engine().screen().height = shape.height;
    world->engine().openScene(scene);
    world->step(2);
    return world;
}

// Throws where a test body would assert, because the fatal assertions of GoogleTest work only in
// functions that return void. The exception fails the calling test.
farm::CameraController& panningOf(TestWorld& world) {
    std::vector<farm::CameraController*> found;
    world.scene().collect(true, found);
    if (found.size() != 1)
        throw std::runtime_error("a farm scene has one panning camera, found " +
                                 std::to_string(found.size()));
    return *found.front();
}

TEST(SceneShapesTest, TheCameraRangeRunsTheRightWayAndHoldsTheOpeningView) {
    for (const char* scene : farmScenes)
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(scene) + " at " + shape.name);
            const auto world = sceneOnScreen(scene, shape);
            const farm::CameraController& camera = panningOf(*world);
            const float halfView = world->engine().mainCamera()->halfWidth();
            // MainScript::instance is shared by the whole process, so it is read only after the
            // scene under test has opened.
            const auto* background = farm::MainScript::instance->bgTransform->getComponent<SpriteRenderer>();
            ASSERT_TRUE(background);
            const float left = background->bounds().min().x, right = background->bounds().max().x;
            EXPECT_LE(camera.MinimumX(), camera.MaximumX()) << "the range is inverted";
            // With a background from -10 to 10 and a half view of 6, the range is -4 to 4. With a
            // half view of 12 the background's 20 is less than the view's 24, and the same sum
            // would give 2 to -2, an inverted range. Both ends must then be 0.
            if (right - left < 2.0f * halfView) {
                EXPECT_FLOAT_EQ(camera.MinimumX(), 0.5f * (left + right)) << "not on the background's middle";
                EXPECT_FLOAT_EQ(camera.MaximumX(), 0.5f * (left + right));
            } else {
                EXPECT_NEAR(camera.MinimumX() - halfView, left, 1e-3f) << "the left end shows the left edge";
                EXPECT_NEAR(camera.MaximumX() + halfView, right, 1e-3f);
            }
            // The position the camera holds after the two opening steps; the slack of 1e-4 on
            // either side only absorbs float rounding.
            const float x = camera.transform().worldPosition().x;
            EXPECT_GE(x, camera.MinimumX() - 1e-4f) << "the opening view shows past the left edge";
            EXPECT_LE(x, camera.MaximumX() + 1e-4f) << "the opening view shows past the right edge";
        }
}

// The machines and their controls, as the scene files name them.
const struct {
    const char* scene;
    const char* machine;
    // Paths handed to TestWorld::find. Each must lead to an object with a UiRect, while the
    // machine itself needs a SpriteRenderer.
    std::vector<const char*> controls;
} machines[] = {
    {"7.HenShedIndoor",
     "Incubator",
     {"Canvas/Day Counter", "Canvas/Day Minus", "Canvas/Day Plus", "Canvas/Temperature Counter",
      "Canvas/Temperature Minus", "Canvas/Temperature Plus", "Canvas/Start Button", "Canvas/Stop Button"}},
};

// Where a sprite is drawn on the screen.
ScreenRect onScreen(const Camera& camera, const SpriteRenderer& sprite) {
    // Two opposite corners are enough only while the camera is not turned: the projected minimum
    // then stays the minimum on the screen.
    const Bounds b = sprite.bounds();
    return {Vec2(camera.worldToScreenPoint(b.min())), Vec2(camera.worldToScreenPoint(b.max()))};
}

TEST(SceneShapesTest, AMachinesControlsLieOnTheMachineAtEveryShapeAndPan) {
    for (const auto& machine : machines)
        for (const Shape& shape : shapes) {
            const auto world = sceneOnScreen(machine.scene, shape);
            const farm::CameraController& panning = panningOf(*world);
            Transform& cameraPlace = world->engine().mainCamera()->transform();
            const GameObject* body = world->find(machine.machine);
            ASSERT_TRUE(body && body->getComponent<SpriteRenderer>()) << machine.machine;
            // The three positions are taken before the loop moves the camera, so "opening" remains
            // the place where the scene put it.
            const std::pair<const char*, float> views[] = {{"opening", cameraPlace.worldPosition().x},
                                                           {"left end", panning.MinimumX()},
                                                           {"right end", panning.MaximumX()}};
            for (const auto& [view, x] : views) {
                SCOPED_TRACE(std::string(machine.scene) + " at " + shape.name + ", " + view);
                const Vec3 place = cameraPlace.worldPosition();
                // Only x changes, so the view keeps its height and depth. No frame is stepped
                // after the move, so no script can shift the camera again, and the machine's and
                // the controls' rectangles are both read from this position.
                cameraPlace.setWorldPosition({x, place.y, place.z});
                const ScreenRect drawn =
                    onScreen(*world->engine().mainCamera(), *body->getComponent<SpriteRenderer>());
                for (const char* control : machine.controls) {
                    const GameObject* widget = world->find(control);
                    ASSERT_TRUE(widget && widget->getComponent<UiRect>()) << control;
                    const ScreenRect box = widget->getComponent<UiRect>()->rect();
                    // Touching edges count as inside. A machine drawn from x 300 to 900 holds a
                    // control from 300 to 420, but not one from 290 to 410.
                    EXPECT_TRUE(box.min.x >= drawn.min.x && box.min.y >= drawn.min.y &&
                                box.max.x <= drawn.max.x && box.max.y <= drawn.max.y)
                        << control << " lies off " << machine.machine;
                }
            }
        }
}

} // namespace
