/*
 * Drives a panning camera through simulated touches and mouse drags and checks where it ends up
 * over a background of known width. Most tests go through one fixture: it builds a scene from
 * JSON, feeds pointer events to the input, steps the world by a chosen frame time and counts the
 * physics steps each frame ran. An event is sent first and read by a frame stepped after it, so
 * that order matters in the tests below. Camera x shows how far a pan went, while camera z tells
 * whether a pan step ran at all. The last tests cover start-up calls and incomplete scenes.
 */
#include "CoreTestAccess.h"
#include "TestWorld.h"

#include "core/CameraController.h"
#include "core/MainScript.h"
#include "platform/content/Json.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using farm::CameraController;

constexpr float panTolerance = 1e-3f;

// Counts the physics steps, so a test can tell the frames that ran none.
class PhysicsStepCounter final : public Component {
public:
    int steps = 0;

protected:
    void fixedUpdate() override { ++steps; }
};

enum class PanInput { Touch, Mouse };

struct PanSetup {
    // The middle of the background, not its left edge: 30 units wide at 4 covers -11 to 19.
    float backgroundX = 0.0f;
    float backgroundWidth = 30.0f; // the panorama is 30 units wide as drawn
    // Half the height of the view in world units. With 5, the view is 10 high and, at 16:9, 17.78
    // wide.
    float orthographicSize = 5.0f;
    int screenWidth = 1920;
    int screenHeight = 1080;
    PanInput mode = PanInput::Touch;
    float dt = 0.02f; // one physics step per frame unless a test asks otherwise
};

// A panning camera over the panorama, scaled to the width asked for. The camera starts at
// (0, 1, -3), so a pan step shows in its z.
Json panScene(const PanSetup& setup) {
    // The order matters to openingCamera, which reaches the controller as component 1 of object 0.
    // Width is set by horizontal scale alone: 60 units gives scale 2, 10 units gives a third, and
    // the height stays as drawn. The dispatcher finds the background by its id "bg".
    return {{"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"transform", {{"position", {0, 1, -3}}}},
               {"components",
                {{{"type", "Camera"}, {"orthographicSize", setup.orthographicSize}},
                 {{"type", "CameraController"}}}}},
              {{"id", "bg"},
               {"name", "Background"},
               {"transform",
                {{"position", {setup.backgroundX, 0, 0}}, {"scale", {setup.backgroundWidth / 30.0f, 1}}}},
               {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/example/farm-panorama.svg"}}}}},
              {{"name", "Dispatcher"}, {"components", {{{"type", "MainScript"}, {"bgTransform", "#bg"}}}}}}}};
}

// The scene above with one pointer, at the screen's middle height. On 1920 x 1080 with
// orthographic size 5, 108 pixels are one world unit.
class PanWorld {
public:
    // 1080 pixels show 2 * 5 = 10 units, which gives 108 pixels for each. It holds only for a
    // screen 1080 high with size 5, so the cases that change the size must not convert with it.
    static constexpr float pixelsPerUnit = 108.0f;

    explicit PanWorld(const PanSetup& setup = {}) : setup_(setup) {
        // The screen size is set before the scene opens, so that whatever the components work out
        // from it starts from the size the test asked for.
        world.engine().screen() = {setup.screenWidth, setup.screenHeight};
        world.openSceneText(panScene(setup).dump());
        if (setup.mode == PanInput::Mouse) {
            // Input mode is switched on each component separately, so the controller and the
            // dispatcher must both be told, or the two would read different pointers. It happens
            // before the first step.
            farm::TestAccess::useMouse(*world.find("Main Camera")->getComponent<CameraController>());
            farm::TestAccess::useMouse(*world.find("Dispatcher")->getComponent<farm::MainScript>());
        }
        // Added after the scene is opened, as an object of its own. The world owns the component;
        // the pointer kept here is only good as long as the world is.
        counter_ = &world.create("Step counter").addComponent<PhysicsStepCounter>();
    }

    // Steps one frame and tells how many physics steps it ran.
    int frame() {
        const int before = counter_->steps;
        // Zero is a normal result: at 120 fps a frame adds 8.3 ms, less than half of a 20 ms
        // physics step. At 10 fps the same call reports several.
        world.step(1, setup_.dt);
        return counter_->steps - before;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
    void untilPhysicsStep() {
        // Steps at least one frame, even if the previous one already ran a physics step, and stops
        // right after the frame that did. The limit of 100 keeps a world that never runs a physics
        // step from hanging the test.
        for (int i = 0; i < 100 && frame() == 0; ++i) {
        }
    }

    // Sends the event without stepping, so the caller decides which frame reads it. The finger
    // number is ignored in mouse mode.
    void down(float x, int finger = 0) {
        if (setup_.mode == PanInput::Mouse)
            world.input().mouseDown({x, y()});
        else
            world.input().touchDown(finger, {x, y()});
    }
    void move(float x, int finger = 0) {
        if (setup_.mode == PanInput::Mouse)
            world.input().mouseMove({x, y()});
        else
            world.input().touchMove(finger, {x, y()});
    }
    void up(float x, int finger = 0) {
        if (setup_.mode == PanInput::Mouse)
            world.input().mouseUp({x, y()});
        else
            world.input().touchUp(finger, {x, y()});
    }
    // Event and frame together. With the default frame time that is also one physics step, so
    // press, moveTo and lift are each seen by a step before the next event arrives. At shorter
    // frame times a test has to step further by itself.
    void press(float x, int finger = 0) {
        down(x, finger);
        frame();
    }
    void moveTo(float x, int finger = 0) {
        move(x, finger);
        frame();
    }
    void lift(float x, int finger = 0) {
        up(x, finger);
        frame();
    }

    Vec3 camera() { return world.find("Main Camera")->transform().worldPosition(); }
    // Half of the screen width the setup asked for: 960 on the usual screen, 540 on the square
    // one.
    float centre() const { return static_cast<float>(setup_.screenWidth) / 2.0f; }

    TestWorld world;

private:
    float y() const { return static_cast<float>(setup_.screenHeight) / 2.0f; }

    PanSetup setup_;
    PhysicsStepCounter* counter_ = nullptr;
};

// After a pan step the camera keeps its height and sits at depth -10.
void expectCameraAt(PanWorld& pan, float x, const char* why = "") {
    // Depth and height are compared as well as x, so a camera that reached the right x by some way
    // other than a pan step fails here.
    const Vec3 camera = pan.camera();
    EXPECT_NEAR(camera.x, x, panTolerance) << why;
    EXPECT_FLOAT_EQ(camera.y, 1.0f) << why;
    EXPECT_FLOAT_EQ(camera.z, -10.0f) << why;
}

// Usable only before the first pan step in a world, since a pan step moves the depth from -3 to
// -10 even where x stays at 0.
void expectCameraUnmoved(PanWorld& pan) {
    const Vec3 camera = pan.camera();
    EXPECT_FLOAT_EQ(camera.x, 0.0f);
    EXPECT_FLOAT_EQ(camera.z, -3.0f) << "no pan step ran";
}

TEST(CameraControllerTest, CameraStaysWithinTheBackgroundsEdges) {
    struct Case {
        const char* name;
        PanSetup setup;
        float minimum, maximum;
    };
    // Each bound is the background's edge moved inward by half the view's width. For the first
    // case half the view is 5 * 1920 / 1080 = 8.889, so the camera may go 15 - 8.889 = 6.111
    // either way. The square screen halves to 5 and leaves 10; size 2.5 halves to 4.444 and leaves
    // 10.556; a background at 4 shifts both bounds by 4.
    const Case cases[] = {
        {.name = "30 units wide at 0, size 5, 1920 x 1080",
         .setup = {},
         .minimum = -6.1111f,
         .maximum = 6.1111f},
        {.name = "the same background at x = 4",
         .setup = {.backgroundX = 4.0f},
         .minimum = -2.1111f,
         .maximum = 10.1111f},
        {.name = "a square screen",
         .setup = {.screenWidth = 1080, .screenHeight = 1080},
         .minimum = -10.0f,
         .maximum = 10.0f},
        {.name = "orthographic size 2.5",
         .setup = {.orthographicSize = 2.5f},
         .minimum = -10.5556f,
         .maximum = 10.5556f},
        {.name = "60 units wide",
         .setup = {.backgroundWidth = 60.0f},
         .minimum = -21.1111f,
         .maximum = 21.1111f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanWorld pan(c.setup);
        pan.press(pan.centre());
        // Dragging right pulls the picture right and so sends the camera left, to the minimum.
        // 5000 pixels are 46.3 units at size 5 and 23.1 at size 2.5, beyond the bound in each
        // case.
        pan.moveTo(pan.centre() + 5000.0f);
        expectCameraAt(pan, c.minimum);
        pan.moveTo(pan.centre() - 5000.0f);
        expectCameraAt(pan, c.maximum);
    }
}

TEST(CameraControllerTest, PictureFollowsTheFinger) {
    for (PanInput mode : {PanInput::Touch, PanInput::Mouse}) {
        SCOPED_TRACE(mode == PanInput::Touch ? "touch" : "mouse");
        PanWorld pan({.mode = mode});
        pan.press(960);
        // The finger goes 216 pixels left, which is 2 units, and the camera goes 2 units right.
        // The next move ends 108 pixels right of the press, and the camera is at -1, not 3 units
        // from its last place by a separate sum.
        pan.moveTo(960 - 2 * PanWorld::pixelsPerUnit);
        expectCameraAt(pan, 2.0f);
        pan.moveTo(960 + 1 * PanWorld::pixelsPerUnit);
        expectCameraAt(pan, -1.0f);
        // 3000 pixels would be 27.8 units; the camera stops at the bound of 6.111.
        pan.moveTo(960 - 3000);
        expectCameraAt(pan, 6.1111f);
        // Measured from where the pan began, so coming back from the edge is not delayed.
        pan.moveTo(960 - 2 * PanWorld::pixelsPerUnit);
        expectCameraAt(pan, 2.0f);
        pan.lift(960 - 2 * PanWorld::pixelsPerUnit);
        // Counted from the old press, x = 500 would be 4.26 units and well inside the bounds, so a
        // pan that outlived the lift would show.
        pan.moveTo(500);
        pan.frames(2);
        expectCameraAt(pan, 2.0f, "the pan ended with the lift");
    }
}

TEST(CameraControllerTest, BackgroundNarrowerThanTheViewKeepsTheCameraOnItsMiddle) {
    // 10 units wide under a view 17.8 wide: the edges' bounds 3.889 and -3.889 cross, and either
    // alone would show a blank band on one side. The camera opens on the middle and stays there.
    for (const float backgroundX : {0.0f, 4.0f}) {
        // For the background at 4 the crossed bounds are 7.889 and 0.111, whose middle is again 4.
        // This case tells the middle of the background from the world's origin, which the case at
        // 0 cannot.
        SCOPED_TRACE("the background at x = " + std::to_string(backgroundX));
        PanWorld pan({.backgroundX = backgroundX, .backgroundWidth = 10.0f});
        // One frame with no pointer at all: the camera must already be centred before anyone
        // drags.
        pan.frame();
        EXPECT_NEAR(pan.camera().x, backgroundX, panTolerance) << "the opening view";
        pan.press(960);
        pan.moveTo(960 + 1 * PanWorld::pixelsPerUnit);
        expectCameraAt(pan, backgroundX, "a drag to the right");
        pan.moveTo(960 - 5 * PanWorld::pixelsPerUnit);
        expectCameraAt(pan, backgroundX, "a drag to the left");
    }
}

// The panorama scene with these objects listed for the opening view, each 2 units wide unless
// given, at height 0.
struct ShownWhole {
    float x;
    float width = 2.0f;
};

// Builds the panorama scene, lists the objects by "#id" on the controller and reports the camera
// after a single step with no input, so what it returns comes from start-up and not from a pan.
// The world is local; the position is returned by value and outlives it.
Vec3 openingCamera(const std::vector<ShownWhole>& objects) {
    Json scene = panScene({});
    Json& controller = scene["objects"][0]["components"][1];
    controller["arrayOfObjectsShownWhole"] = Json::array();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string id = "whole-" + std::to_string(i);
        controller["arrayOfObjectsShownWhole"].push_back("#" + id);
        // The listed objects reuse the 30 unit wide panorama sprite, so a width of 2 becomes a
        // horizontal scale of 2 / 30.
        scene["objects"].push_back(
            {{"id", id},
             {"name", id},
             {"transform", {{"position", {objects[i].x, 0, 0}}, {"scale", {objects[i].width / 30.0f, 0.1f}}}},
             {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/example/farm-panorama.svg"}}}}});
    }
    TestWorld world;
    world.engine().screen() = {1920, 1080};
    world.openSceneText(scene.dump());
    world.step(1);
    return world.find("Main Camera")->transform().worldPosition();
}

TEST(CameraControllerTest, TheOpeningViewShowsListedObjectsWholeWhereItWouldCutThem) {
    // The view is 17.78 wide, from -8.889 to 8.889 with the camera at 0; it may go 6.111 either way.
    const struct {
        const char* name;
        std::vector<ShownWhole> objects;
        float cameraX;
    } cases[] = {
        {"none listed", {}, 0.0f},
        {"cut by the left edge: the view's edge moves to its left side", {{-9.0f}}, -1.1111f},
        {"cut by the right edge", {{9.0f}}, 1.1111f},
        {"wholly in the view", {{7.5f}}, 0.0f},
        {"wholly out of the view: a pan finds it", {{-11.0f}}, 0.0f},
        {"wider than the view: cut whatever it does", {{-9.0f, 20.0f}}, 0.0f},
        {"the view moved no farther than the background's edge", {{-12.0f, 8.0f}}, -6.1111f},
        {"the later one has the last word", {{-9.0f}, {7.0f}}, -0.8889f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 camera = openingCamera(c.objects);
        EXPECT_NEAR(camera.x, c.cameraX, panTolerance);
        EXPECT_FLOAT_EQ(camera.y, 1.0f);
        EXPECT_FLOAT_EQ(camera.z, -3.0f) << "the opening view keeps the depth of the scene file";
    }
}

TEST(CameraControllerTest, PanCannotBeginOnTheUiWithASelectionOrWhileStopped) {
    enum class Blocker { Widget, Selection, Stop };
    struct Case {
        const char* name;
        PanInput mode;
        Blocker blocker;
    };
    const Case cases[] = {
        {"touch on a widget", PanInput::Touch, Blocker::Widget},
        {"touch with a selection", PanInput::Touch, Blocker::Selection},
        {"touch while stopped", PanInput::Touch, Blocker::Stop},
        {"mouse on a widget", PanInput::Mouse, Blocker::Widget},
        {"mouse with a selection", PanInput::Mouse, Blocker::Selection},
        {"mouse while stopped", PanInput::Mouse, Blocker::Stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanWorld pan({.mode = c.mode});
        pan.world.ui().widgets.push_back({{0, 0}, {200, 1080}});
        pan.world.ui().selection = c.blocker == Blocker::Selection;
        // The flag is static and outlives the world of one case, so it is assigned in every case
        // and cleared below before the next begins.
        CameraController::stop = c.blocker == Blocker::Stop;

        pan.press(100);
        pan.moveTo(300);
        expectCameraUnmoved(pan);
        // Clearing the block later does not turn the press into a pan.
        pan.world.ui().selection = false;
        CameraController::stop = false;
        // The pointer is still down from the blocked press. Only a new press, made after the block
        // is gone, may begin a pan.
        pan.moveTo(500);
        pan.frame();
        expectCameraUnmoved(pan);
        pan.lift(500);

        pan.press(960);
        // The widget ends at x = 200, so the press at 960 is clear of it. One unit of drag gives
        // 1.0 because the blocked press left the camera at 0.
        pan.moveTo(960 - PanWorld::pixelsPerUnit);
        expectCameraAt(pan, 1.0f, "a press beside the widget pans");
    }
}

TEST(CameraControllerTest, StopSuspendsAPanThatGoesOnWhenCleared) {
    PanWorld pan;
    pan.press(960);
    pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit);
    expectCameraAt(pan, 1.0f);
    // Must be false again before the test ends, since other tests share this static flag. The
    // camera checks in between do not leave the test when they fail, so the reset is still
    // reached.
    CameraController::stop = true;
    pan.moveTo(960 - 3 * PanWorld::pixelsPerUnit);
    pan.moveTo(960 - 4 * PanWorld::pixelsPerUnit);
    expectCameraAt(pan, 1.0f);
    CameraController::stop = false;
    pan.frame();
    expectCameraAt(pan, 1.0f, "a touch held still takes no pan step");
    // 540 pixels from the press at 960 make 5 units. The 3 units moved during the stop are neither
    // lost nor applied early; they come in with this next move.
    pan.moveTo(960 - 5 * PanWorld::pixelsPerUnit);
    expectCameraAt(pan, 5.0f, "the finger's whole movement since the press");
}

TEST(CameraControllerTest, MouseStopSuspendsAPanThatJumpsAtTheNextStep) {
    PanWorld pan({.mode = PanInput::Mouse});
    pan.press(960);
    pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit);
    expectCameraAt(pan, 1.0f);
    CameraController::stop = true;
    pan.moveTo(960 - 3 * PanWorld::pixelsPerUnit);
    pan.frame();
    expectCameraAt(pan, 1.0f);
    CameraController::stop = false;
    // No event is sent here. Unlike the held touch in the test above, the mouse pan catches up
    // with the pointer's present position, 324 pixels or 3 units from the press, on the first step
    // after the stop.
    pan.frame();
    expectCameraAt(pan, 3.0f, "a held button pans in every step, moved or not");
}

TEST(CameraControllerTest, SecondFingerHoldsThePanUntilOneFingerIsLeft) {
    PanWorld pan;
    pan.press(960, 0);
    pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit, 0);
    expectCameraAt(pan, 1.0f);
    // From here until the lift neither finger moves the camera, not even finger 0, which began the
    // pan and goes on to 2 units.
    pan.press(1500, 1);
    pan.moveTo(960 - 2 * PanWorld::pixelsPerUnit, 0);
    pan.moveTo(1400, 1);
    expectCameraAt(pan, 1.0f, "two fingers on the screen");
    pan.lift(1400, 1);
    pan.frame();
    // 324 pixels from the first press give 3. Had the pan started afresh when finger 1 left, only
    // the last 108 pixels would count and the camera would be at 2.
    pan.moveTo(960 - 3 * PanWorld::pixelsPerUnit, 0);
    expectCameraAt(pan, 3.0f, "the pan did not end: it goes on from its start");
}

// A pan belongs to the finger that began it: its lift or cancel ends the pan even while another
// finger is down, and the finger left on the screen never takes the pan over.
TEST(CameraControllerTest, ThePanBelongsToTheFingerThatBeganIt) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "the panning finger cancelled" : "the panning finger lifted");
        PanWorld pan;
        pan.press(960, 0);
        pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit, 0);
        expectCameraAt(pan, 1.0f);
        pan.press(1500, 1);
        if (cancelled) {
            pan.world.input().touchCancel(0);
            pan.frame();
        } else {
            pan.lift(960 - 1 * PanWorld::pixelsPerUnit, 0);
        }
        pan.frame();
        // Three moves of 100 pixels would add up to 2.78 units if finger 1 had inherited the pan,
        // too much to pass as 1.0.
        pan.moveTo(1400, 1);
        pan.moveTo(1300, 1);
        pan.moveTo(1200, 1);
        expectCameraAt(pan, 1.0f, "the finger left on the screen does not pan");
        pan.lift(1200, 1);
        pan.press(960, 2);
        // A new pan takes the camera's present x as its origin: 1 from the earlier pan plus 1 from
        // this drag is 2.
        pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit, 2);
        expectCameraAt(pan, 2.0f, "a new touch pans from where the camera is");
    }
    {
        SCOPED_TRACE("a pan by any finger follows it from its first move");
        PanWorld pan;
        pan.press(960, 5);
        pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit, 5);
        expectCameraAt(pan, 1.0f);
        pan.moveTo(960 - 2 * PanWorld::pixelsPerUnit, 5);
        expectCameraAt(pan, 2.0f);
    }
}

// Panning is read in physics steps, which some frames do not run and others run several of. At
// 120 and 60 fps the press lands in a frame without a step and the finger has moved on before
// the first step sees it; the pan still measures the drag from where the finger went down.
TEST(CameraControllerTest, PanFollowsTheFingerAtAnyFrameRate) {
    struct Case {
        const char* name;
        float dt;
    };
    // Against a physics step of 0.02 s, 120 fps runs one step in every two or three frames, 50 fps
    // exactly one in each, and 10 fps five in one frame.
    const Case rates[] = {{"120 fps", 1.0f / 120},
                          {"60 fps", 1.0f / 60},
                          {"50 fps", 0.02f},
                          {"30 fps", 1.0f / 30},
                          {"10 fps", 0.1f}};
    for (PanInput mode : {PanInput::Touch, PanInput::Mouse})
        for (const Case& rate : rates) {
            SCOPED_TRACE(std::string(rate.name) + (mode == PanInput::Touch ? ", touch" : ", mouse"));
            PanWorld pan({.mode = mode, .dt = rate.dt});
            pan.down(960);
            pan.frame();
            // Thirty moves of 20 pixels end at x = 360, 600 pixels from the press. That is 5.556
            // units, kept below the bound of 6.111 so that clamping cannot hide a wrong distance.
            for (int i = 1; i <= 30; ++i)
                pan.moveTo(960 - 20.0f * static_cast<float>(i));
            // Ten frames at 120 fps last 83 ms, enough for at least four physics steps, so the
            // last move has been read at every rate.
            pan.frames(10);
            expectCameraAt(pan, 600.0f / PanWorld::pixelsPerUnit);
            pan.lift(360);
            pan.frames(10);
            // At x = 100 a living pan would run into the bound at 6.111, which differs clearly
            // from the expected 5.556.
            pan.moveTo(100);
            pan.frames(10);
            expectCameraAt(pan, 600.0f / PanWorld::pixelsPerUnit, "the lift ended the pan");
        }
}

TEST(CameraControllerTest, PressInAFrameWithoutPhysicsStepStartsAPan) {
    for (PanInput mode : {PanInput::Touch, PanInput::Mouse}) {
        SCOPED_TRACE(mode == PanInput::Touch ? "touch" : "mouse");
        PanWorld pan({.mode = mode, .dt = 1.0f / 120});
        // Aligns the clock: right after a physics step, less than one 8.3 ms frame is left over,
        // so the next frame cannot reach 20 ms and is sure to run none. The assertion below
        // confirms it, because without such a frame the test would prove nothing.
        pan.untilPhysicsStep();
        pan.down(960);
        ASSERT_EQ(pan.frame(), 0);
        pan.untilPhysicsStep();
        pan.moveTo(960 - 2 * PanWorld::pixelsPerUnit);
        pan.untilPhysicsStep();
        expectCameraAt(pan, 2.0f);
    }
}

TEST(CameraControllerTest, LiftInAFrameWithoutPhysicsStepEndsThePan) {
    for (PanInput mode : {PanInput::Touch, PanInput::Mouse}) {
        SCOPED_TRACE(mode == PanInput::Touch ? "touch" : "mouse");
        PanWorld pan({.mode = mode, .dt = 1.0f / 120});
        pan.press(960);
        pan.untilPhysicsStep();
        pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit);
        pan.untilPhysicsStep();
        expectCameraAt(pan, 1.0f);
        pan.up(960 - 1 * PanWorld::pixelsPerUnit);
        // The lift is read by a frame with no physics step, so the panning code, which runs in
        // steps, has to learn of it later.
        ASSERT_EQ(pan.frame(), 0);
        pan.frames(6);
        // A pan still under way would follow this press, which cannot begin one.
        pan.world.ui().widgets.push_back({{0, 0}, {1920, 1080}});
        pan.press(960);
        pan.frames(3);
        // If the first pan were still alive, this would be 324 pixels from its start and put the
        // camera at 3.
        pan.moveTo(960 - 3 * PanWorld::pixelsPerUnit);
        pan.frames(6);
        expectCameraAt(pan, 1.0f);
    }
}

TEST(CameraControllerTest, CancelledTouchEndsThePan) {
    PanWorld pan;
    pan.press(960);
    pan.moveTo(960 - 1 * PanWorld::pixelsPerUnit);
    expectCameraAt(pan, 1.0f);
    pan.world.input().touchCancel(0);
    pan.frame();
    // The next touch lands on the UI, so it cannot start a pan; its moves must not jump the
    // camera by their distance from the cancelled touch's start.
    pan.world.ui().widgets.push_back({{0, 0}, {1920, 1080}});
    pan.press(960 - 4 * PanWorld::pixelsPerUnit);
    // This point is 540 pixels from the cancelled touch's start, which would show as 5, and 108
    // from its own press, which would show as 2.
    pan.moveTo(960 - 5 * PanWorld::pixelsPerUnit);
    pan.frames(3);
    expectCameraAt(pan, 1.0f);
}

TEST(CameraControllerTest, TouchModeIgnoresTheMouseAndMouseModeTouches) {
    {
        PanWorld pan;
        pan.world.input().mouseDown({960, 540});
        pan.frame();
        // 460 pixels would be 4.26 units if the touch mode read the mouse.
        pan.world.input().mouseMove({500, 540});
        pan.frames(2);
        expectCameraUnmoved(pan);
    }
    {
        PanWorld pan({.mode = PanInput::Mouse});
        pan.world.input().touchDown(0, {960, 540});
        pan.frame();
        pan.world.input().touchMove(0, {500, 540});
        pan.frames(2);
        expectCameraUnmoved(pan);
    }
}

TEST(CameraControllerTest, StartUpHidesTheBannerOnceBeforeTheFirstFrame) {
    // The recorder has to be in place before the scene opens, or calls made while opening would be
    // missed. The list is still empty after opening and gains its one banner call in the first
    // frame.
    platform::RecordingServices& recorder = platform::useRecordingServices();
    PanWorld pan;
    EXPECT_TRUE(recorder.calls.empty());
    pan.frame();
    EXPECT_EQ(recorder.callsTo("Mediation"), std::vector<std::string>{"Mediation.hideBanner(Murrel)"});
    pan.frames(5);
    EXPECT_EQ(recorder.callsTo("Mediation").size(), 1u);
}

TEST(CameraControllerTest, CameraWithoutDispatcherIsReported) {
    TestWorld world;
    world.openSceneText(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera"}, {"type": "CameraController"}]}]})");
    world.step();
    int errors = 0;
    // Searches for the component and method name rather than the full message, so rewording the
    // reason does not break the test. An error repeated in the log would count as more than one.
    for (const LogLine& line : world.log().lines)
        if (line.level == LogLevel::Error && line.text.find("CameraController.start") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1) << ::testing::PrintToString(world.log().texts());
}

// A scene without a background says so once for the dispatcher and once for the panning, and
// its frames go on.
TEST(CameraControllerTest, SceneWithoutBackgroundIsReportedOnceAndRuns) {
    TestWorld world;
    world.openSceneText(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera"}, {"type": "CameraController"}]},
        {"name": "Dispatcher", "components": [{"type": "MainScript"}]}]})");
    // Ten frames give an error raised per frame the chance to repeat; each count must still be
    // one.
    world.step(10);
    EXPECT_EQ(world.log().count("MainScript.onEnable on \"Dispatcher\" failed: bgTransform must name the "
                                "background object, which carries a SpriteRenderer"),
              1u);
    EXPECT_EQ(world.log().count("CameraController.start on \"Main Camera\" failed: the background has no "
                                "SpriteRenderer to measure"),
              1u);
    // Counts errors of any wording, so a third, unexpected one fails the test even though both
    // known messages appear once.
    int errors = 0;
    for (const LogLine& line : world.log().lines)
        errors += line.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 2) << ::testing::PrintToString(world.log().texts());
}

} // namespace
