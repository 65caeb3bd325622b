// The milk factory: cows on the stand raise the milk in the machine and the drum, the filling belt
// carries an empty bottle to the filler and refuses any other, and the packing station caps a
// bottle and sends it down its belt.

#include "MilkFactoryStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace milk_stage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a headless stage with objects put in place either by settle, which lands them directly,
// or by drag, which needs about a quarter second more to land. The world then runs for exact
// times, and the checks read the parents, local positions, milk levels, drag flags and sounds that
// result. To pin a moment, several tests run to one frame short of it, check that nothing has
// happened yet, then take a single step. A bottle's parent tells its state: under the station
// itself it has been taken on, under the station's Point it only lies there, and with no parent it
// is loose in the world.
constexpr float frame = TestWorld::frame;

// The drum's milk surface moves in a straight line with the level: 0.087 when empty, 0.382 when
// full, so a level of 0.25 gives 0.087 + 0.295 * 0.25 = 0.16075.
float drumYAt(float level) {
    return 0.087f + (0.382f - 0.087f) * level;
}

TEST(MilkCowStandTest, ACowLedOntoTheStandRaisesTheMilkByAQuarterOverOneSecond) {
    MilkStage stage;
    // Let go a little off the spot on purpose: the cow must still end up hanging under it.
    stage.drag({-8.0f, -3.0f}, cowSpot + Vec2(0.4f, 0.3f));
    stage.world.run(0.25f + 2 * frame);
    ASSERT_EQ(pathOf(stage.find("Cow").parent()), "Cow Stand/Spot");
    stage.world.run(0.5f);
    EXPECT_GT(stage.machineMilk().localScale().y, 0.0f);
    // Strictly between the start and the target halfway through, so a jump straight to the new
    // level would fail.
    EXPECT_LT(stage.machineMilk().localScale().y, 0.25f);
    stage.world.run(0.5f);
    EXPECT_FLOAT_EQ(stage.machineMilk().localScale().y, 0.25f);
    EXPECT_FLOAT_EQ(stage.drumMilk().localPosition().y, drumYAt(0.25f));
    EXPECT_FLOAT_EQ(stage.machineMilk().localScale().x, 1.0f) << "only the height changes";
}

TEST(MilkCowStandTest, TheLevelRisesByAQuarterAndStopsAtFull) {
    struct Case {
        float before;
        float after;
    };
    // A quarter is added and the sum is held at 1: 0.5 goes to 0.75, but 0.9 would reach 1.15 and
    // stops at 1, and a full machine stays full.
    for (const Case c : {Case{0.0f, 0.25f}, Case{0.5f, 0.75f}, Case{0.9f, 1.0f}, Case{1.0f, 1.0f}}) {
        MilkStage stage;
        // Only the machine's milk is set by hand. The drum is left as it is, so the check on it
        // below asks for the height that belongs to the machine's level.
        stage.machineMilk().setLocalScale(Vec3(1.0f, c.before, 1.0f));
        stage.settle(stage.find("Cow"), "Cow Stand", "Spot");
        stage.world.run(1.0f + frame);
        EXPECT_FLOAT_EQ(stage.machineMilk().localScale().y, c.after) << "from " << c.before;
        EXPECT_FLOAT_EQ(stage.drumMilk().localPosition().y, drumYAt(c.after)) << "from " << c.before;
        EXPECT_EQ(pathOf(stage.find("Cow").parent()), "Cow Stand/Spot") << "the cow stays on the stand";
        EXPECT_THAT(stage.heardSince(), IsEmpty());
    }
}

TEST(MilkCowStandTest, FourCowsFillTheMachineAndNothingLowersIt) {
    MilkStage stage;
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float level : expected) {
        // The same cow is settled anew each round, and each placement counts as another cow. The
        // fifth one finds the machine full.
        stage.settle(stage.find("Cow"), "Cow Stand", "Spot");
        // Each rise takes a second and must end before the next placement, or the levels read here
        // would be partway values.
        stage.world.run(1.0f + frame);
        EXPECT_FLOAT_EQ(stage.machineMilk().localScale().y, level);
    }
    EXPECT_FLOAT_EQ(stage.drumMilk().localPosition().y, 0.382f);
}

// The 5.5 seconds are a wait of 0.5, a ride of 2 and a filling of 3, and each boundary is checked
// from both sides.
TEST(MilkFillingBeltTest, AnEmptyBottleRidesToTheFillerAndIsFullAfterFiveAndAHalfSeconds) {
    MilkStage stage(Json::array({bottleObject("Bottle", {-2.0f, 3.0f})}));
    Transform& bottle = stage.find("Bottle");
    stage.settle(bottle, "Filling Belt");
    EXPECT_EQ(pathOf(bottle.parent()), "Filling Belt");
    EXPECT_THAT(bottle.localPosition(), IsNear(Vec3(0.0f)));
    // The bottle cannot be picked up from the moment it is taken on until it is full.
    EXPECT_FALSE(stage.itemOf(bottle).isAllowToDrag);

    stage.world.run(0.5f - frame);
    EXPECT_THAT(stage.heardSince(), IsEmpty());
    EXPECT_FLOAT_EQ(bottle.localPosition().x, 0.0f) << "the belt waits half a second";
    stage.world.step();
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Loop Source"));

    stage.world.run(2.0f - frame);
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Loop Source"));
    EXPECT_FALSE(stage.milkEffect().isEmitting());
    stage.world.step();
    // The list grows from the start of the test, so the first hum is still in it. The hum stops,
    // the water sounds and the milk effect starts in the same step that ends the ride.
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Loop Source",
                                                "stop on Loop Source", "one-shot water on Sound Manager"));
    EXPECT_TRUE(stage.milkEffect().isEmitting());
    EXPECT_FLOAT_EQ(bottle.localPosition().x, 2.37f);
    EXPECT_FLOAT_EQ(bottle.localPosition().y, 0.0f);

    stage.world.run(3.0f - frame);
    EXPECT_LT(stage.milkIn(bottle), 1.0f);
    EXPECT_FALSE(stage.itemOf(bottle).isAllowToDrag) << "not before the bottle is full";
    stage.world.step();
    EXPECT_FLOAT_EQ(stage.milkIn(bottle), 1.0f);
    EXPECT_TRUE(stage.itemOf(bottle).isAllowToDrag);
    // Filling leaves the cap off; only the packing station puts it on.
    EXPECT_FALSE(stage.cap(bottle).gameObject().activeSelf());
}

TEST(MilkFillingBeltTest, ABottleDroppedAboveTheBeltLandsOnItsLineAndCanBeCarriedOffFull) {
    MilkStage stage(Json::array({bottleObject("Bottle", {-2.0f, 3.0f})}));
    Transform& bottle = stage.find("Bottle");
    stage.drag({-2.0f, 3.0f}, beltPoint + Vec2(0.3f, 0.4f));
    // A quarter second for the drop, 5.5 for the whole filling, and a few frames to spare.
    stage.world.run(0.25f + 5.5f + 4 * frame);
    EXPECT_EQ(pathOf(bottle.parent()), "Filling Belt");
    EXPECT_THAT(bottle.worldPosition(), IsNear(Vec3(2.37f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(stage.milkIn(bottle), 1.0f);

    // The drag has to start where the ride left the bottle, not at the belt's point where it was
    // dropped.
    stage.drag({2.37f, 0.0f}, {-3.0f, -2.0f});
    stage.world.run(0.6f);
    EXPECT_EQ(bottle.parent(), nullptr);
    EXPECT_FLOAT_EQ(bottle.worldPosition().y, barnFloorY) << "let go in mid-air, it falls to the floor";
    EXPECT_FLOAT_EQ(stage.milkIn(bottle), 1.0f);
}

TEST(MilkFillingBeltTest, ABottleThatIsNotEmptyIsRefusedAndDropsToTheGround) {
    struct Case {
        const char* bottle;
        float milk;
        bool capOn;
    };
    // The last case shows that having no milk is not enough: a bottle with its cap on is refused
    // as well.
    for (const Case c :
         {Case{"half full", 0.5f, false}, Case{"full", 1.0f, false}, Case{"empty with a cap", 0.0f, true}}) {
        MilkStage stage(Json::array({bottleObject("Bottle", {-2.0f, 3.0f}, c.milk, c.capOn)}));
        Transform& bottle = stage.find("Bottle");
        stage.settle(bottle, "Filling Belt");
        EXPECT_EQ(bottle.parent(), nullptr) << c.bottle;
        // Refusing only lets go of the bottle: it is still at the point here and then falls
        // straight down, so its x stays that of the belt's point.
        EXPECT_THAT(bottle.worldPosition(), IsNear(Vec3(beltPoint, 0.0f))) << c.bottle;
        stage.world.run(0.5f + frame);
        EXPECT_FLOAT_EQ(bottle.worldPosition().y, barnFloorY) << c.bottle;
        EXPECT_FLOAT_EQ(bottle.worldPosition().x, beltPoint.x) << c.bottle;
        // Longer than the 5.5 seconds of a full filling, so a belt that started late would be
        // heard.
        stage.world.run(6.0f);
        EXPECT_THAT(stage.heardSince(), IsEmpty()) << c.bottle;
        EXPECT_FLOAT_EQ(stage.milkIn(bottle), c.milk) << c.bottle;
        EXPECT_EQ(stage.cap(bottle).gameObject().activeSelf(), c.capOn) << c.bottle;
        EXPECT_TRUE(stage.itemOf(bottle).isAllowToDrag) << c.bottle;
        EXPECT_FALSE(stage.milkEffect().isEmitting()) << c.bottle;
    }
}

TEST(MilkFillingBeltTest, ASecondBottleWaitsStillOnThePointUntilTheFirstIsTakenOff) {
    MilkStage stage(
        Json::array({bottleObject("First", {-2.0f, 3.0f}), bottleObject("Second", {-4.0f, 3.0f})}));
    Transform& first = stage.find("First");
    Transform& second = stage.find("Second");
    stage.settle(first, "Filling Belt");
    // Counted before the second bottle is settled, so neither its placement nor the long wait
    // after it may add a line to the log.
    const std::size_t drops = stage.world.log().lines.size();
    stage.settle(second, "Filling Belt");
    stage.world.run(5.5f + frame);
    ASSERT_FLOAT_EQ(stage.milkIn(first), 1.0f);
    // Still under the Point rather than the belt itself, which is how a waiting bottle differs
    // from one that rides.
    EXPECT_EQ(pathOf(second.parent()), "Filling Belt/Point");
    EXPECT_EQ(second.localPosition(), Vec3(0.0f));
    EXPECT_FLOAT_EQ(stage.milkIn(second), 0.0f);
    EXPECT_TRUE(stage.itemOf(second).isAllowToDrag) << "it can be taken off while it waits";
    EXPECT_EQ(stage.world.log().lines.size(), drops) << "no drop again and again onto the point";
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Loop Source",
                                                "stop on Loop Source", "one-shot water on Sound Manager"))
        << "the waiting bottle does not start the belt";

    // From here only the second bottle's sounds are listened to.
    const std::size_t mark = stage.soundMark();
    // Carrying off the full bottle is what starts the second one. Nobody touches the second, yet
    // it goes through the same wait, ride and filling.
    stage.drag({2.37f, 0.0f}, {-3.0f, -2.0f});
    stage.world.run(0.25f + 5.5f + 4 * frame);
    EXPECT_EQ(pathOf(second.parent()), "Filling Belt");
    EXPECT_FLOAT_EQ(second.localPosition().x, 2.37f);
    EXPECT_FLOAT_EQ(stage.milkIn(second), 1.0f);
    EXPECT_TRUE(stage.itemOf(second).isAllowToDrag);
    EXPECT_THAT(stage.heardSince(mark),
                ElementsAre("play machine-hum looping on Loop Source", "stop on Loop Source",
                            "one-shot water on Sound Manager"));
}

TEST(MilkFillingBeltTest, AWaitingBottleTakenOffTheBeltStaysWhereItIsPut) {
    MilkStage stage(
        Json::array({bottleObject("First", {-2.0f, 3.0f}), bottleObject("Second", {-4.0f, 3.0f})}));
    Transform& first = stage.find("First");
    Transform& second = stage.find("Second");
    stage.settle(first, "Filling Belt");
    stage.settle(second, "Filling Belt");
    stage.world.run(1.0f);
    // The waiting bottle is picked up at the belt's point while the first is still on its way
    // through the filling.
    stage.drag(beltPoint, {-3.0f, -4.0f});
    stage.world.run(0.6f);
    EXPECT_EQ(second.parent(), nullptr);
    EXPECT_THAT(second.worldPosition(), IsNear(Vec3(-3.0f, barnFloorY, 0.0f)));

    // The belt comes clear: the bottle taken off does not ride from the floor.
    stage.world.run(5.0f);
    // More than 5.5 seconds have passed since the first bottle was settled, so it is full and can
    // be dragged.
    stage.drag({2.37f, 0.0f}, {3.0f, -4.0f});
    // Enough for the drop, the half second of waiting and the two seconds of riding, so a second
    // bottle wrongly remembered by the belt would have moved by now.
    stage.world.run(3.0f);
    EXPECT_EQ(second.parent(), nullptr);
    EXPECT_THAT(second.worldPosition(), IsNear(Vec3(-3.0f, barnFloorY, 0.0f)));
    EXPECT_FLOAT_EQ(stage.milkIn(second), 0.0f);
    EXPECT_EQ(first.parent(), nullptr);
}

TEST(MilkFillingBeltTest, APointHoldingNoItemIsLeftAlone) {
    MilkStage stage;
    GameObject& marker = stage.world.create("Marker");
    stage.settle(marker.transform(), "Filling Belt");
    stage.world.run(6.0f);
    EXPECT_EQ(pathOf(marker.transform().parent()), "Filling Belt/Point");
    EXPECT_THAT(stage.heardSince(), IsEmpty());

    // The marker still occupies the belt's own point, so the event is raised by hand with the
    // cow's spot, which has nothing on it in this test.
    stage.area("Filling Belt").PlayObjectPlacedEvent(stage.transform("Cow Stand/Spot"));
    stage.world.step();
    EXPECT_THAT(stage.heardSince(), IsEmpty()) << "an empty point";
}

// One second of sinking ends with the cap, one second of sliding follows, and a hop of half a
// second ends the packing.
TEST(MilkPackingTest, ABottleSinksGetsItsCapAtOneSecondSlidesAndHopsOffByTwoAndAHalf) {
    MilkStage stage(Json::array({bottleObject("Bottle", {-2.0f, 3.0f}, 1.0f)}));
    Transform& bottle = stage.find("Bottle");
    stage.settle(bottle, "Packing Station");
    EXPECT_EQ(pathOf(bottle.parent()), "Packing Station");

    stage.world.run(1.0f - frame);
    EXPECT_FALSE(stage.cap(bottle).gameObject().activeSelf());
    EXPECT_FALSE(stage.packingBelt().enabled());
    EXPECT_THAT(stage.heardSince(), IsEmpty());
    stage.world.step();
    EXPECT_FLOAT_EQ(bottle.localPosition().y, -0.331f);
    EXPECT_TRUE(stage.cap(bottle).gameObject().activeSelf());
    EXPECT_TRUE(stage.magicEffect().isEmitting());
    // The packing belt is enabled only while the bottle slides: off until the cap is on, off again
    // when the slide ends.
    EXPECT_TRUE(stage.packingBelt().enabled());
    EXPECT_THAT(stage.heardSince(), ElementsAre("one-shot chime on Sound Manager"));

    stage.world.run(1.0f - frame);
    EXPECT_TRUE(stage.packingBelt().enabled());
    stage.world.step();
    EXPECT_FLOAT_EQ(bottle.localPosition().x, 1.193f);
    EXPECT_FALSE(stage.packingBelt().enabled());

    stage.world.run(0.25f);
    // The hop ends at -0.759, lower than it began, so being above -0.331 halfway shows an arc and
    // not a plain fall.
    EXPECT_GT(bottle.localPosition().y, -0.331f) << "in the air";
    stage.world.run(0.25f);
    EXPECT_THAT(bottle.localPosition(), IsNear(Vec3(2.128f, -0.759f, 0.0f)));
    EXPECT_EQ(pathOf(bottle.parent()), "Packing Station");
    EXPECT_TRUE(stage.itemOf(bottle).isAllowToDrag);
    EXPECT_FLOAT_EQ(stage.milkIn(bottle), 1.0f);
}

TEST(MilkPackingTest, AnEmptyBottleCanBePackedAndIsThenRefusedByTheBelt) {
    MilkStage stage(Json::array({bottleObject("Bottle", {-2.0f, 3.0f})}));
    Transform& bottle = stage.find("Bottle");
    stage.drag({-2.0f, 3.0f}, stationPoint + Vec2(0.2f, 0.3f));
    stage.world.run(0.25f + 2.5f + 4 * frame);
    // The cap is what the rest of the test depends on: without it this empty bottle would be
    // welcome on the belt.
    ASSERT_TRUE(stage.cap(bottle).gameObject().activeSelf());
    const Vec3 packed = bottle.worldPosition();
    // The station stands at x 6 and the bottle ends 2.128 along it, so it lies at 8.128 in the
    // world.
    EXPECT_THAT(packed, IsNear(Vec3(6.0f + 2.128f, -0.759f, 0.0f)));

    stage.drag(Vec2(packed), beltPoint + Vec2(0.2f, 0.3f));
    stage.world.run(0.25f + 0.5f + 4 * frame);
    EXPECT_EQ(bottle.parent(), nullptr);
    EXPECT_FLOAT_EQ(bottle.worldPosition().y, barnFloorY);
    EXPECT_FLOAT_EQ(stage.milkIn(bottle), 0.0f);
}

TEST(MilkFactoryListeningTest, StationsListenOnlyWhileEnabled) {
    MilkStage stage(
        Json::array({bottleObject("Bottle", {-2.0f, 3.0f}), bottleObject("Other", {-4.0f, 3.0f})}));
    // The stations are switched off only after the stage is built, so they have to stop listening
    // at that moment.
    stage.factory().setEnabled(false);
    stage.packing().setEnabled(false);
    stage.settle(stage.find("Cow"), "Cow Stand", "Spot");
    stage.settle(stage.find("Bottle"), "Filling Belt");
    stage.settle(stage.find("Other"), "Packing Station");
    stage.world.run(6.0f);
    EXPECT_FLOAT_EQ(stage.machineMilk().localScale().y, 0.0f);
    // The drop areas work without the stations: the bottles are still put on the points, but
    // nothing takes them on from there.
    EXPECT_EQ(pathOf(stage.find("Bottle").parent()), "Filling Belt/Point");
    EXPECT_EQ(pathOf(stage.find("Other").parent()), "Packing Station/Point");
    EXPECT_THAT(stage.heardSince(), IsEmpty());

    stage.factory().setEnabled(true);
    stage.packing().setEnabled(true);
    // Everything is placed again, because the placements made while the stations were off are not
    // caught up on.
    stage.settle(stage.find("Cow"), "Cow Stand", "Spot");
    stage.settle(stage.find("Bottle"), "Filling Belt");
    stage.settle(stage.find("Other"), "Packing Station");
    stage.world.run(5.5f + frame);
    // A level of 0.5 here would mean that the earlier cow was counted too, or that switching the
    // station on again made it listen twice.
    EXPECT_FLOAT_EQ(stage.machineMilk().localScale().y, 0.25f) << "one cow, counted once";
    EXPECT_FLOAT_EQ(stage.milkIn(stage.find("Bottle")), 1.0f);
    EXPECT_TRUE(stage.cap(stage.find("Other")).gameObject().activeSelf());
}

} // namespace
