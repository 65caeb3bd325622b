// The egg incubator: its buttons, doors and lamp, the hatching routine timed to the frame, the
// hatching egg that leaves a chick, and the counters on its front.

#include "CaseName.h"
#include "IncubatorStage.h"

#include "core/ItemMover.h"
#include "platform/animation/Tweens.h"
#include "platform/audio/Audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace incubator_stage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The watch loop sees a change at the next frame boundary, so a time may be one frame late; the
// extra hundredth absorbs rounding in the summed times.
constexpr double frameSlack = TestWorld::frame * 1.01;

// What a run of the machine did, in seconds after the start button was pressed.
struct MachineRun {
    std::map<int, double> swaps; // egg -> when it was hidden
    // Times of the "chime" clip, in the order in which the engine recorded them.
    std::vector<double> hatchSounds;
    // Stays at -1 when the machine does not open within the watched time, so a comparison with the
    // expected time then fails.
    double opened = -1.0; // when the open button came back
    bool closedAtStart = false;
    bool lampAtStart = false;
};

// Presses start and steps frame by frame for `seconds`, noting each step of the machine.
MachineRun pressStartAndWatch(IncubatorStage& stage, float seconds) {
    MachineRun run;
    const double start = stage.now();
    // Taken before the click, so the search for chimes below skips the sounds of earlier runs.
    const std::size_t mark = stage.soundMark();
    // Despite its name, "off-button" starts the run and shuts the doors; "on-button" is the one
    // that opens them.
    stage.button("off-button").click();
    EXPECT_TRUE(stage.running());
    run.closedAtStart = stage.doorsClosed();
    run.lampAtStart = stage.lampOn();
    // Goes on for the full time even when the machine opens sooner, so callers must allow enough
    // seconds for all they check.
    while (stage.now() - start < seconds) {
        stage.world.step();
        // An egg counts as swapped once it is back under its own tray point and inactive. While it
        // lies in a spot the tray path finds nothing, and contains() keeps the first time noted
        // for it.
        for (int i = 0; i < spotCount; ++i)
            if (!run.swaps.contains(i) && stage.world.find(trayPointPath(i) + "/" + eggName(i)) &&
                !stage.egg(i).activeSelf())
                run.swaps[i] = stage.now() - start;
        // The test for a negative value keeps the first frame on which the machine has stopped;
        // later frames would overwrite it.
        if (run.opened < 0.0 && !stage.running())
            run.opened = stage.now() - start;
    }
    const auto& entries = stage.world.engine().recordedAudio().entries;
    for (std::size_t i = mark; i < entries.size(); ++i)
        if (entries[i].clip == "chime")
            run.hatchSounds.push_back(entries[i].seconds - start);
    return run;
}

// Searches the whole world and not just the spots, so a shell or chick left anywhere else is
// counted too.
int countNamed(IncubatorStage& stage, const std::string& name) {
    int count = 0;
    stage.world.engine().forEachObject([&](GameObject& object) { count += object.name() == name ? 1 : 0; });
    return count;
}

// Gives one string per spot, in order: empty for an empty spot, else the names of its children
// joined by "+". A shell left beside its chick would read "Hatching Egg+Chick" and fail the
// comparison.
std::vector<std::string> spotContents(IncubatorStage& stage) {
    std::vector<std::string> contents;
    for (int i = 0; i < spotCount; ++i) {
        std::string names;
        for (const Transform* child : stage.spot(i).children())
            names += (names.empty() ? "" : "+") + child->name();
        contents.push_back(names);
    }
    return contents;
}

TEST(ChickMachineTest, WithNoEggsTheDoorsCloseAndOpenAgainFourSecondsLaterWithoutASound) {
    IncubatorStage stage;
    stage.open();
    ASSERT_TRUE(stage.doorsOpen());
    ASSERT_FALSE(stage.lampOn());

    const MachineRun run = pressStartAndWatch(stage, 4.5f);
    EXPECT_TRUE(run.closedAtStart);
    EXPECT_TRUE(run.lampAtStart);
    // Empty spots add no time: the run is the first wait followed directly by the opening wait.
    EXPECT_NEAR(run.opened, firstSwap + openingWait, frameSlack);
    EXPECT_THAT(run.swaps, IsEmpty());
    EXPECT_THAT(run.hatchSounds, IsEmpty());
    EXPECT_TRUE(stage.doorsOpen());
    EXPECT_FALSE(stage.lampOn());
    EXPECT_EQ(countNamed(stage, "Hatching Egg"), 0);
}

TEST(ChickMachineTest, EggsInSpotsOneTwoAndFourOfFiveSwapASecondApartAndEachSoundsASecondAfterItsSwap) {
    IncubatorStage stage;
    // The eggs go into spots by index, so the one in the fourth spot is number 3 and spot 2 stays
    // empty.
    stage.openAndFill({0, 1, 3});

    // An empty run takes about four seconds and each egg adds one, so three eggs open the doors at
    // about seven; eight leaves a margin.
    const MachineRun run = pressStartAndWatch(stage, 8.0f);
    ASSERT_EQ(run.swaps.size(), 3u);
    EXPECT_NEAR(run.swaps.at(0), firstSwap, frameSlack);
    EXPECT_NEAR(run.swaps.at(1), firstSwap + swapGap, frameSlack);
    // Two gaps after the first swap, not three, because the empty spot 2 is passed without a wait.
    EXPECT_NEAR(run.swaps.at(3), firstSwap + 2 * swapGap, frameSlack);
    ASSERT_EQ(run.hatchSounds.size(), 3u);
    // Each chime comes one gap after its swap, at one, two and three gaps past the first. The
    // first chime thus falls together with the second swap.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(run.hatchSounds[static_cast<std::size_t>(k)],
                    firstSwap + swapGap * static_cast<float>(k + 1), frameSlack);
    // The opening wait is counted from the last chime, not from the last swap.
    EXPECT_NEAR(run.opened, run.hatchSounds.back() + openingWait, frameSlack);
    EXPECT_TRUE(stage.doorsOpen());
    EXPECT_FALSE(stage.lampOn());
    EXPECT_TRUE(stage.world.log().contains("Starting Hatching"));
}

TEST(ChickMachineTest, TheSwappedEggGoesHomeHiddenWithItsDragPermissionAndTheHatchingEggTakesItsSpot) {
    IncubatorStage stage;
    stage.openAndFill({2});
    // Stops a tenth of a second after the swap, inside the gap before the crack: the hatching egg
    // is in place but its animator is still off.
    stage.startAndRun(firstSwap + 0.1f);

    GameObject& egg = stage.egg(2);
    // The egg is hidden and put back under its tray point, not destroyed, so it can be brought out
    // again later.
    EXPECT_FALSE(egg.activeSelf());
    EXPECT_EQ(pathOf(egg.transform().parent()), trayPointPath(2));
    EXPECT_THAT(egg.transform().localPosition(), IsNear(Vec3(0.0f)));
    EXPECT_TRUE(stage.item(trayPointPath(2) + "/" + eggName(2)).isAllowToDrag);
    ASSERT_EQ(stage.spot(2).childCount(), 1);
    Transform& hatching = stage.spot(2).child(0);
    EXPECT_EQ(hatching.name(), "Hatching Egg");
    EXPECT_TRUE(hatching.gameObject().activeInHierarchy());
    EXPECT_THAT(hatching.localPosition(), IsNear(Vec3(0.0f)));
    EXPECT_FALSE(hatching.gameObject().getComponent<Animator>()->enabled()) << "the crack waits a second";

    stage.world.run(swapGap);
    EXPECT_TRUE(hatching.gameObject().getComponent<Animator>()->enabled());

    // Ten seconds reach well past the end of the run, so nothing that happens at its end brings
    // the egg back either.
    stage.world.run(10.0f);
    EXPECT_FALSE(egg.activeSelf()) << "the egg does not come back by itself";
}

TEST(ChickMachineTest, EveryFilledSpotEndsWithOneChickThatCanBeCarriedOffOnceTheDoorsOpen) {
    IncubatorStage stage;
    stage.openAndFill({0, 1, 2, 3, 4});
    // Five eggs take five gaps between the first swap and the last chime, then the opening wait;
    // the last tenth of a second lets the doors open before the checks.
    pressStartAndWatch(stage, firstSwap + spotCount * swapGap + openingWait + 0.1f);

    EXPECT_THAT(spotContents(stage), ElementsAre("Chick", "Chick", "Chick", "Chick", "Chick"));
    EXPECT_EQ(countNamed(stage, "Hatching Egg"), 0);
    EXPECT_EQ(countNamed(stage, "Chick"), spotCount);
    ASSERT_TRUE(stage.doorsOpen());

    const Vec2 spot = Vec2(stage.spot(4).worldPosition());
    // Taken before the drag, because afterwards the spot has no child through which to reach the
    // chick.
    Transform& chick = stage.spot(4).child(0);
    stage.drag(spot, spot + Vec2(2.0f, -1.5f));
    stage.world.run(0.6f);
    EXPECT_EQ(stage.spot(4).childCount(), 0) << "the chick was carried off";
    EXPECT_EQ(chick.parent(), nullptr);
    // The chick keeps the x at which it was let go and drops to the floor, so y is shedFloorY and
    // not the 1.5 below the spot that the drag aimed at.
    EXPECT_THAT(Vec2(chick.worldPosition()), IsNear(Vec2(spot.x + 2.0f, shedFloorY)));

    // Its home is the spot it hatched in.
    chick.gameObject().getComponent<farm::Interactable>()->ResetMe();
    EXPECT_EQ(pathOf(chick.parent()), spotPath(4));
}

TEST(ChickMachineTest, AfterEggHatchLeavesTheChickWhereItWasInTheSpotAndTakesTheShellAway) {
    IncubatorStage stage;
    stage.openAndFill({1});
    stage.startAndRun(firstSwap + 0.1f);
    GameObject& hatching = stage.spot(1).child(0).gameObject();
    auto& chick = *hatching.transform().find("Chick");
    chick.gameObject().setActive(true);
    // The chick moves from the shell to the spot; if its world position were not kept across the
    // change of parent, it would jump.
    const Vec3 before = chick.worldPosition();

    // Called by name just after the swap, before the machine starts the crack, so the result does
    // not depend on how long the animation lasts.
    ASSERT_TRUE(
        stage.world.registry().call(*hatching.getComponent<farm::EggHatchController>(), "AfterEggHatch"));
    EXPECT_FALSE(hatching.getComponent<Animator>()->enabled());
    EXPECT_EQ(pathOf(chick.parent()), spotPath(1));
    EXPECT_THAT(chick.worldPosition(), IsNear(before));
    // A frame passes before the spot is read, so that the shell's removal has taken effect.
    stage.world.step();
    EXPECT_EQ(spotContents(stage)[1], "Chick");
}

TEST(ChickMachineTest, ASecondRunLeavesChicksAloneAndOpensFourSecondsLater) {
    IncubatorStage stage;
    stage.openAndFill({0, 4});
    pressStartAndWatch(stage, 8.0f);
    ASSERT_THAT(spotContents(stage), ElementsAre("Chick", "", "", "", "Chick"));

    // Times and chimes of this run count from its own press. The chicks in spots 0 and 4 are
    // neither hatched nor waited for, so it lasts as long as an empty run.
    const MachineRun second = pressStartAndWatch(stage, 4.5f);
    EXPECT_THAT(second.hatchSounds, IsEmpty());
    EXPECT_NEAR(second.opened, firstSwap + openingWait, frameSlack);
    EXPECT_THAT(spotContents(stage), ElementsAre("Chick", "", "", "", "Chick"));
}

// A second start while the first run goes on reaches spots whose hatching egg is still cracking:
// it leaves them be, so every egg still makes exactly one chick.
TEST(ChickMachineTest, ASecondRunPassesOverAHatchingEggStillCrackingAndNoChickIsMadeTwice) {
    IncubatorStage stage;
    stage.openAndFill({0, 1, 2});
    // Half a second past the first swap, spot 0 holds a hatching egg whose crack has not begun,
    // while spots 1 and 2 still hold whole eggs.
    stage.startAndRun(firstSwap + 0.5f);
    // Opening brings the start button back, so start can be pressed a second time while the first
    // routine is still waiting.
    stage.button("on-button").click();
    EXPECT_TRUE(stage.doorsOpen()) << "the open button opens the doors while the routine goes on";
    stage.button("off-button").click();

    stage.world.run(12.0f);
    EXPECT_THAT(spotContents(stage), ElementsAre("Chick", "Chick", "Chick", "", ""));
    EXPECT_EQ(countNamed(stage, "Chick"), 3);
    EXPECT_EQ(countNamed(stage, "Hatching Egg"), 0);
    // Three chimes over both runs, one per egg; a spot worked on by both routines would add a
    // fourth.
    EXPECT_EQ(stage.world.engine().recordedAudio().timesStarted("chime"), 3u);
    EXPECT_TRUE(stage.doorsOpen());
}

TEST(ChickMachineTest, ASpotHoldingSomethingThatIsNoItemIsPassedOverWithoutWaiting) {
    IncubatorStage stage;
    stage.open();
    // A bare object fills the spot without being an egg, so the routine must tell an occupied spot
    // from one it can hatch.
    stage.world.create("Straw", &stage.spot(0));
    stage.putEgg(1, 1);

    const MachineRun run = pressStartAndWatch(stage, 6.0f);
    // Egg 1 swaps at the time the first egg of a run does; a wait spent on the straw would put it
    // one gap later.
    EXPECT_NEAR(run.swaps.at(1), firstSwap, frameSlack);
    EXPECT_EQ(run.swaps.size(), 1u);
    EXPECT_THAT(spotContents(stage), ElementsAre("Straw", "Chick", "", "", ""));
    EXPECT_TRUE(stage.object(spotPath(0) + "/Straw").activeSelf());
}

TEST(ChickMachineTest, WithoutAHatchingEggTemplateTheEggsStayAndTheMachineStillOpens) {
    // The null overrides the stage's usual template, and the message is expected as soon as the
    // stage is built, before a run starts.
    IncubatorStage stage(Json{{"eggTemplate", nullptr}});
    EXPECT_TRUE(stage.world.log().contains(
        "The incubator \"Incubator\" has no eggTemplate: its eggs stay as they are"));
    stage.openAndFill({0});

    const MachineRun run = pressStartAndWatch(stage, 4.5f);
    EXPECT_THAT(run.swaps, IsEmpty());
    // An egg that cannot be swapped costs no gap either, so the doors open when those of an empty
    // run do.
    EXPECT_NEAR(run.opened, firstSwap + openingWait, frameSlack);
    EXPECT_THAT(spotContents(stage), ElementsAre(eggName(0), "", "", "", ""));
}

// The routine reaches a spot while an egg is still gliding onto it: the egg goes home all the same.
TEST(ChickMachineTest, AnEggSwappedWhileItsDropIsStillMovingItStaysAtHome) {
    IncubatorStage stage;
    stage.openAndFill({0});
    stage.startAndRun(firstSwap + 0.05f);
    // The doors open while the routine goes on waiting, so another egg can still be dragged into
    // the next spot.
    stage.button("on-button").click();
    // With the 0.05 above this makes 0.85 seconds since the first swap. The routine looks at spot
    // 1 a full second after that swap, so the drop has about 0.15 seconds in which to be caught
    // moving.
    stage.world.run(0.8f);
    // The drop lands just before the routine, back from its wait, looks at the next spot.
    GameObject& egg = stage.egg(1);
    stage.drag(Vec2(egg.transform().worldPosition()), Vec2(stage.spot(1).worldPosition()));
    // These two lines check the setup: the egg must already belong to the spot and still be
    // gliding, or the test would pass without reaching its case.
    ASSERT_EQ(pathOf(egg.transform().parent()), spotPath(1));
    ASSERT_TRUE(stage.world.engine().tweens().isTweening(egg.transform()));
    // Carries on past both the swap and the end of the glide; a tween left running would pull the
    // egg away from its home position.
    stage.world.run(0.5f);

    EXPECT_FALSE(egg.activeSelf());
    EXPECT_THAT(egg.transform().localPosition(), IsNear(Vec3(0.0f)));
    EXPECT_EQ(stage.spot(1).child(0).name(), "Hatching Egg");
}

TEST(ChickMachineTest, TheButtonsSwitchBetweenRunningAndOpen) {
    IncubatorStage stage;
    stage.button("off-button").click();
    EXPECT_TRUE(stage.running());
    EXPECT_TRUE(stage.lampOn());
    EXPECT_TRUE(stage.doorsClosed());
    stage.button("on-button").click();
    // The open button ends the running state by itself, with no need for the routine to come to
    // its end.
    EXPECT_FALSE(stage.running());
    EXPECT_TRUE(stage.object("off-button").activeSelf());
    EXPECT_FALSE(stage.lampOn());
    EXPECT_TRUE(stage.doorsOpen());
}

// The doors move as one: a single sound when they move, none when they are already where the
// button wants them.
struct DoorSoundCase {
    const char* name;
    bool openFirst;
    const char* button;
    // The sounds expected from the one press under test; those of an opening done beforehand for
    // openFirst come before the mark.
    std::vector<std::string> heard;
    farm::lockerState after;
};

class ChickMachineDoorSoundTest : public ::testing::TestWithParam<DoorSoundCase> {};

TEST_P(ChickMachineDoorSoundTest, TheDoorsSoundOnceAsTheyMoveAndNotAtAllWhenTheyStay) {
    const DoorSoundCase& c = GetParam();
    IncubatorStage stage;
    // Building the stage must make no sound; otherwise the doors would have been moved shut
    // instead of starting that way.
    EXPECT_THAT(stage.heardSince(), IsEmpty()) << "the doors are found shut";
    if (c.openFirst)
        stage.open();
    const std::size_t mark = stage.soundMark();
    stage.button(c.button).click();
    EXPECT_THAT(stage.heardSince(mark), ::testing::ElementsAreArray(c.heard));
    // One sound has to go with both doors changing, so each is asked for its state.
    for (const char* door : {"left-door", "right-door"})
        EXPECT_EQ(stage.door(door).CurrentState(), c.after) << door << " is as it shows";
}

// The four cases pair both buttons with both starting states. A press that moves the doors expects
// one entry, "pop" for shutting or "whoosh" for opening, and a press that finds them in place
// expects none.
INSTANTIATE_TEST_SUITE_P(Doors, ChickMachineDoorSoundTest,
                         ::testing::Values(DoorSoundCase{.name = "start with the doors shut",
                                                         .openFirst = false,
                                                         .button = "off-button",
                                                         .heard = {},
                                                         .after = farm::lockerState::close},
                                           DoorSoundCase{.name = "start with the doors open",
                                                         .openFirst = true,
                                                         .button = "off-button",
                                                         .heard = {"one-shot pop on Sound Manager"},
                                                         .after = farm::lockerState::close},
                                           DoorSoundCase{.name = "open with the doors shut",
                                                         .openFirst = false,
                                                         .button = "on-button",
                                                         .heard = {"one-shot whoosh on Sound Manager"},
                                                         .after = farm::lockerState::open},
                                           DoorSoundCase{.name = "open with the doors open",
                                                         .openFirst = true,
                                                         .button = "on-button",
                                                         .heard = {},
                                                         .after = farm::lockerState::open}),
                         RowName());

TEST(ChickMachineTest, ARunShutsTheOpenDoorsWithOneSoundAndOpensThemWithOneMore) {
    IncubatorStage stage;
    stage.openAndFill({0, 3});
    // Set after the filling, so the sound of the doors opening for it stays out of the list.
    const std::size_t mark = stage.soundMark();
    // Two eggs open the doors at about six seconds, four for an empty run and one for each egg, so
    // 6.5 takes in the closing whoosh.
    pressStartAndWatch(stage, 6.5f);
    EXPECT_THAT(stage.heardSince(mark),
                ElementsAre("one-shot pop on Sound Manager", "one-shot chime on Sound Manager",
                            "one-shot chime on Sound Manager", "one-shot whoosh on Sound Manager"));
    EXPECT_EQ(stage.door("right-door").CurrentState(), farm::lockerState::open);
}

// Takes the chick out of spot i and lets it fall to the floor, as a child carries it off.
void carryOffChick(IncubatorStage& stage, int i) {
    const Vec2 spot = Vec2(stage.spot(i).worldPosition());
    stage.drag(spot, spot + Vec2(0.5f, -1.5f));
    stage.world.run(0.6f);
    // A failed ASSERT leaves just this helper, not the test that called it, and it compiles here
    // because the function returns void.
    ASSERT_EQ(stage.spot(i).childCount(), 0) << "the chick of spot " << i << " was carried off";
}

struct NestRefillCase {
    const char* name;
    // Indexes used for both egg and spot: egg i goes into spot i.
    std::vector<int> hatched;
    std::vector<int> carriedOff;
    // Whether the eggs listed in hatched are expected to be visible again at the end.
    bool eggsBack;
};

class ChickMachineNestRefillTest : public ::testing::TestWithParam<NestRefillCase> {};

TEST_P(ChickMachineNestRefillTest, TheEggsComeBackOnlyOnceEveryOneHatchedAndEveryChickLeft) {
    const NestRefillCase& c = GetParam();
    // The usual stage has no nest eggs, so the refill is tested with the settings that nestEggs()
    // supplies.
    IncubatorStage stage(nestEggs());
    stage.open();
    for (int i : c.hatched)
        stage.putEgg(i, i);
    // The time grows with the case: four eggs are given four gaps and five eggs five, so the doors
    // are open before a chick is dragged.
    pressStartAndWatch(stage,
                       firstSwap + static_cast<float>(c.hatched.size()) * swapGap + openingWait + 0.1f);
    ASSERT_TRUE(stage.doorsOpen());
    for (int i : c.carriedOff)
        carryOffChick(stage, i);
    // Gives the machine time to notice that the last chick has gone. It also gives meaning to the
    // cases that expect no eggs, since a check made at once could pass too early.
    stage.world.run(0.5f);

    // Looks at the hatched eggs alone: one that stayed on the tray was not hidden, and would look
    // as if it had come back.
    for (int i : c.hatched) {
        GameObject& egg = stage.egg(i);
        EXPECT_EQ(egg.activeSelf(), c.eggsBack) << eggName(i);
    }
}

// Each condition is broken on its own: chick 2 stays behind after a full hatch, or egg 4 never
// hatches although the four chicks are gone.
INSTANTIATE_TEST_SUITE_P(
    Nest, ChickMachineNestRefillTest,
    ::testing::Values(NestRefillCase{.name = "every egg hatched and every chick carried off",
                                     .hatched = {0, 1, 2, 3, 4},
                                     .carriedOff = {0, 1, 2, 3, 4},
                                     .eggsBack = true},
                      NestRefillCase{.name = "every egg hatched, the chicks still in their spots",
                                     .hatched = {0, 1, 2, 3, 4},
                                     .carriedOff = {},
                                     .eggsBack = false},
                      NestRefillCase{.name = "one chick still in its spot",
                                     .hatched = {0, 1, 2, 3, 4},
                                     .carriedOff = {0, 1, 3, 4},
                                     .eggsBack = false},
                      NestRefillCase{.name = "one egg never hatched",
                                     .hatched = {0, 1, 2, 3},
                                     .carriedOff = {0, 1, 2, 3},
                                     .eggsBack = false}),
    RowName());

TEST(ChickMachineTest, TheEggsComeBackAtHomeAsTheyStartedAndOnlyOnceTheRunIsOver) {
    IncubatorStage stage(nestEggs());
    // One was left as a restore may leave a hidden egg: moved, locked and drawn higher.
    stage.egg(0).transform().setLocalPosition(Vec3(1.0f, 1.0f, 0.0f));
    stage.item(trayPointPath(0) + "/" + eggName(0)).isAllowToDrag = false;
    stage.egg(0).getComponent<SpriteRenderer>()->sortingOrder = 99;
    for (int i = 0; i < spotCount; ++i)
        stage.egg(i).setActive(false);
    // Every egg hidden and every spot empty, but a run goes on: the eggs wait for its end.
    stage.button("off-button").click();
    // Stops 0.2 seconds before the doors are due to open, and the 0.4 below ends 0.2 seconds
    // after, so the two checks lie on either side of the run's end.
    stage.world.run(firstSwap + openingWait - 0.2f);
    EXPECT_FALSE(stage.egg(0).activeSelf()) << "not while the machine runs";
    stage.world.run(0.4f);
    ASSERT_FALSE(stage.running());

    for (int i = 0; i < spotCount; ++i) {
        SCOPED_TRACE(eggName(i));
        GameObject& egg = stage.egg(i);
        EXPECT_TRUE(egg.activeSelf());
        EXPECT_EQ(pathOf(egg.transform().parent()), trayPointPath(i));
        EXPECT_THAT(egg.transform().localPosition(), IsNear(Vec3(0.0f)));
        EXPECT_TRUE(stage.item(trayPointPath(i) + "/" + eggName(i)).isAllowToDrag);
        // Egg 0 was set to 99 above and has to return to 20, the same order that the untouched
        // eggs show.
        EXPECT_EQ(egg.getComponent<SpriteRenderer>()->sortingOrder, 20);
    }
}

TEST(ChickMachineTest, AMachineWithoutNestEggsLeavesHiddenEggsHidden) {
    IncubatorStage stage;
    // Hidden eggs, empty spots and no run are the very state in which a machine with nest eggs
    // would bring them back.
    for (int i = 0; i < spotCount; ++i)
        stage.egg(i).setActive(false);
    stage.world.run(1.0f);
    for (int i = 0; i < spotCount; ++i)
        EXPECT_FALSE(stage.egg(i).activeSelf()) << eggName(i);
}

struct CounterCase {
    const char* name;
    const char* label;
    const char* button;
    // Text written to the label before the click, so a case can start from a value that clicks
    // could not reach, such as 45 or -3.
    const char* before;
    const char* after;
};

class ChickMachineCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ChickMachineCounterTest, AClickStepsTheCounterWithinItsRange) {
    const CounterCase& c = GetParam();
    IncubatorStage stage;
    // The label's text is the counter's state: the click reads it, steps it and writes it back, so
    // setting the text is enough to prepare a case.
    stage.label(c.label).text = c.before;
    stage.button(c.button).click();
    EXPECT_EQ(stage.label(c.label).text, c.after);
}

// Days run from 0 to 31 in ones, the temperature from 37 to 39 in tenths. A value outside is
// stepped and then brought to the nearer end: 45 becomes 46 and then 31, and 42 becomes 41.9 and
// then 39. Whole temperatures show no decimal, "39" and not "39.0".
INSTANTIATE_TEST_SUITE_P(
    Counters, ChickMachineCounterTest,
    ::testing::Values(
        CounterCase{.name = "days up", .label = "days", .button = "day-plus", .before = "21", .after = "22"},
        CounterCase{
            .name = "days down", .label = "days", .button = "day-minus", .before = "21", .after = "20"},
        CounterCase{
            .name = "days stop at 31", .label = "days", .button = "day-plus", .before = "31", .after = "31"},
        CounterCase{
            .name = "days stop at 0", .label = "days", .button = "day-minus", .before = "0", .after = "0"},
        CounterCase{.name = "days above the top come back to 31",
                    .label = "days",
                    .button = "day-plus",
                    .before = "45",
                    .after = "31"},
        CounterCase{.name = "negative days come back to 0",
                    .label = "days",
                    .button = "day-minus",
                    .before = "-3",
                    .after = "0"},
        CounterCase{.name = "days with spaces around",
                    .label = "days",
                    .button = "day-plus",
                    .before = " 7 ",
                    .after = "8"},
        CounterCase{.name = "days with a plus sign",
                    .label = "days",
                    .button = "day-plus",
                    .before = "+7",
                    .after = "8"},
        CounterCase{.name = "temperature up a tenth",
                    .label = "temp",
                    .button = "temp-plus",
                    .before = "37",
                    .after = "37.1"},
        CounterCase{.name = "temperature stops at 37",
                    .label = "temp",
                    .button = "temp-minus",
                    .before = "37",
                    .after = "37"},
        CounterCase{.name = "temperature up to 39",
                    .label = "temp",
                    .button = "temp-plus",
                    .before = "38.9",
                    .after = "39"},
        CounterCase{.name = "temperature stops at 39",
                    .label = "temp",
                    .button = "temp-plus",
                    .before = "39",
                    .after = "39"},
        CounterCase{.name = "temperature down a tenth",
                    .label = "temp",
                    .button = "temp-minus",
                    .before = "37.5",
                    .after = "37.4"},
        CounterCase{.name = "temperature above the top comes back to 39",
                    .label = "temp",
                    .button = "temp-minus",
                    .before = "42",
                    .after = "39"}),
    RowName());

// A label whose text is no number is left as it is.
TEST(ChickMachineTest, ACounterShowingNoNumberIsLeftAlone) {
    IncubatorStage stage;
    // The whole text has to be an integer that fits: "12abc" has letters left over, "1.5" is no
    // whole number, "--2" has two signs, and 99999999999 is beyond 32 bits.
    for (const char* text : {"", " ", "abc", "12abc", "99999999999", "1.5", "--2"}) {
        stage.label("days").text = text;
        stage.button("day-plus").click();
        EXPECT_EQ(stage.label("days").text, text);
    }
    // A floating-point parser may accept "nan", "inf" and "1e99", so they need refusing as well;
    // if 1e99 were taken as a number, the upper limit would turn it into 39.
    for (const char* text : {"", "abc", "37.5x", "nan", "inf", "1e99"}) {
        stage.label("temp").text = text;
        stage.button("temp-minus").click();
        EXPECT_EQ(stage.label("temp").text, text);
    }
}

// A tenth has no exact binary form, so a sum of repeated steps can stray from the true value; the
// text after many clicks must still be the exact tenth.
TEST(ChickMachineTest, SteppingTheTemperatureUpAndDownShowsTenthsWithoutDrift) {
    IncubatorStage stage;
    stage.label("temp").text = "37";
    std::vector<std::string> shown;
    // Click n shows 37 plus n tenths: the first gives 37.1, the nineteenth 38.9 and the twentieth
    // 39, where the twenty-first has to stay.
    for (int i = 0; i < 21; ++i) {
        stage.button("temp-plus").click();
        shown.push_back(stage.label("temp").text);
    }
    EXPECT_EQ(shown[0], "37.1");
    EXPECT_EQ(shown[4], "37.5");
    EXPECT_EQ(shown[18], "38.9");
    EXPECT_EQ(shown[19], "39");
    EXPECT_EQ(shown[20], "39");
    // Twenty tenths down from 39 is exactly 37; one lost or doubled step on the way would show
    // another number.
    for (int i = 0; i < 20; ++i)
        stage.button("temp-minus").click();
    EXPECT_EQ(stage.label("temp").text, "37");
}

} // namespace
