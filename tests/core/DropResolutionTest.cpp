// Where a dropped item lands: the base InteractedWith, driven by real drags on the drop stage
// (support/fixtures/drop-stage.json) and, where exact distances matter, by calling it on the tray
// (support/fixtures/tray.json) as the scene-state restore does.

#include "CaseName.h"
#include "DragStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drags an apple across a loaded stage with real touches, lets it go at a chosen spot and checks
// what the drop did to its parent, place, scale, drawing order, sounds and log. DropTest performs
// the drag and notes the frame the drop ran in; tests then step to exact frames after it, since a
// move to a point takes 15 frames and a glide or fall takes 30. Parameterised fixtures build on it
// to vary the release spot, the colliders or the height. TrayTest skips the drag and calls
// InteractedWith directly, so that distances between points are exact.
constexpr int framesFor025s = 15; // at 60 frames a second
constexpr int framesFor05s = 30;

// The first line is expected once for each area looked at around the drop spot, the second once
// when the downward search finds an area. Tests count both to tell which of the two searches
// placed the item.
const std::string dropInside = "Object is dragged inside an area";
const std::string rayFound = "We raycasted and get an area with points or nor..";

// The drop stage with its apple at home, (-8.5, 4), at depth -0.5 and order 40.
class DropTest : public ::testing::Test {
protected:
    // Measured in the pantry's own space. The depth of -0.5 matters beyond home: a drop on the
    // ground or a fall keeps it, while a move to a point or a glide to an area ends at depth 0.
    static inline const Vec3 homeLocal{0.0f, 0.0f, -0.5f};

    // The listener is attached to the areas before any drag starts, so an arrival during the first
    // drop is already recorded.
    DropTest() : apple(stage.item("Pantry/Apple")), appleSprite(*apple.getComponent<SpriteRenderer>()) {
        listener.listenTo(stage.area("Shelf"));
        listener.listenTo(stage.area("Crate"));
        listener.listenTo(stage.area("Table"));
        listener.listenTo(stage.area("Basket"));
        listener.listenTo(stage.area("Juicer"));
    }

    // Drags the apple from where it is to `at`; the drop has just run, and the sounds heard at the
    // drop are counted from the frame it ran in.
    void dropAppleAt(Vec2 at) {
        stage.press(Vec2(appleTransform().worldPosition()));
        stage.moveTo(at);
        stage.lift();
        // The drop does not run in the frame of the lift. Two frames pass, the sounds are marked,
        // and the third frame runs the drop. Marking between them keeps the pick-up and carrying
        // sounds out of heardAtDrop but leaves the drop's own sound in.
        stage.world.step(2);
        soundsBeforeDrop = stage.soundMark();
        stage.world.step();
        // Everything timed in these tests counts from here, so stepTo(15) means 15 frames after
        // the drop ran, not after the finger was lifted.
        dropFrame = frame();
    }

    // stepTo steps the difference between its target and this count, so a test must ask for frames
    // in rising order; an earlier frame would give a negative number of steps.
    int frame() { return static_cast<int>(stage.world.engine().time().frameCount()); }
    // Frames stepped until `frameAfterDrop` frames have passed since the drop.
    void stepTo(int frameAfterDrop) { stage.world.step(dropFrame + frameAfterDrop - frame()); }

    Transform& appleTransform() { return apple.transform(); }
    std::string appleParent() { return pathOf(appleTransform().parent()); }
    std::string appleLayer() { return appleSprite.sortingLayerName(); }
    Animator& appleAnimator() { return *apple.getComponent<Animator>(); }
    std::shared_ptr<const AnimationClip> clip(const std::string& path) {
        return stage.world.assets().animationClip(path);
    }
    // The list runs from the drop up to now, so it grows as a test steps on, and a later call also
    // returns the sounds of the earlier one.
    std::vector<std::string> heardAtDrop() { return stage.heardSince(soundsBeforeDrop); }
    std::size_t logged(const std::string& line) { return stage.world.log().count(line); }

    // Going home undoes everything a drag and a drop change: the parent, the local place, the
    // carried or shrunken scale, the drag layer and the order. A check that passes here means no
    // trace of the drop is left on the apple.
    void expectAtHome() {
        EXPECT_EQ(appleParent(), "Pantry");
        EXPECT_THAT(appleTransform().localPosition(), IsNear(homeLocal));
        EXPECT_THAT(appleTransform().localScale(), IsNear(Vec3(1.0f)));
        EXPECT_EQ(appleLayer(), "Default");
        EXPECT_EQ(appleSprite.sortingOrder, 40);
    }

    // Runs after each test of this fixture and of those derived from it, so a warning or an error
    // logged at any moment fails the test even when its own checks pass.
    void TearDown() override {
        for (const LogLine& line : stage.world.log().lines)
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }

    // Members are built in the order they are declared, and the apple, its sprite and the listener
    // all refer to objects in the stage, so the stage must stay first.
    DragStage stage{{"drop-stage.json"}};
    farm::Interactable& apple;
    SpriteRenderer& appleSprite;
    ArrivalListener& listener = addListener<ArrivalListener>(stage);
    std::size_t soundsBeforeDrop = 0;
    int dropFrame = 0;
};

// Point 2 lies at (-3.8, 1.5), about 0.32 from the release spot, and Point 1 at (-5, 1.5), about
// 1.14 away. Parent, order, scale and sound change in the drop's own frame; the place changes over
// the next 15 frames.
TEST_F(DropTest, GoesToTheNearestFreePointAndAnnouncesItsArrivalAQuarterSecondLater) {
    dropAppleAt({-3.9f, 1.2f});

    EXPECT_EQ(appleParent(), "Shelf/Point 2") << "parented at once, nearest point";
    EXPECT_EQ(appleLayer(), "Default");
    EXPECT_EQ(appleSprite.sortingOrder, 11) << "one above the shelf's sprite";
    EXPECT_THAT(appleTransform().localScale(), IsNear(Vec3(1.0f))) << "its start scale, not the carried one";
    EXPECT_THAT(heardAtDrop(), ElementsAre("one-shot place on Sound Manager"))
        << "the area's sound, not the item's";
    EXPECT_EQ(logged(dropInside), 1u);
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Shelf"));
    // The item already hangs under the point but keeps its world place, depth included, so the
    // move starts from where the finger left it instead of jumping.
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-3.9f, 1.2f, -0.5f)))
        << "the move has not begun";

    // One frame short of the end there must be no announcement and the item must still be
    // measurably off its point. Together with the next frame this pins the arrival to frame 15
    // exactly.
    stepTo(framesFor025s - 1);
    EXPECT_THAT(listener.arrivals, IsEmpty());
    EXPECT_FALSE(glm::distance(appleTransform().worldPosition(), Vec3(-3.8f, 1.5f, 0.0f)) < 1e-3f);
    stepTo(framesFor025s);
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_EQ(listener.arrivals[0].point, "Point 2");
    EXPECT_EQ(listener.arrivals[0].firstChild, "Apple");
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-3.8f, 1.5f, 0.0f)));

    // A further second would reveal a move that repeats or announces its end twice.
    stage.world.run(1.0f);
    EXPECT_EQ(listener.arrivals.size(), 1u) << "one arrival per drop";
}

// With the nearest point occupied, the choice falls to the next nearest on the same shelf, about
// 1.14 away, before any other area is tried.
TEST_F(DropTest, TakenPointsArePassedOver) {
    stage.occupy("Shelf/Point 2");
    dropAppleAt({-3.9f, 1.2f});
    EXPECT_EQ(appleParent(), "Shelf/Point 1");
}

// The shelf and the crate both cover the release spot. A full shelf does not end the search: the
// crate is looked at next, and the order and the sound then come from the crate alone.
TEST_F(DropTest, AFullAreaPassesTheItemToTheNextAreaAroundIt) {
    for (const char* point : {"Shelf/Point 0", "Shelf/Point 1", "Shelf/Point 2"})
        stage.occupy(point);
    dropAppleAt({-3.9f, 1.2f});

    EXPECT_EQ(appleParent(), "Crate/Point");
    EXPECT_EQ(appleSprite.sortingOrder, 30);
    EXPECT_THAT(heardAtDrop(), ElementsAre("one-shot whoosh on Sound Manager"));
    EXPECT_EQ(logged(dropInside), 2u) << "both areas were looked at";
}

TEST_F(DropTest, WhenEveryAreaIsFullTheItemFallsToTheGroundBelowOrGoesHome) {
    for (const char* point : {"Shelf/Point 0", "Shelf/Point 1", "Shelf/Point 2", "Crate/Point"})
        stage.occupy(point);
    // With all four points taken the item is left without a parent and falls from 1.2 to the
    // floor's height of -3.5 in 30 frames, keeping its x and its depth.
    dropAppleAt({-3.9f, 1.2f});
    EXPECT_EQ(appleParent(), "none");
    stepTo(framesFor05s);
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-3.9f, -3.5f, -0.5f))) << "onto the floor";

    // The points stay occupied, so with the floor switched off too there is nothing left to take
    // the item. The second drag picks it up from where it landed, and it is home in the drop's own
    // frame, with no fall to wait for.
    stage.object("Floor").setActive(false);
    dropAppleAt({-3.9f, 1.2f});
    expectAtHome();
}

// The table has no points, so there is no move and no arrival; the item becomes its child in
// place. At height 0 the order is |500 - 0| = 500 and the scale is 0.4, the small end of the
// range.
TEST_F(DropTest, AnAreaWithoutPointsKeepsTheItemWhereItWasLetGo) {
    dropAppleAt({0.0f, 0.0f});

    EXPECT_EQ(appleParent(), "Table");
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(0.0f, 0.0f, -0.5f)));
    EXPECT_EQ(appleLayer(), "Default");
    EXPECT_EQ(appleSprite.sortingOrder, 500) << "ordered by its height at once";
    EXPECT_THAT(appleTransform().localScale(), IsNear(Vec3(0.4f))) << "scaled by its height";
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Table"));
    EXPECT_THAT(heardAtDrop(), IsEmpty());
    EXPECT_EQ(logged(dropInside), 1u);

    // Waiting a second shows that no delayed move or announcement follows the immediate placing.
    stage.world.run(1.0f);
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(0.0f, 0.0f, -0.5f)));
    EXPECT_THAT(listener.arrivals, IsEmpty());
}

// Compare the juicer test below: there the area has a point and plays the clip itself. Here the
// same clip runs on the item's own Animator.
TEST_F(DropTest, AnItemWithAnAnimationPlaysItItselfOnAnAreaWithoutPoints) {
    apple.animationToTrigger = clip("animations/juicer-spin.json");
    dropAppleAt({0.0f, 0.0f});
    EXPECT_EQ(appleAnimator().currentState(), "juicer-spin");
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Table"));
}

TEST_F(DropTest, AResettingAreaAnnouncesTheItemOnItsPointBeforeSendingItHome) {
    stage.area("Basket").clipToPlay = clip("animations/carrot-wiggle.json");
    // This first drop gives lastInteractedWithObject a known value. Without it the last check
    // could not tell an untouched field from one that was never set.
    dropAppleAt({0.0f, 0.0f}); // first onto the table, which becomes its last area
    dropAppleAt({4.2f, -0.6f});

    EXPECT_EQ(appleParent(), "Basket/Point");
    EXPECT_EQ(appleSprite.sortingOrder, 899);
    EXPECT_THAT(heardAtDrop(), ElementsAre("one-shot chime on Sound Manager"));
    // Integer division makes this frame 7 of 15. The bounds are wide on purpose: they show that
    // the scale is between full and nothing without fixing the curve it follows.
    stepTo(framesFor025s / 2);
    const float halfway = appleTransform().localScale().x;
    EXPECT_GT(halfway, 0.05f);
    EXPECT_LT(halfway, 0.95f) << "it shrinks on the way";
    stepTo(framesFor025s - 1);
    EXPECT_THAT(listener.arrivals, IsEmpty());

    stepTo(framesFor025s);
    // The order within this one frame matters. The area announces while the item is still a child
    // of the point, and then the item goes home; the other way round, a listener would find an
    // empty point.
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_EQ(listener.arrivals[0].point, "Point");
    EXPECT_EQ(listener.arrivals[0].firstChild, "Apple") << "still on the point when the area announces it";
    expectAtHome();

    // The basket has a clip, yet the item stays in its starting state. This holds for a reset
    // found around the item; one found by the downward search does play the clip, as a later test
    // shows.
    EXPECT_EQ(appleAnimator().currentState(), "carrot-still") << "no clip on a reset around the item";
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Table"))
        << "its last area stays as it was";
}

// Both the area and the item bring a clip. The area's is chosen and runs on the item's Animator,
// and the 15-frame move goes on beside it, unlike with the item's own clip at the juicer.
TEST_F(DropTest, AnAreaClipIsPlayedByTheItemAndTheMoveStillArrives) {
    stage.area("Shelf").clipToPlay = clip("animations/carrot-wiggle.json");
    apple.animationToTrigger = clip("animations/juicer-spin.json"); // the area's clip wins
    dropAppleAt({-3.9f, 1.2f});

    EXPECT_EQ(appleAnimator().currentState(), "carrot-wiggle");
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Shelf"));
    stepTo(framesFor025s);
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_EQ(listener.arrivals[0].point, "Point 2");
    // The item's clip would be a job for the area, as with the juicer, so the absence of this line
    // shows that the shelf was not asked to play it.
    EXPECT_EQ(stage.world.log().count("\"Shelf\" has no Animator to play \"juicer-spin\""), 0u);
}

// Three things differ from a plain placing: the item is put on the point at once, the juicer's
// Animator plays the item's clip, and the juicer is barred from changing its animation meanwhile.
// The sound is a loop on the juicer's own source.
TEST_F(DropTest, AnItemAnimationIsPlayedByTheMachineWithTheItemSnappedOntoItsPoint) {
    apple.animationToTrigger = clip("animations/juicer-spin.json");
    dropAppleAt({7.0f, 2.5f});

    EXPECT_EQ(appleParent(), "Juicer/Point");
    EXPECT_THAT(appleTransform().localPosition(), IsNear(Vec3(0.0f))) << "on the point at once";
    EXPECT_EQ(appleSprite.sortingOrder, 21);
    EXPECT_EQ(stage.get<Animator>("Juicer").currentState(), "juicer-spin");
    EXPECT_FALSE(stage.item("Juicer").isAllowToChangeAnimation);
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Juicer"));
    EXPECT_THAT(heardAtDrop(), ElementsAre("play machine-hum looping on Juicer"));
    EXPECT_NE(appleAnimator().currentState(), "juicer-spin") << "the machine plays it, not the item";

    // A second is far more than the 15 frames a placing move takes, so an arrival would have shown
    // by now. The item rests at the point's world place although its move never ran.
    stage.world.run(1.0f);
    EXPECT_THAT(listener.arrivals, IsEmpty()) << "the placing move stays paused";
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(7.5f, 3.5f, 0.0f)));
}

// The height -1.234 becomes -123 hundredths, giving order 623. The scale grows from 0.4 at height
// 0 to 1 at -2: here 1.234 / 2 = 0.617 of the way, so about 0.77. No area is looked at and none is
// logged.
TEST_F(DropTest, OnTheGroundTheItemStaysAndIsOrderedByItsHeight) {
    dropAppleAt({-6.0f, -1.234f});

    EXPECT_EQ(appleParent(), "none");
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-6.0f, -1.234f, -0.5f)));
    EXPECT_EQ(appleLayer(), "Default");
    EXPECT_EQ(appleSprite.sortingOrder, 623) << "|500 - (-123)|";
    EXPECT_NEAR(appleTransform().localScale().x, 0.4f + 0.6f * 0.617f, 1e-3f);
    EXPECT_THAT(heardAtDrop(), IsEmpty());
    EXPECT_EQ(logged(dropInside), 0u);

    stage.world.run(1.0f);
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-6.0f, -1.234f, -0.5f))) << "no fall";
}

// Nothing surrounds the item at height 3, so the downward search finds the table. The parent and
// the remembered area change at once, but layer, order and depth scale wait for the landing 30
// frames later.
TEST_F(DropTest, AboveAnAreaWithoutPointsTheItemGlidesDownToItInHalfASecond) {
    dropAppleAt({0.0f, 3.0f});

    EXPECT_EQ(logged(rayFound), 1u);
    EXPECT_EQ(logged(dropInside), 0u);
    EXPECT_EQ(appleParent(), "Table");
    EXPECT_THAT(appleTransform().localScale(), IsNear(Vec3(1.0f)));
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Table"));

    stepTo(framesFor025s);
    // Halfway through, the item must be strictly between start and end, which rules out a jump at
    // either end of the half second.
    const float y = appleTransform().worldPosition().y;
    EXPECT_GT(y, -1.5f);
    EXPECT_LT(y, 3.0f);
    stepTo(framesFor05s - 1);
    EXPECT_EQ(appleLayer(), "Drag_Layer") << "ordered on arrival, not before";
    stepTo(framesFor05s);
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(0.0f, -1.5f, 0.0f)))
        << "the table's height, depth 0";
    EXPECT_EQ(appleLayer(), "Default");
    // At height -1.5 the order is |500 - (-150)| = 650 and the scale is 0.4 + 0.6 * 0.75 = 0.85.
    // An order taken at release, from height 3, would have been 200.
    EXPECT_EQ(appleSprite.sortingOrder, 650);
    EXPECT_NEAR(appleTransform().localScale().x, 0.85f, 1e-3f);
    EXPECT_THAT(listener.arrivals, IsEmpty());
}

// Once the downward search has found an area with points, the placing is the same as for a drop
// inside it: the nearest point, the area's sound and an arrival after 15 frames, not the 30 of a
// glide.
TEST_F(DropTest, AboveAnAreaWithPointsTheItemGoesToAPointAndArrives) {
    dropAppleAt({-5.0f, 3.5f});

    EXPECT_EQ(logged(rayFound), 1u);
    EXPECT_EQ(logged(dropInside), 0u);
    EXPECT_EQ(appleParent(), "Shelf/Point 1");
    EXPECT_EQ(appleSprite.sortingOrder, 11);
    EXPECT_THAT(heardAtDrop(), ElementsAre("one-shot place on Sound Manager"));
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Shelf"));
    stepTo(framesFor025s - 1);
    EXPECT_THAT(listener.arrivals, IsEmpty());
    stepTo(framesFor025s);
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_EQ(listener.arrivals[0].point, "Point 1");
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-5.0f, 1.5f, 0.0f)));
}

// The basket is now found from above, and two results differ from a drop inside it: the item plays
// the basket's clip and remembers the basket as its last area. The arrival and the way home are
// the same.
TEST_F(DropTest, AboveAResettingAreaTheItemShrinksHomeButStillPlaysTheClipAndRemembersTheArea) {
    stage.area("Basket").clipToPlay = clip("animations/carrot-wiggle.json");
    dropAppleAt({4.5f, 3.0f});

    EXPECT_EQ(logged(rayFound), 1u);
    EXPECT_EQ(appleParent(), "Basket/Point");
    EXPECT_EQ(appleAnimator().currentState(), "carrot-wiggle");
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Basket"));
    stepTo(framesFor025s);
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_EQ(listener.arrivals[0].firstChild, "Apple");
    expectAtHome();
}

// The fall lasts 30 frames and leaves the item on the drag layer until it lands. At height -2 the
// order is |500 - (-200)| = 700 and the scale reaches its full 1.
TEST_F(DropTest, AboveTheGroundTheItemFallsOntoTheNearestGroundAndIsOrderedOnLanding) {
    dropAppleAt({-8.0f, 0.0f});

    EXPECT_EQ(appleParent(), "none");
    stepTo(framesFor025s);
    const float y = appleTransform().worldPosition().y;
    EXPECT_LT(y, 0.0f);
    EXPECT_GT(y, -2.0f);
    EXPECT_EQ(appleLayer(), "Drag_Layer");
    stepTo(framesFor05s);
    // The step's origin is nearer than the floor's, though the ray meets the floor's top first.
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(Vec3(-8.0f, -2.0f, -0.5f)));
    EXPECT_EQ(appleLayer(), "Default");
    EXPECT_EQ(appleSprite.sortingOrder, 700);
    EXPECT_NEAR(appleTransform().localScale().x, 1.0f, 1e-3f);
}

// Here the downward search is on and finds neither area nor ground. With that search off, the same
// release spot leaves the item hanging, as the last fall case below shows.
TEST_F(DropTest, WithNothingAroundOrBelowTheItemGoesHomeAtOnce) {
    dropAppleAt({7.5f, 0.0f});
    expectAtHome();
    EXPECT_THAT(heardAtDrop(), IsEmpty());
}

// Without the downward search the item drops straight to the nearest ground under it.
struct FallCase {
    const char* name;
    Vec2 releaseAt;
    Vec3 endsAt;
    const char* layer; // the item's layer once the fall is over
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const FallCase& c, std::ostream* out) {
    *out << c.name;
}

// DropTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second copy of the Test base.
class NoDownwardSearchTest : public DropTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(NoDownwardSearchTest, FallsToTheNearestGround) {
    const FallCase& c = GetParam();
    // Must be set before the drop, which reads it to decide whether areas below count. With it on,
    // a release at (-5, 3.5) ends on the shelf's Point 1; with it off, the same release falls past
    // the shelf to the floor.
    apple.isCheckDownwards = false;
    dropAppleAt(c.releaseAt);
    EXPECT_EQ(appleParent(), "none");
    EXPECT_EQ(logged(rayFound), 0u);
    stepTo(framesFor05s);
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(c.endsAt));
    EXPECT_EQ(appleLayer(), c.layer);
    // Ground gives no arrival, so the listener must stay empty in all three cases, including the
    // one where nothing catches the item.
    EXPECT_THAT(listener.arrivals, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Drops, NoDownwardSearchTest,
                         ::testing::Values(FallCase{.name = "past the shelf onto the floor",
                                                    .releaseAt = {-5.0f, 3.5f},
                                                    .endsAt = {-5.0f, -3.5f, -0.5f},
                                                    .layer = "Default"},
                                           FallCase{.name = "onto the step, whose origin is nearest",
                                                    .releaseAt = {-8.0f, 0.0f},
                                                    .endsAt = {-8.0f, -2.0f, -0.5f},
                                                    .layer = "Default"},
                                           FallCase{.name = "nowhere: stays as it was",
                                                    .releaseAt = {7.5f, 0.0f},
                                                    .endsAt = {7.5f, 0.0f, -0.5f},
                                                    .layer = "Drag_Layer"}),
                         RowName());

// A drop that no area takes, with the shared drop and home sounds set as the farm scenes set them:
// on the ground it is heard at once, in the air as it lands, and with nothing below as it goes
// home. Without the sounds (the stage's own sound manager) such drops stay silent, as above.
struct UntakenDropCase {
    const char* name;
    Vec2 releaseAt;
    bool checkDownwards;
    // The sounds of the drop's own frame; empty while the item is still in the air.
    std::vector<std::string> atDrop;
    std::vector<std::string> onLanding; // what the half-second fall adds, heard in its last frame
};

void PrintTo(const UntakenDropCase& c, std::ostream* out) {
    *out << c.name;
}

class UntakenDropSoundTest : public DropTest, public ::testing::WithParamInterface<UntakenDropCase> {};

TEST_P(UntakenDropSoundTest, IsHeard) {
    const UntakenDropCase& c = GetParam();
    // The sounds have to be in place before the drag, since a drop on the ground or one that goes
    // home is heard in the very frame it runs.
    stage.giveSharedDropSounds();
    apple.isCheckDownwards = c.checkDownwards;
    dropAppleAt(c.releaseAt);
    EXPECT_EQ(heardAtDrop(), c.atDrop);
    // Checking frame 29 and then frame 30 pins the landing sound to the last frame of the fall.
    // The second check compares the whole list since the drop, so a repeated sound would fail it
    // as well.
    stepTo(framesFor05s - 1);
    EXPECT_EQ(heardAtDrop(), c.atDrop) << "nothing more before it lands";
    stepTo(framesFor05s);
    std::vector<std::string> all = c.atDrop;
    all.insert(all.end(), c.onLanding.begin(), c.onLanding.end());
    EXPECT_EQ(heardAtDrop(), all);
}

const std::string placedOnce = "one-shot place on Sound Manager";

INSTANTIATE_TEST_SUITE_P(
    Drops, UntakenDropSoundTest,
    ::testing::Values(
        UntakenDropCase{"on the ground", {-6.0f, -1.234f}, true, {placedOnce}, {}},
        UntakenDropCase{"above the ground", {-8.0f, 0.0f}, true, {}, {placedOnce}},
        UntakenDropCase{
            "above the ground without the downward search", {-5.0f, 3.5f}, false, {}, {placedOnce}},
        UntakenDropCase{
            "with nothing around or below", {7.5f, 0.0f}, true, {"one-shot whoosh on Sound Manager"}, {}}),
    RowName());

// Colliders that look like areas but are not, for this item: it falls through them onto the
// floor, unless the collider is tagged "Ground" itself.
struct NotAnAreaCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. It runs after
    // the stage is loaded and before the drag.
    void (*prepare)(DragStage&, farm::Interactable&);
    Vec2 releaseAt;
    Vec3 endsAt;
};

void PrintTo(const NotAnAreaCase& c, std::ostream* out) {
    *out << c.name;
}

class NotAnAreaTest : public DropTest, public ::testing::WithParamInterface<NotAnAreaCase> {};

TEST_P(NotAnAreaTest, TheItemIsNotTakenByIt) {
    const NotAnAreaCase& c = GetParam();
    c.prepare(stage, apple);
    dropAppleAt(c.releaseAt);
    EXPECT_EQ(appleParent(), "none");
    // Neither search may have accepted the collider: the first count covers areas around the
    // release spot, the second those below it.
    EXPECT_EQ(logged(dropInside) + logged(rayFound), 0u);
    // The full fall time is waited out in each case. The item that rests on a collider tagged
    // Ground has not moved by then, so its end is its release spot.
    stepTo(framesFor05s);
    EXPECT_THAT(appleTransform().worldPosition(), IsNear(c.endsAt));
    EXPECT_EQ(appleLayer(), "Default");
}

INSTANTIATE_TEST_SUITE_P(
    Drops, NotAnAreaTest,
    ::testing::Values(
        NotAnAreaCase{.name = "a disabled area",
                      .prepare = [](DragStage& s, farm::Interactable&) { s.area("Table").setEnabled(false); },
                      .releaseAt = {0.0f, 0.0f},
                      .endsAt = {0.0f, -3.5f, -0.5f}},
        NotAnAreaCase{.name = "an area missing from the item's list",
                      .prepare =
                          [](DragStage& s, farm::Interactable& item) {
                              // The item carries its own list of colliders that may take it, and
                              // only the table is removed. The area itself stays enabled, so this
                              // case rests on the list alone.
                              std::erase(item.arrayOfAreasToCollideWith,
                                         Ref<Collider2D>(s.get<BoxCollider2D>("Table")));
                          },
                      .releaseAt = {0.0f, 3.0f},
                      .endsAt = {0.0f, -3.5f, -0.5f}},
        NotAnAreaCase{.name = "an area on the layer that queries pass over",
                      .prepare = [](DragStage& s, farm::Interactable&) { s.object("Table").setLayer(2); },
                      .releaseAt = {0.0f, 0.0f},
                      .endsAt = {0.0f, -3.5f, -0.5f}},
        NotAnAreaCase{.name = "a disabled area tagged Ground is ground",
                      .prepare =
                          [](DragStage& s, farm::Interactable&) {
                              // Switching off the area component leaves the collider working, and
                              // the tag then makes it ground. The item therefore rests at height 0
                              // instead of falling to -3.5.
                              s.area("Table").setEnabled(false);
                              s.object("Table").setTag("Ground");
                          },
                      .releaseAt = {0.0f, 0.0f},
                      .endsAt = {0.0f, 0.0f, -0.5f}}),
    RowName());

// Each height is cut to whole hundredths toward zero before the difference is taken.
struct HeightOrderCase {
    const char* name;
    float y;
    // The result of |500 - hundredths|. At -1.236 the hundredths are -123, giving 623 where
    // rounding down would give 624; at 6.5 they are 650, and the absolute value turns -150 into
    // 150.
    int order;
};

void PrintTo(const HeightOrderCase& c, std::ostream* out) {
    *out << c.name << ", y " << c.y;
}

class WorldOrderTest : public DropTest, public ::testing::WithParamInterface<HeightOrderCase> {};

TEST_P(WorldOrderTest, TheDrawingOrderComesFromTheHeightBelowTheBackgroundsTop) {
    // The method is called directly with no drag, so the height is exactly the one in the row. The
    // order depends on the world height, not on the place within the pantry.
    appleTransform().setWorldPosition({1.0f, GetParam().y, 0.0f});
    apple.ChangeMySortingOrderAccordingToWorld();
    EXPECT_EQ(appleSprite.sortingOrder, GetParam().order);
    EXPECT_EQ(appleLayer(), "Default");
}

INSTANTIATE_TEST_SUITE_P(Heights, WorldOrderTest,
                         ::testing::Values(HeightOrderCase{"below zero", -1.234f, 623},
                                           HeightOrderCase{"below zero, cut toward zero", -1.236f, 623},
                                           HeightOrderCase{"just below zero", -0.009f, 500},
                                           HeightOrderCase{"above zero", 2.468f, 254},
                                           HeightOrderCase{"at the top", 5.0f, 0},
                                           HeightOrderCase{"above the top", 6.5f, 150}),
                         RowName());

// The ground search other drop handlers call: on the ground it only orders the item.
TEST_F(DropTest, TheGroundSearchLeavesAnItemOnTheGroundWhereItIs) {
    Transform& item = appleTransform();
    // The apple starts as the pantry's child; detaching it puts it in the state of an item just
    // let go, with no parent to carry it along.
    item.detachFromParent();
    item.setWorldPosition({-6.0f, -1.234f, 0.0f});
    apple.DetectNearestGround(true);
    EXPECT_EQ(appleSprite.sortingOrder, 623);
    EXPECT_EQ(appleLayer(), "Default");
    // A fall would be over after half a second, so a full one proves that the search started no
    // move.
    stage.world.run(1.0f);
    EXPECT_THAT(item.worldPosition(), IsNear(Vec3(-6.0f, -1.234f, 0.0f)));

    item.setWorldPosition({-8.0f, 0.0f, 0.0f});
    apple.DetectNearestGround(true);
    // Exactly the length of a fall, from height 0 to the step's -2. Depth stays at 0 because the
    // search keeps the depth it was given.
    stage.world.run(0.5f);
    EXPECT_THAT(item.worldPosition(), IsNear(Vec3(-8.0f, -2.0f, 0.0f))) << "off the ground it falls";
    EXPECT_EQ(appleSprite.sortingOrder, 700);
}

// The tray's points lie 1.5, 0.8 and 0.8 from its centre, where the plum is resolved; a backup
// area with one point lies under it. Nothing is tagged "Ground".
class TrayTest : public ::testing::Test {
protected:
    TrayTest() : plum(stage.item("Home/Plum")) { listener.listenTo(stage.area("Twin Tray")); }

    // The plum as if let go here.
    void resolveAt(Vec3 at) {
        // The plum may still hang at home or on a point, and an item resolved on its own point
        // keeps it, so it is freed first. InteractedWith then runs at once, with no frames in
        // between.
        plum.transform().detachFromParent();
        plum.transform().setWorldPosition(at);
        plum.InteractedWith();
    }
    std::string plumParent() { return pathOf(plum.transform().parent()); }

    DragStage stage{{"tray.json"}};
    farm::Interactable& plum;
    ArrivalListener& listener = addListener<ArrivalListener>(stage);
};

struct PointCase {
    const char* name;
    // Occupied before the plum is resolved, so these points are passed over whatever their
    // distance.
    std::vector<std::string> taken;
    std::string goesTo;
};

void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name << ": to " << c.goesTo;
}

class FreePointTest : public TrayTest, public ::testing::WithParamInterface<PointCase> {};

// Points 1 and 2 tie at 0.8 and Point 0 is 1.5 away. With nothing taken Point 1 wins by its index;
// with both nearer ones taken, Point 0 is still preferred to the backup area. When all are full
// and no ground exists, the plum goes home.
TEST_P(FreePointTest, TheNearestFreePointWinsAndTiesGoToTheLowerIndex) {
    for (const std::string& point : GetParam().taken)
        stage.occupy(point);
    resolveAt(Vec3(0.0f));
    EXPECT_EQ(plumParent(), GetParam().goesTo);
}

INSTANTIATE_TEST_SUITE_P(
    Tray, FreePointTest,
    ::testing::Values(
        PointCase{"a tie goes to the lower index", {}, "Tray/Point 1"},
        PointCase{"the other of the tie", {"Tray/Point 1"}, "Tray/Point 2"},
        PointCase{"the farthest when the tie is taken", {"Tray/Point 1", "Tray/Point 2"}, "Tray/Point 0"},
        PointCase{"the farthest taken changes nothing", {"Tray/Point 0"}, "Tray/Point 1"},
        PointCase{"a full tray leaves the backup",
                  {"Tray/Point 0", "Tray/Point 1", "Tray/Point 2"},
                  "Backup/Point"},
        PointCase{"everything full sends it home",
                  {"Tray/Point 0", "Tray/Point 1", "Tray/Point 2", "Backup/Point"},
                  "Home"}),
    RowName());

TEST_F(TrayTest, AnItemResolvedAgainOnItsPointKeepsItEvenWithAFreePointAtTheSameSpot) {
    // Taking the two lower points forces the plum onto Point 2, which it would not get by index
    // while another point at the same spot was free.
    stage.occupy("Twin Tray/Point 0");
    stage.occupy("Twin Tray/Point 1");
    resolveAt({5.0f, -3.0f, 0.0f});
    ASSERT_EQ(plumParent(), "Twin Tray/Point 2");
    for (Transform* marker :
         {&stage.transform("Twin Tray/Point 0").child(0), &stage.transform("Twin Tray/Point 1").child(0)})
        stage.world.engine().destroy(marker->gameObject());
    // Lets the first placing finish, so that its arrival can be cleared and the one counted below
    // belongs to the second resolve.
    stage.world.run(1.0f);
    listener.arrivals.clear();
    const std::size_t mark = stage.soundMark();

    // Point 0 is free and exactly as near; the point the item sits on still wins.
    plum.InteractedWith();
    // Read right after the direct call, before any step, so the arrival can be checked against an
    // exact frame: 15 later, although the plum is already on its point.
    const int resolvedAt = static_cast<int>(stage.world.engine().time().frameCount());
    EXPECT_EQ(plumParent(), "Twin Tray/Point 2");
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("one-shot place on Sound Manager"));
    stage.world.step(framesFor025s);
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_EQ(listener.arrivals[0].point, "Point 2");
    EXPECT_EQ(listener.arrivals[0].frame, resolvedAt + framesFor025s);
}

} // namespace
