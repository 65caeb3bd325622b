// The primary pointer on an object's own collider: press, drag while held and release, routed
// through the main camera to the collider nearest it.

#include "TestWorld.h"

#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<label>.down", ".drag" and ".up" into a journal the test keeps.
class PointerJournal final : public Component {
public:
    // The journal is held by reference and not owned. Every component a test adds shares the one
    // vector, so entries from different objects sit in the order their callbacks ran, which is
    // what the ordered expectations rely on.
    PointerJournal(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

protected:
    void onPointerDown() override { journal_.push_back(label_ + ".down"); }
    void onPointerDrag() override { journal_.push_back(label_ + ".drag"); }
    void onPointerUp() override { journal_.push_back(label_ + ".up"); }

private:
    std::vector<std::string>& journal_;
    std::string label_;
};

// The test framework builds a new fixture for every test, so each starts with its own world, a
// single tagged camera and an empty journal.
class PointerRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& camera = world.create("Main Camera");
        camera.setTag("MainCamera");
        camera.transform().setLocalPosition({0, 0, -10});
        // The orthographic size is half the visible height: 5.4 gives 10.8 units over 1080 pixels,
        // the 100 pixels to a unit that pixels() assumes. Changing it here without changing
        // pixels() would make every press land elsewhere.
        camera.addComponent<Camera>().orthographicSize = 5.4f;
    }

    // Screen pixels of a world point with the camera at the origin: 100 px to a unit, the
    // screen's centre on (0, 0).
    static Vec2 pixels(Vec2 world) { return world * 100.0f + Vec2(960, 540); }

    // An object with a box collider that writes its pointer steps into the journal.
    GameObject& target(const std::string& name, Vec3 position, Vec2 size = Vec2(1.0f),
                       Transform* parent = nullptr) {
        GameObject& made = world.create(name, parent);
        // The position is local, so with a parent given it is relative to that parent rather than
        // to the world.
        made.transform().setLocalPosition(position);
        auto& collider = made.addComponent<BoxCollider2D>();
        collider.size = size;
        collider.refresh();
        // The object's name doubles as the label, so an object called "Switch" is expected in the
        // journal as "Switch.down" and so on.
        made.addComponent<PointerJournal>(journal, name);
        return made;
    }

    // Queues the press and the release without stepping the world. The caller needs two steps to
    // see both, since the press is delivered in the first and the release in the second.
    void tap(Vec2 at) {
        input().touchDown(0, pixels(at));
        input().touchUp(0, pixels(at));
    }
    Input& input() { return world.input(); }
    // Hands over the entries and leaves the journal empty, so each expectation sees only what came
    // in since the previous take().
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    TestWorld world;
    std::vector<std::string> journal;
};

TEST_F(PointerRoutingTest, PressDragsAndReleaseGoToTheColliderUnderTheFinger) {
    target("Switch", {2, 1, 0});
    target("Elsewhere", {-5, -4, 0});

    // The unit box at (2, 1) spans 1.5 to 2.5 across and 0.5 to 1.5 up, so this point is inside it
    // but off its centre.
    input().touchDown(0, pixels({2.3f, 1.2f}));
    world.step();
    EXPECT_THAT(take(), ElementsAre("Switch.down"));

    // Held still, then moved off the collider and over another one: still dragging the switch.
    world.step();
    input().touchMove(0, pixels({6, -3}));
    world.step();
    input().touchMove(0, pixels({-5, -4}));
    world.step(2);
    // One drag comes from the step held still, one from the step after the first move and two from
    // step(2): drags follow frames while held, not move events.
    EXPECT_THAT(take(), ElementsAre("Switch.drag", "Switch.drag", "Switch.drag", "Switch.drag"));

    // Lifted over the other object: the release goes to the switch alone.
    input().touchUp(0, pixels({-5, -4}));
    world.step();
    EXPECT_THAT(take(), ElementsAre("Switch.up"));
    world.step(3);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(PointerRoutingTest, QuickTapPressesInOneFrameAndReleasesInTheNext) {
    target("Button", {0, 0, 0});
    tap({0, 0});
    world.step();
    EXPECT_THAT(take(), ElementsAre("Button.down"));
    world.step();
    EXPECT_THAT(take(), ElementsAre("Button.up"));
}

TEST_F(PointerRoutingTest, CancelledTouchReleasesToo) {
    target("Button", {0, 0, 0});
    input().touchDown(0, pixels({0, 0}));
    world.step();
    input().touchCancel(0);
    world.step();
    // There is no drag between the two: the frame that handles the end of the touch sends only the
    // release.
    EXPECT_THAT(take(), ElementsAre("Button.down", "Button.up"));
}

// One screen position and whether a tap there should reach the target; the text is printed when
// the case fails.
struct PixelCase {
    const char* what;
    Vec2 pixel;
    bool hits;
};

TEST_F(PointerRoutingTest, ScreenPixelsBecomeWorldPointsThroughTheMainCamera) {
    // 0.2 across at (3, -2): pixels 1250..1270 across, 330..350 up.
    target("Small", {3, -2, 0}, Vec2(0.2f));
    // The edge cases stay two pixels clear of the border, so none depends on rounding. The
    // mirrored ones, 660 = 960 - 300 and 740 = 540 + 200, would hit if an axis were flipped.
    const PixelCase cases[] = {
        {"its centre", {1260, 340}, true},
        {"just inside the left edge", {1252, 340}, true},
        {"just outside the left edge", {1248, 340}, false},
        {"just inside the top", {1260, 348}, true},
        {"just outside the top", {1260, 352}, false},
        {"mirrored in x", {660, 340}, false},
        {"mirrored in y", {1260, 740}, false},
        {"the screen's centre", {960, 540}, false},
    };
    for (const PixelCase& c : cases) {
        input().touchDown(0, c.pixel);
        input().touchUp(0, c.pixel);
        // Both steps are needed, so that the release is delivered and no finger is still held when
        // the next case presses.
        world.step(2);
        EXPECT_EQ(!take().empty(), c.hits) << c.what;
    }
}

TEST_F(PointerRoutingTest, TheCamerasPlaceAndSizeCount) {
    target("Centre", {10, 0, 0}, Vec2(0.2f));
    // At size 10.8 the view reaches 19.2 units to the right and 10.8 up. The box centre is
    // therefore (29, 10.6), which is pixel (19 * 50 + 960, 10.6 * 50 + 540) = (1910, 1070).
    target("Corner", {10 + 9.6f * 2 - 0.2f, 10.8f - 0.2f, 0}, Vec2(0.2f));
    Camera& camera = *world.find("Main Camera")->getComponent<Camera>();
    camera.transform().setLocalPosition({10, 0, -10});
    camera.orthographicSize = 10.8f; // 50 px to a unit

    // Another camera, untagged, comes first in the engine's list but is not the main one.
    GameObject& other = world.create("Other Camera");
    // Were this camera used, the screen's centre would mean (-100, 0), where there is no target,
    // and the journal would stay empty.
    other.transform().setLocalPosition({-100, 0, -10});
    other.addComponent<Camera>();
    camera.gameObject().setActive(false);
    camera.gameObject().setActive(true);

    input().touchDown(0, {960, 540});
    input().touchUp(0, {960, 540});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Centre.down", "Centre.up"));

    input().touchDown(0, {1910, 1070});
    input().touchUp(0, {1910, 1070});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Corner.down", "Corner.up"));
}

TEST_F(PointerRoutingTest, PressBesideEveryColliderSendsNothingEvenWhenDraggedOntoOne) {
    target("Button", {0, 0, 0});
    // The target is fixed at the press. This one hits nothing, so neither holding over the button
    // nor lifting there sends it anything.
    input().touchDown(0, pixels({3, 3}));
    world.step();
    input().touchMove(0, pixels({0, 0}));
    world.step(2);
    input().touchUp(0, pixels({0, 0}));
    world.step();
    EXPECT_THAT(journal, IsEmpty());

    // The next press on it is a press like any other.
    tap({0, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Button.down", "Button.up"));
}

TEST_F(PointerRoutingTest, MouseIsThePrimaryPointerWhileNoFingerIsDown) {
    target("Lever", {-2, 0, 0});
    input().mouseDown(pixels({-2, 0}));
    world.step();
    input().mouseMove(pixels({4, 4}));
    world.step(2);
    input().mouseUp(pixels({4, 4}));
    world.step(2);
    // The last step(2) runs one frame past the release, which shows that the release is sent once.
    EXPECT_THAT(take(), ElementsAre("Lever.down", "Lever.drag", "Lever.drag", "Lever.up"));

    // With a finger down the finger is the primary pointer, not the mouse.
    input().touchDown(0, pixels({5, 5}));
    world.step();
    // The mouse presses right on the lever, but the finger held at (5, 5) is over nothing, so
    // nothing may arrive.
    input().mouseDown(pixels({-2, 0}));
    world.step(2);
    input().mouseUp(pixels({-2, 0}));
    input().touchUp(0, pixels({5, 5}));
    world.step(2);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(PointerRoutingTest, OnlyTheFirstFingerPresses) {
    target("A", {-2, 0, 0});
    target("B", {2, 0, 0});

    input().touchDown(0, pixels({-2, 0}));
    world.step();
    input().touchDown(1, pixels({2, 0}));
    world.step();
    input().touchUp(1, pixels({2, 0}));
    world.step();
    // The second finger's press and lift neither reach B nor end the hold on A, which goes on
    // dragging in both frames.
    EXPECT_THAT(take(), ElementsAre("A.down", "A.drag", "A.drag"));

    // The first finger lifts while a second one stays: the second one takes nothing over.
    input().touchDown(1, pixels({2, 0}));
    world.step();
    input().touchUp(0, pixels({-2, 0}));
    world.step();
    // The second finger is still down on B here, with the first one gone; these frames would show
    // a late press if it were promoted.
    world.step(2);
    input().touchUp(1, pixels({2, 0}));
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("A.drag", "A.up"));
}

TEST_F(PointerRoutingTest, ColliderNearestTheCameraWins) {
    // The camera is at z -10, so a smaller z is nearer: Front is 8 units away, Middle 9 and Back
    // 10. Creation order differs from depth order, so it cannot produce the right answer by
    // chance.
    target("Back", {0, 0, 0}, Vec2(3.0f));
    target("Front", {0, 0, -2}, Vec2(0.5f));
    target("Middle", {0, 0, -1}, Vec2(3.0f));

    tap({0, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Front.down", "Front.up"));
    tap({1, 1}); // beside the front one
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Middle.down", "Middle.up"));

    // The world depth counts, the parent's included.
    GameObject& holder = world.create("Holder");
    holder.transform().setLocalPosition({0, 0, -5});
    // Its world depth is -5 + 1 = -4, in front of everything else. Judged by its local z of 1 it
    // would be behind them all and Middle would win.
    target("Held", {1, 1, 1}, Vec2(1.0f), &holder.transform());
    tap({1, 1});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Held.down", "Held.up"));
}

TEST_F(PointerRoutingTest, AmongEqualDepthsTheEarliestMadeWins) {
    target("First", {50, 50, -1});
    target("Second", {0, 0, -1});
    target("Deeper", {0, 0, 0});
    // First is made elsewhere and moved in last, so the tie at z -1 is settled by creation order
    // and not by who arrived at the spot first.
    world.find("First")->transform().setLocalPosition({0, 0, -1});
    tap({0, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("First.down", "First.up"));
}

TEST_F(PointerRoutingTest, IgnoreRaycastLayerNeverGetsThePointer) {
    target("Button", {0, 0, 0});
    // At z -5 the shield is the nearest to the camera and covers the button, so it would take the
    // tap if depth alone decided.
    target("Shield", {0, 0, -5}, Vec2(4.0f)).setLayer(Physics2D::ignoreRaycastLayer);
    target("Interactable", {3, 0, -1}).setLayer(8);

    tap({0, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Button.down", "Button.up"));
    tap({1.5f, 1.5f}); // only the shield is here
    world.step(2);
    EXPECT_THAT(journal, IsEmpty());
    tap({3, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Interactable.down", "Interactable.up"));
}

TEST_F(PointerRoutingTest, TriggersCountButDisabledCollidersAndSwitchedOffObjectsDoNot) {
    target("Trigger", {-3, 0, 0}).getComponent<BoxCollider2D>()->isTrigger = true;
    // This one and the next lie over Behind and nearer the camera, so either would win if it still
    // counted.
    target("Disabled", {0, 0, -1}).getComponent<BoxCollider2D>()->setEnabled(false);
    target("Off", {0, 0, -2}).setActive(false);
    target("Behind", {0, 0, 0});

    tap({-3, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Trigger.down", "Trigger.up"));
    tap({0, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Behind.down", "Behind.up"));
}

TEST_F(PointerRoutingTest, EveryEnabledComponentOfTheObjectHearsItButNotItsParent) {
    GameObject& parent = world.create("Parent");
    parent.addComponent<PointerJournal>(journal, "parent");
    GameObject& knob = target("Knob", {0, 0, 0}, Vec2(1.0f), &parent.transform());
    knob.addComponent<PointerJournal>(journal, "second");
    knob.addComponent<PointerJournal>(journal, "resting").setEnabled(false);

    tap({0, 0});
    world.step(2);
    // Components of one object are called in the order they were added, and all of them get the
    // press before any gets the release a frame later.
    EXPECT_THAT(take(), ElementsAre("Knob.down", "second.down", "Knob.up", "second.up"));
}

TEST_F(PointerRoutingTest, PressedObjectDestroyedWhileHeldGetsNoRelease) {
    GameObject& doomed = target("Doomed", {0, 0, 0});
    target("Next", {3, 0, 0});
    input().touchDown(0, pixels({0, 0}));
    world.step();
    // The object still gets one drag in the step after this call and nothing in the one after
    // that, so the reference must not be used once the world has stepped.
    world.engine().destroy(doomed);
    world.step();
    world.step();
    input().touchUp(0, pixels({0, 0}));
    world.step();
    EXPECT_THAT(take(), ElementsAre("Doomed.down", "Doomed.drag"));

    // A fresh tap elsewhere shows that the lost target does not block later presses.
    tap({3, 0});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Next.down", "Next.up"));
}

TEST_F(PointerRoutingTest, ColliderMovedUnderThePointerIsFoundWhereItIsNow) {
    GameObject& mover = target("Mover", {0, 0, 0});
    // Lets a frame pass with the collider at the origin, so the tap below, in the same frame as
    // the move, would miss if the old place were still used.
    world.step();
    mover.transform().setLocalPosition({4, 4, 0});
    tap({4, 4});
    world.step(2);
    EXPECT_THAT(take(), ElementsAre("Mover.down", "Mover.up"));
}

TEST_F(PointerRoutingTest, WithoutACameraNothingIsPressed) {
    target("Button", {0, 0, 0});
    // The button is at the screen's centre and would be hit with the camera on; without one there
    // is no way from pixels to a world point.
    world.find("Main Camera")->setActive(false);
    tap({0, 0});
    world.step(2);
    EXPECT_THAT(journal, IsEmpty());
}

} // namespace
