// The small behaviours that bring scene objects to life: a sack that tilts and pours grain while
// it is held, a machine's handle that drags the target of its jointed arm and turns to face a
// point, and a bird that wanders over the background, eased by its curve.

#include "DragStage.h"

#include "characters/HingeMachinesObjects.h"
#include "characters/InteractableEventHandler.h"
#include "characters/ObjectRandomFlyingScript.h"
#include "platform/base/Random.h"
#include "platform/content/ContentError.h"
#include "platform/render/ParticleSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using farm::CameraController;
using farm::HingeMachinesObjects;
using farm::InteractableEventHandler;
using farm::ObjectRandomFlyingScript;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The sack's z angle in (-180, 180].
float tiltOf(Transform& transform) {
    // Euler angles can read as 340 for a sack leaning at -20; subtracting 360 gives the signed
    // angle that the tests compare, while 180 itself stays 180.
    float angle = transform.worldEulerAngles().z;
    return angle > 180.0f ? angle - 360.0f : angle;
}

// A sack on the floor at (0, -1) with a grain effect as its child; `handler` fields go into its
// pick-up effect.
Json sackScene(const Json& handler) {
    // Tests that edit the returned array rely on the sack being its first element.
    Json sack = itemObject("Sack", {0.0f, -1.0f}, 10);
    Json effect = {{"type", "InteractableEventHandler"}};
    // A key in the handler replaces one of the same name here, so the type survives as long as the
    // handler does not name its own.
    effect.update(handler);
    sack["components"].push_back(effect);
    // The id is what "#grain:ParticleSystem" in the handler resolves to, while the tests find the
    // same object by its path "Sack/Grain". The duration of 0.5 s is shorter than the 0.55 s for
    // which one test holds the sack, so the emission check there also shows that the pouring
    // outlasts one duration.
    sack["children"] = Json::array({{{"id", "grain"},
                                     {"name", "Grain"},
                                     {"components", {{{"type", "ParticleSystem"}, {"duration", 0.5}}}}}});
    // The ground box is 8 by 2 around (0, -1), so it reaches from -4 to 4 across and from -2 to 0
    // in height, with the sack's starting point at its centre.
    return Json::array(
        {sack,
         {{"name", "Floor"},
          {"tag", "Ground"},
          {"transform", {{"position", {0, -1}}}},
          {"components", {{{"type", "BoxCollider2D"}, {"size", {8, 2}}, {"isTrigger", true}}}}}});
}

// The angle is in degrees and is the absolute angle of the held sack, not an amount added to where
// it starts.
const Json pouringSack = {
    {"rotationAngle", 30}, {"grainPS", "#grain:ParticleSystem"}, {"soundToPlay", "sounds/pop.wav"}};

// The stage stays null until a test calls open or builds its own, so sack(), grain() and the other
// helpers may be used only after that. Scene fields have to be in the JSON before the stage is
// built from it.
class PickUpEffectTest : public ::testing::Test {
protected:
    void open(const Json& handler) {
        stage = std::make_unique<DragStage>(std::vector<std::string>{}, sackScene(handler));
    }
    Transform& sack() { return stage->transform("Sack"); }
    ParticleSystem& grain() { return stage->get<ParticleSystem>("Sack/Grain"); }
    // Picks the sack up where it lies, holds it and lets go; the drop has just run.
    void holdFor(float seconds) {
        // Pressing at the sack's present position, not at fixed coordinates, lets a test call this
        // again after an earlier drop.
        stage->press({sack().worldPosition().x, sack().worldPosition().y});
        stage->world.run(seconds);
        stage->lift();
        stage->waitForDrop();
    }
    // What the scene's looping source was told since `mark`.
    std::vector<std::string> loopHeardSince(std::size_t mark) {
        // The stage hears other sources too, so lines are kept by their ending; what remains keeps
        // its order, which lets a test compare the whole sequence.
        std::vector<std::string> loop;
        for (const std::string& heard : stage->heardSince(mark))
            if (heard.ends_with(" on Loop Source"))
                loop.push_back(heard);
        return loop;
    }

    std::unique_ptr<DragStage> stage;
};

TEST_F(PickUpEffectTest, AHeldSackTiltsPoursAndSoundsAndLetGoTiltsBackAndFallsQuiet) {
    open(pouringSack);
    // Taken before the press, because the loop is expected to start within the press itself,
    // before a frame has run.
    const std::size_t mark = stage->soundMark();
    stage->press({0.0f, -1.0f});
    EXPECT_TRUE(grain().isEmitting());
    EXPECT_THAT(stage->heardSince(mark), Contains("play pop looping on Loop Source"));
    // At 0.25 s the tilt must be strictly between its ends, which rules out a jump to 30; by 0.55
    // s in total it must have arrived and be holding.
    stage->world.run(0.25f);
    EXPECT_GT(tiltOf(sack()), 5.0f) << "on its way";
    EXPECT_LT(tiltOf(sack()), 29.0f) << "on its way";
    stage->world.run(0.3f);
    EXPECT_NEAR(tiltOf(sack()), 30.0f, 1e-3f);
    EXPECT_TRUE(grain().isEmitting());

    // A second mark separates what letting go causes from what was heard while the sack was held.
    const std::size_t held = stage->soundMark();
    stage->lift();
    stage->waitForDrop();
    EXPECT_FALSE(grain().isEmitting());
    EXPECT_THAT(stage->heardSince(held), Contains("stop on Loop Source"));
    // The way back is eased as well: 0.1 s after the drop some tilt is left, and by 0.25 s it is
    // gone.
    stage->world.run(0.1f);
    EXPECT_GT(tiltOf(sack()), 1.0f) << "still turning back";
    stage->world.run(0.15f);
    EXPECT_NEAR(tiltOf(sack()), 0.0f, 1e-3f);
    EXPECT_FALSE(grain().isEmitting());
}

// Starting at -20 tells two readings of rotationAngle apart: added to the start it would give 10,
// while the test expects 30. It also tells a return to the starting angle apart from a return to
// upright.
TEST_F(PickUpEffectTest, TheSackTiltsBackToTheAngleItStartedAt) {
    // The rotation is written into the JSON before loading, which open() has no room for, because
    // the effect records its initial angle from the scene.
    Json scene = sackScene(pouringSack);
    scene[0]["transform"]["rotation"] = {0, 0, -20};
    stage = std::make_unique<DragStage>(std::vector<std::string>{}, scene);
    // The stored angle is the unsigned reading, 360 - 20 = 340, so the tilt back has to treat 340
    // and -20 as the same direction.
    EXPECT_NEAR(stage->get<InteractableEventHandler>("Sack").initialAngle, 340.0f, 1e-3f);
    stage->press({0.0f, -1.0f});
    stage->world.run(0.6f);
    EXPECT_NEAR(tiltOf(sack()), 30.0f, 1e-3f);
    stage->lift();
    stage->waitForDrop();
    stage->world.run(0.3f);
    EXPECT_NEAR(tiltOf(sack()), -20.0f, 1e-3f);
}

// Both references are optional: leaving them out must neither stop the tilt nor write anything to
// the log.
TEST_F(PickUpEffectTest, WithoutEffectOrSoundTheSackOnlyTilts) {
    open({{"rotationAngle", 30}});
    const std::size_t mark = stage->soundMark();
    // The hold outlasts the tilt, so the sack is at its full 30 degrees when let go, and the check
    // right after the drop sees it before the turn back has begun.
    holdFor(0.6f);
    EXPECT_NEAR(tiltOf(sack()), 30.0f, 1e-3f) << "just let go";
    EXPECT_FALSE(grain().isEmitting());
    stage->world.run(0.3f);
    EXPECT_NEAR(tiltOf(sack()), 0.0f, 1e-3f);
    EXPECT_THAT(loopHeardSince(mark), IsEmpty()) << "the loop is someone else's";
    EXPECT_THAT(stage->world.log().texts(), IsEmpty());
}

// Left running, the tilt would have the last frames to itself once the tilt back is over and
// leave the sack tilted where it was put down: the tilt back ends it.
TEST_F(PickUpEffectTest, ALetGoDuringTheTiltTurnsBackAtOnce) {
    open(pouringSack);
    stage->press({0.0f, -1.0f});
    // Short enough to let go while the sack is still turning; the check for more than 5 degrees
    // below makes sure there is a tilt to undo.
    stage->world.run(0.15f);
    stage->lift();
    stage->waitForDrop();
    EXPECT_FALSE(grain().isEmitting());
    float previous = tiltOf(sack());
    EXPECT_GT(previous, 5.0f);
    float lowest = previous;
    // Checking frame by frame catches two movements fighting over the angle, which an end check
    // alone would miss. The small allowance covers rounding, and the lowest angle seen must reach
    // upright within these frames.
    for (int frame = 0; frame < 12; ++frame) {
        stage->world.step();
        EXPECT_LE(tiltOf(sack()), previous + 1e-3f) << "frame " << frame << " of the tilt back";
        previous = tiltOf(sack());
        lowest = std::min(lowest, previous);
    }
    EXPECT_NEAR(lowest, 0.0f, 1e-3f);
    // Together with the 0.15 s of holding this is 0.65 s, longer than a full tilt takes, so a tilt
    // still running would show itself here.
    stage->world.run(0.5f);
    EXPECT_NEAR(tiltOf(sack()), 0.0f, 1e-3f) << "upright where it was let go";
}

TEST_F(PickUpEffectTest, ASwitchedOffEffectNeitherTiltsNorPoursUntilSwitchedOnAgain) {
    open(pouringSack);
    auto& effect = stage->get<InteractableEventHandler>("Sack");
    // Switched off after loading, so the effect must stop answering pick-ups that it was already
    // set up to hear.
    effect.setEnabled(false);
    const std::size_t mark = stage->soundMark();
    holdFor(0.6f);
    EXPECT_NEAR(tiltOf(sack()), 0.0f, 1e-3f);
    EXPECT_FALSE(grain().isEmitting());
    EXPECT_THAT(loopHeardSince(mark), IsEmpty());

    // Switched on twice over, it still answers each pick-up once.
    effect.setEnabled(true);
    // Going off and on once more would leave a doubled reaction if switching off did not undo what
    // switching on did. The exact list below would then hold two plays instead of one play and one
    // stop.
    effect.setEnabled(false);
    effect.setEnabled(true);
    stage->world.run(0.5f);
    const std::size_t again = stage->soundMark();
    holdFor(0.6f);
    EXPECT_NEAR(tiltOf(sack()), 30.0f, 1e-3f) << "just let go";
    EXPECT_THAT(loopHeardSince(again), ElementsAre("play pop looping on Loop Source", "stop on Loop Source"));
}

// A handle at the origin, the target of the arm at (2, 1), the focus straight above the handle.
Json hingeScene(bool withFocus) {
    // References go by id, and the handle keeps the default position at the origin. Its 1 by 1 box
    // reaches half a unit each way, so a press at (0, 0) hits it and one at (-3, 0) misses.
    Json hinge = {{"type", "HingeMachinesObjects"}, {"IK_CCD", "#target"}};
    if (withFocus)
        hinge["focusPoint"] = "#focus";
    return Json::array({{{"id", "handle"},
                         {"name", "Handle"},
                         {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}}, hinge}}},
                        {{"id", "target"}, {"name", "Target"}, {"transform", {{"position", {2, 1}}}}},
                        {{"id", "focus"}, {"name", "Focus"}, {"transform", {{"position", {0, 5}}}}}});
}

TEST(HingeHandleTest, DraggingTheHandleMovesTheTargetAsFarAndHoldsTheCamera) {
    DragStage stage({}, hingeScene(true));
    // The flag is static and so shared by all stages in the process; this checks that it starts
    // out clear before the press sets it.
    EXPECT_FALSE(CameraController::stop);
    stage.press({0.0f, 0.0f});
    EXPECT_TRUE(CameraController::stop);
    // The offset is the press point minus the target, (0, 0) - (2, 1) = (-2, -1). Each move then
    // puts the target at the finger minus this offset: (1, 0) gives (3, 1), and (1, -2.5) gives
    // (3, -1.5).
    EXPECT_THAT(stage.get<HingeMachinesObjects>("Handle").offset, IsNear(Vec3(-2.0f, -1.0f, 0.0f)));
    stage.moveTo({1.0f, 0.0f});
    EXPECT_THAT(stage.transform("Target").worldPosition(), IsNear(Vec3(3.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(CameraController::stop);
    stage.moveTo({1.0f, -2.5f});
    EXPECT_THAT(stage.transform("Target").worldPosition(), IsNear(Vec3(3.0f, -1.5f, 0.0f)));
    stage.lift();
    EXPECT_FALSE(CameraController::stop);
    // The handle itself goes nowhere: the machine's arm carries it, not the finger.
    EXPECT_THAT(stage.transform("Handle").worldPosition(), IsNear(Vec3(0.0f)));

    // A press elsewhere is not the handle's.
    stage.press({-3.0f, 0.0f});
    // The finger moves one unit to the right, which would have carried the target along had the
    // earlier drag not ended.
    stage.moveTo({-2.0f, 0.0f});
    EXPECT_THAT(stage.transform("Target").worldPosition(), IsNear(Vec3(3.0f, -1.5f, 0.0f)));
    stage.lift();
}

struct TurnCase {
    float frame;    // seconds
    float expected; // degrees after one drag step
};

TEST(HingeHandleTest, TheHandleTurnsTowardItsFocusAShareOfTheWayEachStepLargerOnSlowerFrames) {
    // The focus is straight above, so the full turn is 90 degrees. The share is ten times the
    // frame time, held to at most one: 1/60 s gives a sixth, or 15 degrees, 0.05 s gives half, or
    // 45, and 0.25 s would give 2.5 but stops at 90.
    const TurnCase cases[] = {{1.0f / 60.0f, 15.0f}, {1.0f / 30.0f, 30.0f}, {0.05f, 45.0f}, {0.25f, 90.0f}};
    for (const TurnCase& c : cases) {
        // A new stage for each case starts the handle at 0 degrees again, so the expected angles
        // do not build on one another.
        DragStage stage({}, hingeScene(true));
        stage.press({0.0f, 0.0f});
        EXPECT_NEAR(tiltOf(stage.transform("Handle")), 0.0f, 1e-3f) << "a press does not turn it";
        stage.world.step(1, c.frame);
        EXPECT_NEAR(tiltOf(stage.transform("Handle")), c.expected, 0.01f) << "frames of " << c.frame << " s";
    }

    // Step by step it closes in on the focus without passing it.
    DragStage stage({}, hingeScene(true));
    stage.press({0.0f, 0.0f});
    float previous = 0.0f;
    // Turning by a share of what is left slows down near the end. With a sixth per step, 60 steps
    // leave 90 * (5/6)^60, about 0.002 degrees, which fits the tolerance below.
    for (int step = 0; step < 60; ++step) {
        stage.world.step();
        const float now = tiltOf(stage.transform("Handle"));
        EXPECT_GT(now, previous - 1e-4f);
        EXPECT_LE(now, 90.0f + 1e-3f);
        previous = now;
    }
    EXPECT_NEAR(previous, 90.0f, 0.01f);
}

TEST(HingeHandleTest, WithoutAFocusTheHandleKeepsItsAngle) {
    DragStage stage({}, hingeScene(false));
    stage.press({0.0f, 0.0f});
    stage.moveTo({1.0f, 1.0f});
    // Further frames with the finger held still give a turn time to show. The target has already
    // moved by the same (1, 1) as the finger, from (2, 1) to (3, 2).
    stage.world.step(10);
    EXPECT_NEAR(tiltOf(stage.transform("Handle")), 0.0f, 1e-3f);
    EXPECT_THAT(stage.transform("Target").worldPosition(), IsNear(Vec3(3.0f, 2.0f, 0.0f)));
    stage.lift();
    EXPECT_THAT(stage.world.log().texts(), IsEmpty());
}

// A bird at (1, 1, 0.5) over the rig's background; `curve` eases its flight.
Json birdScene(const Json& curve) {
    // The bird starts at depth 0.5 while destinations lie at depth 0, so it is at least half a
    // unit from its first destination, and a bird that has not moved can be told by its depth.
    return Json::array(
        {{{"name", "Bird"},
          {"transform", {{"position", {1, 1, 0.5}}}},
          {"components",
           {{{"type", "ObjectRandomFlyingScript"}, {"speed", 1}, {"objectMovementCurve", curve}}}}}});
}

Bounds backgroundOf(DragStage& stage) {
    return stage.sprite("Background").bounds();
}

void expectWithin(const Bounds& area, Vec3 point) {
    EXPECT_GE(point.x, area.min().x);
    EXPECT_LE(point.x, area.max().x);
    EXPECT_GE(point.y, area.min().y);
    EXPECT_LE(point.y, area.max().y);
    // Depth is compared exactly because it is set to zero, not computed.
    EXPECT_EQ(point.z, 0.0f);
}

TEST(FlyingObjectTest, DestinationsLieInsideTheBackgroundAtDepthZeroWhereverItIs) {
    // A constant curve of 1 completes the flight in one frame, so a new destination is drawn each
    // frame and 300 frames give a large sample.
    DragStage stage({}, birdScene({{"keys", {{0, 1}}}}));
    auto& bird = stage.get<ObjectRandomFlyingScript>("Bird");
    const Bounds area = backgroundOf(stage);
    EXPECT_NEAR(bird.X_Limit, area.size.x * 0.5f, 1e-4f);
    EXPECT_NEAR(bird.Y_Limit, area.size.y * 0.5f, 1e-4f);
    // The extremes start inverted so that the first point replaces both. A bound at 0.4 of the
    // size from the centre leaves the outer tenth at each side, and an even spread would miss one
    // of those in 300 draws with a chance of about 0.9^300.
    Vec3 low(1e9f), high(-1e9f);
    for (int frame = 0; frame < 300; ++frame) {
        stage.world.step();
        expectWithin(area, bird.randomPoint);
        low = glm::min(low, bird.randomPoint);
        high = glm::max(high, bird.randomPoint);
    }
    // Spread over the whole rectangle, not bunched in a corner.
    EXPECT_LT(low.x, area.center.x - area.size.x * 0.4f);
    EXPECT_GT(high.x, area.center.x + area.size.x * 0.4f);
    EXPECT_LT(low.y, area.center.y - area.size.y * 0.4f);
    EXPECT_GT(high.y, area.center.y + area.size.y * 0.4f);

    // The background moved: new points are drawn around where it is now, at the sizes measured.
    stage.transform("Background").setWorldPosition({40.0f, -30.0f, 0.0f});
    // The destination drawn before the move is still pending; this step uses it up, so the points
    // checked below were drawn around the new centre.
    stage.world.step();
    Bounds moved = area;
    moved.center = Vec3(40.0f, -30.0f, area.center.z);
    for (int frame = 0; frame < 60; ++frame) {
        stage.world.step();
        expectWithin(moved, bird.randomPoint);
    }
}

TEST(FlyingObjectTest, ACurveThatReachesOneTakesTheBirdToEachDestinationInOneFrame) {
    // Half a second of easing in, then the whole way every frame.
    DragStage stage({}, birdScene({{"keys", {{0, 0}, {0.5, 1}}}}));
    auto& bird = stage.get<ObjectRandomFlyingScript>("Bird");
    Transform& flying = stage.transform("Bird");
    // The loop looks one frame ahead and stops when the next step would take the curve time to 0.5
    // or beyond, so the five steps after it run at the full curve.
    while (bird._animationTimePosition + TestWorld::frame < 0.5f) {
        const Vec3 heading = bird.randomPoint;
        const float before = glm::distance(flying.worldPosition(), heading);
        stage.world.step();
        // A bird that got close enough has already been given another destination, so the distance
        // to the old one is compared only while it is still heading there.
        if (bird.randomPoint == heading) {
            EXPECT_LT(glm::distance(flying.worldPosition(), heading), before) << "closing in, not there";
        }
    }
    for (int frame = 0; frame < 5; ++frame) {
        // Copied before the step, because arriving replaces randomPoint within the same frame.
        const Vec3 heading = bird.randomPoint;
        stage.world.step();
        EXPECT_THAT(flying.worldPosition(), IsNear(heading)) << "frame " << frame << " at the full curve";
        EXPECT_NE(bird.randomPoint, heading) << "a new destination once there";
    }
}

// A popup pauses the game with a time scale of 0; a flier that moved a share of the way each frame
// regardless would fly on behind it.
TEST(FlyingObjectTest, APausedGameHoldsTheBirdWhereItIs) {
    // At a share of 0.05 a frame, 30 frames that ignored the pause would cover 1 - 0.95^30, about
    // 79 percent of the way, so a failure cannot hide in the tolerance.
    DragStage stage({}, birdScene({{"keys", {{0, 0.05}}}}));
    auto& bird = stage.get<ObjectRandomFlyingScript>("Bird");
    stage.world.engine().time().setTimeScale(0.0f);
    const Vec3 held = stage.transform("Bird").worldPosition();
    const float clock = bird._animationTimePosition;
    stage.world.step(30);
    EXPECT_THAT(stage.transform("Bird").worldPosition(), IsNear(held));
    EXPECT_EQ(bird._animationTimePosition, clock);
    stage.world.engine().time().setTimeScale(1.0f);
    stage.world.step();
    // The destination is at least 0.5 away in depth alone, so one frame at 0.05 moves the bird at
    // least 0.025, well over this limit.
    EXPECT_GT(glm::distance(stage.transform("Bird").worldPosition(), held), 1e-3f) << "and flies on after";
}

TEST(FlyingObjectTest, TheCurveIsReadEverFurtherAlongItsTimeSoItsWrapDecides) {
    // Up from 0 to 1 over a second: held at 1 afterwards, the bird arrives every frame; looped,
    // the second second starts again from a small share of the way.
    for (const char* wrap : {"clamp", "loop"}) {
        DragStage stage({}, birdScene({{"keys", {{0, 0}, {1, 1}}}, {"postWrap", wrap}}));
        auto& bird = stage.get<ObjectRandomFlyingScript>("Bird");
        Transform& flying = stage.transform("Bird");
        // Curve time keeps running across destinations and is not reset by an arrival. Stopping
        // just past one second puts the looped curve near its start and the clamped one past its
        // last key.
        while (bird._animationTimePosition < 1.0f + 2.0f * TestWorld::frame)
            stage.world.step();
        const Vec3 heading = bird.randomPoint;
        const float before = glm::distance(flying.worldPosition(), heading);
        // Close to the destination both wraps would give nearly the same result, so the test stops
        // here unless there is a real distance left.
        ASSERT_GT(before, 0.5f) << wrap;
        stage.world.step();
        const float after = glm::distance(flying.worldPosition(), heading);
        if (std::string(wrap) == "clamp") {
            EXPECT_NEAR(after, 0.0f, 1e-4f);
        } else {
            // The share is read at the time reached after the step, since the step advances the
            // clock before using the curve. With a share of 0.05, a distance of 4 would become
            // 3.8.
            const float share = bird.objectMovementCurve.evaluate(bird._animationTimePosition);
            EXPECT_LT(share, 0.1f);
            EXPECT_NEAR(after, before * (1.0f - share), 1e-3f);
        }
    }
}

TEST(FlyingObjectTest, TheShareOfTheWayIsKeptWithinNoneAndAll) {
    // Unclamped, a share of 2 would put the bird as far beyond the destination as it was short of
    // it.
    DragStage overshoot({}, birdScene({{"keys", {{0, 2}}}}));
    const Vec3 heading = overshoot.get<ObjectRandomFlyingScript>("Bird").randomPoint;
    overshoot.world.step();
    EXPECT_THAT(overshoot.transform("Bird").worldPosition(), IsNear(heading)) << "not past it";
    DragStage backward({}, birdScene({{"keys", {{0, -1}}}}));
    const Vec3 start = backward.transform("Bird").worldPosition();
    // With a share of -1 the distance would double each frame, about a thousandfold after ten, so
    // even slight backward movement would be plain.
    backward.world.step(10);
    EXPECT_THAT(backward.transform("Bird").worldPosition(), IsNear(start)) << "not away from it";
}

TEST(FlyingObjectTest, WithoutABackgroundTheBirdStaysQuietlyWhereItIs) {
    struct Case {
        const char* what;
        const char* objects;
    };
    // The three cases break the chain from dispatcher to background to picture at a different link
    // each time.
    const Case cases[] = {
        {"no touch dispatcher", "[]"},
        {"a dispatcher without a background",
         R"([{"name": "Touch Dispatcher", "components": [{"type": "MainScript"}]}])"},
        {"a background without a picture",
         R"([{"id": "plain", "name": "Plain"},
             {"name": "Touch Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#plain"}]}])"},
    };
    for (const Case& c : cases) {
        // A bare world is used because the drag stage brings its own background, which would
        // defeat these cases.
        TestWorld world;
        Json scene = {{"objects", Json::parse(c.objects)}};
        for (const Json& bird : birdScene({{"keys", {{0, 1}}}}))
            scene["objects"].push_back(bird);
        world.openSceneText(scene.dump());
        // Complaints made while opening and in the first frame are collected here; the later
        // comparison must find the same list, so nothing may be logged frame after frame.
        world.step();
        // The dispatcher's own complaint about its background is its business, said once.
        const std::vector<std::string> opening = world.log().texts();
        world.run(1.0f);
        // The curve is a constant 1, so a bird with a destination would have jumped there at once
        // and lost its depth of 0.5.
        EXPECT_THAT(world.find("Bird")->transform().worldPosition(), IsNear(Vec3(1.0f, 1.0f, 0.5f)))
            << c.what;
        EXPECT_EQ(world.log().texts(), opening) << c.what;
        for (const std::string& line : opening)
            EXPECT_THAT(line, Not(HasSubstr("Bird"))) << c.what;
    }
}

struct BadCurveCase {
    const char* what;
    const char* curve;
    const char* field; // named in the message
};

TEST(FlyingObjectTest, ACurveTheBirdCannotFollowFailsTheLoadNamingItsEntry) {
    // The expected field includes its closing quote, so "objectMovementCurve" does not match a
    // message about one of its keys. For keys that do not rise in time the later one is named:
    // times 0, 2, 1 blame index 2. The time 1e39 fits a double but exceeds the largest float,
    // about 3.4e38.
    const BadCurveCase cases[] = {
        {"no keys", R"({"keys": []})", "\"objectMovementCurve\""},
        {"keys left out", R"({"postWrap": "loop"})", "\"objectMovementCurve\""},
        {"keys out of order", R"({"keys": [[0, 0], [2, 1], [1, 0.5]]})", "\"objectMovementCurve.keys[2]\""},
        {"two keys at one time", R"({"keys": [[1, 0], [1, 1]]})", "\"objectMovementCurve.keys[1]\""},
        {"a value that is not a number", R"({"keys": [[0, "NaN"]]})",
         "\"objectMovementCurve.keys[0].value\""},
        {"a time beyond a float", R"({"keys": [[1e39, 0]]})", "\"objectMovementCurve.keys[0].time\""},
        {"a null value", R"({"keys": [[0, null]]})", "\"objectMovementCurve.keys[0].value\""},
        {"tangents on a straight curve", R"({"keys": [[0, 0, 1, 1]]})", "\"objectMovementCurve.keys[0]\""},
        {"an unknown wrap", R"({"keys": [[0, 0]], "postWrap": "bounce"})",
         "\"objectMovementCurve.postWrap\""},
        {"an unknown interpolation", R"({"keys": [[0, 0]], "interpolation": "cubic"})",
         "\"objectMovementCurve.interpolation\""},
        {"an unknown entry", R"({"keys": [[0, 0]], "ease": "in"})", "\"objectMovementCurve\""},
        {"not an object", R"([[0, 0], [1, 1]])", "\"objectMovementCurve\""},
    };
    for (const BadCurveCase& c : cases) {
        TestWorld world;
        // The curves are parsed outside the try block, so they must be valid JSON; the error under
        // test comes from opening the scene.
        const Json scene = {{"objects", birdScene(Json::parse(c.curve))}};
        try {
            world.openSceneText(scene.dump());
            // This failure does not end the test, so the remaining curves are still tried. An
            // exception of another type is not caught and fails the test.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr("ObjectRandomFlyingScript")) << c.what;
            EXPECT_THAT(error.what(), HasSubstr(std::string("field ") + c.field))
                << c.what << ": " << error.what();
        }
    }
}

} // namespace
