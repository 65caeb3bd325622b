// Lockers on the drag stage: a cupboard whose open and closed pictures swap under a touch, a
// swinging door that turns to its open angle, and the items of their areas that are locked
// while they are closed.

#include "CaseName.h"
#include "DragStage.h"

#include "core/CameraController.h"
#include "core/ItemMover.h"
#include "props/LockerObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using farm::CameraController;
using farm::LockerObject;
using farm::lockerState;
using ::testing::ElementsAre;

// The length of the door's turn in frames, for the test that has to stop just short of its end.
constexpr int framesForOneSecond = 60;

// A shelf with two points (a cup on the first, a label that is no item on the second) and a
// drawer without points holding a spoon; the scene file shows both unlocked.
Json lockerAreas() {
    // The shelf covers x from -5.5 to -2.5 and y from -1 to 1, with the cup in its middle at (-4,
    // 0); the drawer lies below it at (-4, -3). The ids are what a locker's fields and the shelf's
    // list of points refer to.
    Json cup = itemObject("Cup", {0.0f, 0.0f}, 5);
    Json spoon = itemObject("Spoon", {0.0f, 0.0f}, 6);
    return Json::array({{{"id", "shelf"},
                         {"name", "Shelf"},
                         {"transform", {{"position", {-4, 0}}}},
                         {"components",
                          {{{"type", "BoxCollider2D"}, {"size", {3, 2}}, {"isTrigger", true}},
                           {{"type", "PlacingObjectData"}, {"arrayOfPoints", {"#shelf-0", "#shelf-1"}}}}},
                         {"children",
                          {{{"id", "shelf-0"}, {"name", "Point 0"}, {"children", {cup}}},
                           {{"id", "shelf-1"}, {"name", "Point 1"}, {"children", {{{"name", "Label"}}}}}}}},
                        {{"id", "drawer"},
                         {"name", "Drawer"},
                         {"transform", {{"position", {-4, -3}}}},
                         {"components",
                          {{{"type", "BoxCollider2D"}, {"size", {3, 1}}, {"isTrigger", true}},
                           {{"type", "PlacingObjectData"}}}},
                         {"children", {spoon}}}});
}

// Builds a locker over both areas, with a different sound for opening and closing so that a test
// can tell which was played.
Json lockerObject(const std::string& name, Vec3 at, const Json& fields,
                  const Json& children = Json::array()) {
    Json locker = {{"type", "LockerObject"},
                   {"arrayOfAreaUnderConsidration", {"#shelf:BoxCollider2D", "#drawer:BoxCollider2D"}},
                   {"openingSound", "sounds/chime.wav"},
                   {"closingSound", "sounds/whoosh.wav"}};
    // The caller's fields go in last, so they replace a default of the same key.
    locker.update(fields);
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", {locker}},
            {"children", children}};
}

// The pictures of a picture-based cupboard at (3, 0): apple-sized sprites (0.9 x 0.96) with a
// collider twice as wide; the file shows the open one.
Json cupboard(const Json& fields = Json::object(), float pictureZ = 0.0f) {
    // Both pictures share one place and shape and differ only in id, name and whether they start
    // active. The depth is a parameter because the touch tests move the pictures off zero.
    auto picture = [pictureZ](const std::string& id, const std::string& name, bool active) {
        return Json{{"id", id},
                    {"name", name},
                    {"active", active},
                    {"transform", {{"position", {0, 0, pictureZ}}}},
                    {"components",
                     {{{"type", "SpriteRenderer"}, {"sprite", "art/items/apple.svg"}},
                      {{"type", "BoxCollider2D"}, {"size", {1.8, 0.96}}, {"isTrigger", true}}}}};
    };
    Json locker = {{"isAngleBased", false}, {"OpenStateImage", "#open"}, {"CloseStateImage", "#closed"}};
    // Merged over the defaults, so a test can switch one option without repeating the picture
    // references.
    locker.update(fields);
    Json objects = lockerAreas();
    objects.push_back(lockerObject("Cupboard", {3.0f, 0.0f, 0.0f}, locker,
                                   {picture("open", "Open", true), picture("closed", "Closed", false)}));
    return objects;
}

// This door has no picture or collider of its own to limit a touch. The tests work it from points
// far from where it stands, such as (0, 4) and (-8, -4).
Json swingingDoor(const Json& fields = Json::object()) {
    Json locker = {{"rotationAngleY", 120}};
    locker.update(fields);
    Json objects = lockerAreas();
    objects.push_back(lockerObject("Door", {3.0f, 0.0f, 0.0f}, locker));
    return objects;
}

// Holds one stage per test, built from the scene that test picks. Locked and unlocked are judged
// by two things together: whether the items may be dragged and whether the colliders of their
// areas are on.
class LockerTest : public ::testing::Test {
protected:
    void open(const Json& objects) {
        stage = std::make_unique<DragStage>(std::vector<std::string>{}, objects);
    }

    LockerObject& locker(const std::string& name) { return stage->get<LockerObject>(name); }
    bool draggable(const std::string& path) { return stage->item(path).isAllowToDrag; }
    // Not the opposite of areasOff: with one collider on and the other off both are false, so a
    // half-switched locker fails either expectation.
    bool areasOn() {
        return stage->get<BoxCollider2D>("Shelf").enabled() && stage->get<BoxCollider2D>("Drawer").enabled();
    }
    bool areasOff() {
        return !stage->get<BoxCollider2D>("Shelf").enabled() &&
               !stage->get<BoxCollider2D>("Drawer").enabled();
    }
    void expectLocked() {
        EXPECT_FALSE(draggable("Shelf/Point 0/Cup"));
        EXPECT_FALSE(draggable("Drawer/Spoon"));
        EXPECT_TRUE(areasOff());
    }
    void expectUnlocked() {
        EXPECT_TRUE(draggable("Shelf/Point 0/Cup"));
        EXPECT_TRUE(draggable("Drawer/Spoon"));
        EXPECT_TRUE(areasOn());
    }
    // Reads the picture's own switch, not whether its parents are active.
    bool shows(const std::string& picture) { return stage->object("Cupboard/" + picture).activeSelf(); }
    float doorAngle() { return stage->transform("Door").localEulerAngles().y; }
    void tap(Vec2 at) {
        stage->press(at);
        stage->lift();
    }

    // Any log line above or below Info fails the test, even if its own checks passed. The stage is
    // used without a check for null, so every test has to build one.
    void TearDown() override {
        for (const LogLine& line : stage->world.log().lines)
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }

    std::unique_ptr<DragStage> stage;
};

TEST_F(LockerTest, EveryLockerStartsClosedWithItsItemsLockedWhateverTheFileShows) {
    Json objects = cupboard();
    // A second locker over the same areas, one that does not work on its own, to show that it
    // starts closed as well.
    objects.push_back(lockerObject("Gate", {8.0f, 0.0f, 0.0f}, {{"isWorkingIndependently", false}}));
    // The first frame is held back so that the test steps it itself and sees what the locker's
    // start has done to a file that shows the cupboard open.
    stage = std::make_unique<DragStage>(std::vector<std::string>{}, objects, FirstFrame::Hold);
    stage->world.step();

    expectLocked();
    EXPECT_EQ(locker("Cupboard").CurrentState(), lockerState::close);
    EXPECT_EQ(locker("Gate").CurrentState(), lockerState::close);
    EXPECT_TRUE(shows("Closed"));
    EXPECT_FALSE(shows("Open"));
    EXPECT_THAT(stage->heardSince(), ::testing::IsEmpty()) << "found closed, not shut";
    // Two seconds outlast a door's turn, so a sound played late would be heard as well.
    stage->world.run(2.0f);
    EXPECT_THAT(stage->heardSince(), ::testing::IsEmpty());
}

// Where a touch on the closed cupboard at (3, 0) opens it, by the region its pictures give.
struct PictureTouch {
    const char* name;
    bool colliderBased;
    float pictureZ;
    Vec2 touch;
    bool opens;
};

void PrintTo(const PictureTouch& c, std::ostream* out) {
    *out << c.name;
}

class PictureTouchTest : public LockerTest, public ::testing::WithParamInterface<PictureTouch> {};

TEST_P(PictureTouchTest, OpensOnlyInsideTheClosedPicturesRegion) {
    const PictureTouch& c = GetParam();
    open(cupboard({{"isColliderBased", c.colliderBased}}, c.pictureZ));
    // Marked after the stage is built, so only sounds that follow the touch are compared.
    const std::size_t mark = stage->soundMark();

    stage->press(c.touch);
    // Checked while the finger is still down, since lifting it clears the flag again.
    EXPECT_EQ(CameraController::stop, c.opens) << "only a touch that works the locker blocks panning";
    EXPECT_EQ(locker("Cupboard").CurrentState(), c.opens ? lockerState::open : lockerState::close);
    EXPECT_EQ(shows("Open"), c.opens);
    EXPECT_EQ(shows("Closed"), !c.opens);
    if (c.opens) {
        expectUnlocked();
        EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot chime on Sound Manager"));
    } else {
        expectLocked();
        EXPECT_THAT(stage->heardSince(mark), ::testing::IsEmpty());
    }
    stage->lift();
    // The flag is static and outlives the stage, so it matters that a lift leaves it cleared
    // whether or not the touch worked the locker.
    EXPECT_FALSE(CameraController::stop);
}

// With the cupboard at (3, 0) the sprite covers x from 2.55 to 3.45 and y from -0.48 to 0.48, and
// the collider x from 2.1 to 3.9. So (3.45, -0.48) is the sprite's very corner and still counts,
// (3.7, 0) is outside the sprite but inside the collider, and (4, 0) is outside both. The last two
// rows touch the exact middle and still miss, because the region has a depth too and a touch is
// tested at depth zero.
INSTANTIATE_TEST_SUITE_P(Regions, PictureTouchTest,
                         ::testing::Values(PictureTouch{.name = "SpriteInside",
                                                        .colliderBased = false,
                                                        .pictureZ = 0.0f,
                                                        .touch = {3.3f, 0.3f},
                                                        .opens = true},
                                           PictureTouch{.name = "SpriteEdge",
                                                        .colliderBased = false,
                                                        .pictureZ = 0.0f,
                                                        .touch = {3.45f, -0.48f},
                                                        .opens = true},
                                           PictureTouch{.name = "BeyondTheSprite",
                                                        .colliderBased = false,
                                                        .pictureZ = 0.0f,
                                                        .touch = {3.7f, 0.0f},
                                                        .opens = false},
                                           PictureTouch{.name = "InsideTheWiderCollider",
                                                        .colliderBased = true,
                                                        .pictureZ = 0.0f,
                                                        .touch = {3.7f, 0.0f},
                                                        .opens = true},
                                           PictureTouch{.name = "BeyondTheCollider",
                                                        .colliderBased = true,
                                                        .pictureZ = 0.0f,
                                                        .touch = {4.0f, 0.0f},
                                                        .opens = false},
                                           PictureTouch{.name = "PictureNotAtDepthZero",
                                                        .colliderBased = false,
                                                        .pictureZ = 1.0f,
                                                        .touch = {3.0f, 0.0f},
                                                        .opens = false},
                                           PictureTouch{.name = "ColliderNotAtDepthZero",
                                                        .colliderBased = true,
                                                        .pictureZ = -0.5f,
                                                        .touch = {3.0f, 0.0f},
                                                        .opens = false}),
                         RowName());

TEST_F(LockerTest, APictureLockerClosesFromTheOpenPictureAndLocksItsItems) {
    open(cupboard());
    tap({3.0f, 0.0f});
    // Taken after the opening tap, so the chime is left out and only the closing sound is
    // compared.
    const std::size_t mark = stage->soundMark();

    // The same point works both ways because the open picture lies exactly where the closed one
    // did.
    tap({3.0f, 0.0f});
    EXPECT_EQ(locker("Cupboard").CurrentState(), lockerState::close);
    EXPECT_TRUE(shows("Closed"));
    EXPECT_FALSE(shows("Open"));
    expectLocked();
    EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot whoosh on Sound Manager"));
}

TEST_F(LockerTest, AClosedLockersItemsCannotBePickedUp) {
    open(cupboard());
    GameObject& cup = stage->object("Shelf/Point 0/Cup");
    // The middle of the shelf, where the cup is.
    stage->press({-4.0f, 0.0f});
    EXPECT_EQ(farm::ItemMover::selectedItem.get(), nullptr);
    stage->lift();
    // Lets the first touch run its course before the next one begins.
    stage->waitForDrop();

    tap({3.0f, 0.0f});
    // The same touch as before now picks up the cup, so it was the lock that stopped it and not a
    // missed position.
    stage->press({-4.0f, 0.0f});
    EXPECT_EQ(farm::ItemMover::selectedItem.get(), &cup);
}

TEST_F(LockerTest, HidingLockersSwitchTheirAreasAndItemsOffWhenClosed) {
    open(cupboard({{"isToHideAlsoWhenClosed", true}}));
    // Already hidden before any touch, as the locker starts closed.
    EXPECT_FALSE(stage->object("Shelf").activeSelf());
    EXPECT_FALSE(stage->object("Drawer").activeSelf());
    // The cup is asked about the whole hierarchy, because it is the area above it that is switched
    // off.
    EXPECT_FALSE(stage->object("Shelf/Point 0/Cup").activeInHierarchy());

    tap({3.0f, 0.0f});
    EXPECT_TRUE(stage->object("Shelf/Point 0/Cup").activeInHierarchy());
    EXPECT_TRUE(stage->object("Drawer/Spoon").activeInHierarchy());
    // Being visible again is not enough: the items must be draggable and the area colliders on
    // too.
    expectUnlocked();

    tap({3.0f, 0.0f});
    EXPECT_FALSE(stage->object("Drawer/Spoon").activeInHierarchy());
}

TEST_F(LockerTest, LockingAnOpenCupboardLeavesItsLookButLocksItsItems) {
    open(cupboard());
    tap({3.0f, 0.0f});
    // Locking by call touches only the items and their areas. The state stays open and the
    // pictures do not swap, unlike a closing tap.
    locker("Cupboard").LockObjects();
    EXPECT_EQ(locker("Cupboard").CurrentState(), lockerState::open);
    EXPECT_TRUE(shows("Open"));
    expectLocked();
}

TEST_F(LockerTest, LockingAnOpenDoorLeavesItOpenButLocksItsItems) {
    open(swingingDoor());
    tap({0.0f, 4.0f});
    // The turn takes about a second, so 1.1 s is enough to find the door at rest. The items have
    // been released by then, which gives the call something to lock.
    stage->world.run(1.1f);
    locker("Door").LockObjects();
    EXPECT_NEAR(doorAngle(), 120.0f, 1e-3f);
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::open);
    expectLocked();
}

TEST_F(LockerTest, ASwingingDoorReleasesItsItemsOnlyWhenItHasTurnedOpen) {
    open(swingingDoor());
    const std::size_t mark = stage->soundMark();
    stage->press({0.0f, 4.0f});
    EXPECT_TRUE(CameraController::stop);
    // The state says open from the moment of the press, while the items wait for the end of the
    // turn. Code that needs the items free cannot go by the state alone.
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::open);
    EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot chime on Sound Manager"));
    stage->lift();

    // Counted in frames to catch the door just before it stops: after 60 - 3 = 57 frames it is
    // past 90 degrees but short of 120, with everything still locked. Two more frames finish the
    // turn and release the items.
    stage->world.step(framesForOneSecond - 3);
    EXPECT_GT(doorAngle(), 90.0f);
    EXPECT_LT(doorAngle(), 120.0f);
    expectLocked();
    stage->world.step(2);
    EXPECT_NEAR(doorAngle(), 120.0f, 1e-3f);
    expectUnlocked();
}

TEST_F(LockerTest, ASwingingDoorLocksAtOnceWhenItCloses) {
    open(swingingDoor());
    tap({0.0f, 4.0f});
    stage->world.run(1.1f);
    const std::size_t mark = stage->soundMark();

    stage->press({-8.0f, -4.0f});
    // Checked before any further time is run: closing locks at its start, opening unlocks at its
    // end, so nothing can be taken through a moving door.
    expectLocked();
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::close);
    EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot whoosh on Sound Manager"));
    stage->lift();
    stage->world.run(1.1f);
    EXPECT_NEAR(doorAngle(), 0.0f, 1e-3f);
    // The end of the closing turn must not unlock anything, as the end of an opening one does.
    expectLocked();
}

TEST_F(LockerTest, TouchesWhileTheDoorTurnsAreIgnoredButStillBlockPanning) {
    open(swingingDoor());
    tap({0.0f, 4.0f});
    // About halfway through the turn, so the next press finds the door moving.
    stage->world.run(0.5f);
    const std::size_t mark = stage->soundMark();

    stage->press({0.0f, 4.0f});
    EXPECT_TRUE(CameraController::stop);
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::open);
    EXPECT_THAT(stage->heardSince(mark), ::testing::IsEmpty());
    stage->lift();
    EXPECT_FALSE(CameraController::stop);

    // 0.5 + 0.6 s is just over the length of one turn. The door is fully open by then only if the
    // ignored touch neither restarted nor reversed it.
    stage->world.run(0.6f);
    EXPECT_NEAR(doorAngle(), 120.0f, 1e-3f);
    expectUnlocked();
}

TEST_F(LockerTest, ADriveLockerReactsOnlyToCalls) {
    open(swingingDoor({{"isWorkingIndependently", false}}));
    // Time runs before the tap as well, so the door is at rest and a turn in progress cannot be
    // why the touch is ignored.
    stage->world.run(1.1f);
    tap({0.0f, 4.0f});
    stage->world.run(1.1f);
    EXPECT_NEAR(doorAngle(), 0.0f, 1e-3f);
    // A touch that does not work the locker must leave panning free.
    EXPECT_FALSE(CameraController::stop);

    // This call turns the door and releases the items at the end, but the state still reads close.
    locker("Door").OpenTheLocker();
    stage->world.run(1.1f);
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::close) << "a call leaves the state alone";
    EXPECT_NEAR(doorAngle(), 120.0f, 1e-3f);
    expectUnlocked();

    // The state is already close here, yet setting it again locks the items and turns the door
    // back. The setter must therefore not return early when the value is unchanged.
    locker("Door").setCurrentState(lockerState::close);
    expectLocked();
    stage->world.run(1.1f);
    EXPECT_NEAR(doorAngle(), 0.0f, 1e-3f);
    // Setting the state to open shows at once, without waiting for the turn.
    locker("Door").setCurrentState(lockerState::open);
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::open);
}

TEST_F(LockerTest, AnOpeningOvertakenByAClosingNeverUnlocksTheClosedDoor) {
    open(swingingDoor());
    tap({0.0f, 4.0f});
    stage->world.run(0.5f);
    // Closes the door by call halfway through its opening, when a touch would have been ignored.
    locker("Door").setCurrentState(lockerState::close);

    // Now 1.1 s after the tap, past the moment when the opening would have ended and released the
    // items. It has been overtaken, so that release must not come.
    stage->world.run(0.6f);
    expectLocked();
    // 1.6 s after the closing began, enough for the door to be back at zero and still locked.
    stage->world.run(1.0f);
    EXPECT_NEAR(doorAngle(), 0.0f, 1e-3f);
    expectLocked();
    // Touches are ignored while the door turns, so this one would do nothing if the overtaken
    // opening had left the door marked as moving.
    stage->press({0.0f, 4.0f});
    EXPECT_EQ(locker("Door").CurrentState(), lockerState::open) << "the closing's end let touches in again";
}

} // namespace
