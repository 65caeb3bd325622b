/*
 * Checks the conversion between screen pixels and world points in both directions, and how the
 * engine picks its main camera. The z of a screen point is the distance in front of the camera, so
 * 10 seen from z -10 lands on world depth 0. The conversions read size, rotation and screen at
 * each call, so tests change these and ask again without stepping. The main camera is an enabled
 * one tagged "MainCamera", else the first enabled one, else null. Enabling and disabling count at
 * once, while a destroyed camera is looked for after a step.
 */
#include "Near.h"
#include "TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Size 5 at 1920x1080 shows this many world units on each side of the centre.
constexpr float halfWidthAt16by9 = 5.0f * 1920.0f / 1080.0f;

class CameraTest : public ::testing::Test {
protected:
    // Leaves orthographicSize at its default, which the expected values take to be 5. The default
    // position looks at depth 0 from 10 units away.
    Camera& addCamera(const std::string& name, Vec3 position = {0, 0, -10}) {
        GameObject& object = world.create(name);
        object.transform().setLocalPosition(position);
        return object.addComponent<Camera>();
    }

    TestWorld world;
};

// A pair that must convert both ways, so each row checks two functions.
struct ScreenPoint {
    const char* what;
    Vec3 screen;
    Vec3 world; // for a size 5 camera at (2, 1, -10)
};

TEST_F(CameraTest, ScreenPointsMapToTheViewAroundTheCamera) {
    Camera& camera = addCamera("Camera", {2, 1, -10});
    // In the quarter row 480 is halfway from the centre to the left edge, and 810 is 270 of 540
    // pixels up, giving 1 + 2.5 = 3.5. A distance of 4 from z -10 gives -6.
    const ScreenPoint points[] = {
        {"centre", {960, 540, 10}, {2, 1, 0}},
        {"bottom left", {0, 0, 10}, {2 - halfWidthAt16by9, -4, 0}},
        {"top right", {1920, 1080, 10}, {2 + halfWidthAt16by9, 6, 0}},
        {"right edge middle", {1920, 540, 0}, {2 + halfWidthAt16by9, 1, -10}},
        {"quarter", {480, 810, 4}, {2 - halfWidthAt16by9 / 2, 3.5f, -6}},
    };
    for (const ScreenPoint& point : points) {
        expectNear(camera.screenToWorldPoint(point.screen), point.world, point.what);
        expectNear(camera.worldToScreenPoint(point.world), point.screen, point.what);
    }
    EXPECT_NEAR(camera.halfWidth(), halfWidthAt16by9, tolerance);
}

// The size fixes half the height of the view, and the width follows from the screen's shape.
TEST_F(CameraTest, TheViewFollowsSizeAndScreenShape) {
    Camera& camera = addCamera("Camera");
    camera.orthographicSize = 2.5f;
    expectNear(camera.screenToWorldPoint({1920, 1080, 10}), {halfWidthAt16by9 / 2, 2.5f, 0}, "smaller size");

    // Turning the screen to portrait leaves the half height at 2.5 and narrows the half width to
    // 2.5 * 1080 / 1920, about 1.41.
    world.engine().screen() = Screen{1080, 1920};
    EXPECT_NEAR(camera.halfWidth(), 2.5f * 1080.0f / 1920.0f, tolerance);
    expectNear(camera.screenToWorldPoint({0, 0, 10}), {-2.5f * 1080.0f / 1920.0f, -2.5f, 0}, "portrait");
}

TEST_F(CameraTest, ARotatedCameraTurnsTheView) {
    Camera& camera = addCamera("Camera", {1, 1, -10});
    camera.transform().setLocalEulerAngles({0, 0, 90});
    // The screen's right edge now lies above the camera.
    expectNear(camera.screenToWorldPoint({1920, 540, 10}), {1, 1 + halfWidthAt16by9, 0}, "right edge");
    expectNear(camera.worldToScreenPoint({1, 1 + halfWidthAt16by9, 0}), {1920, 540, 10},
               "back to the screen");
}

// Uses an uneven size, position and angle, so errors that cancel out in round numbers would show.
TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Camera& camera = addCamera("Camera", {-3, 7, -10});
    camera.orthographicSize = 6.3f;
    camera.transform().setLocalEulerAngles({0, 0, 30});
    for (Vec3 screen : {Vec3(0, 0, 10), Vec3(123, 987, 3), Vec3(1919, 1, 10), Vec3(960, 540, 0)}) {
        const Vec3 back = camera.worldToScreenPoint(camera.screenToWorldPoint(screen));
        // The allowance is in pixels here. At size 6.3 a unit is about 86 pixels, which magnifies
        // small rounding errors in the world point; the depth isn't scaled and keeps the tighter
        // bound.
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, screen.z, tolerance);
    }
}

// The tagged camera stands between two others, so neither taking the first nor taking the last
// would pass.
TEST_F(CameraTest, TheMainCameraIsTheTaggedOneWhereverItComes) {
    addCamera("First");
    Camera& tagged = addCamera("Tagged");
    tagged.gameObject().setTag("MainCamera");
    addCamera("Last");
    EXPECT_EQ(world.engine().mainCamera(), &tagged);
}

// Disabling the component and switching off its object both take a camera out of the choice.
TEST_F(CameraTest, WithoutATagTheFirstEnabledCameraIsMain) {
    EXPECT_EQ(world.engine().mainCamera(), nullptr);
    Camera& first = addCamera("First");
    Camera& second = addCamera("Second");
    EXPECT_EQ(world.engine().mainCamera(), &first);

    first.setEnabled(false);
    EXPECT_EQ(world.engine().mainCamera(), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(world.engine().mainCamera(), nullptr);
}

// A tag on a disabled camera gives it no claim, and enabling it again restores its precedence over
// the earlier one.
TEST_F(CameraTest, ADisabledTaggedCameraIsNotChosen) {
    Camera& plain = addCamera("Plain");
    Camera& tagged = addCamera("Tagged");
    tagged.gameObject().setTag("MainCamera");
    tagged.setEnabled(false);
    EXPECT_EQ(world.engine().mainCamera(), &plain);

    tagged.setEnabled(true);
    EXPECT_EQ(world.engine().mainCamera(), &tagged);
}

TEST_F(CameraTest, ADestroyedCameraIsNoLongerMain) {
    Camera& doomed = addCamera("Doomed");
    doomed.gameObject().setTag("MainCamera");
    Camera& spare = addCamera("Spare");
    world.engine().destroy(doomed.gameObject());
    // The destroy is completed by this step, and the reference to the destroyed camera must not be
    // used after it.
    world.step();
    EXPECT_EQ(world.engine().mainCamera(), &spare);
}

} // namespace
