/*
 * Drives the engine clock frame by frame and checks how frame lengths turn into scaled game time,
 * unscaled real time and fixed physics steps. A component in a test world records the clock from
 * inside physics steps and updates, while the tests also read the same clock from outside between
 * frames. The fixture runs one frame of zero length first and then empties the records, so each
 * test starts counting from nothing. A time scale acts on the frames stepped after it is set, so
 * tests set it before they step.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace testing_support;
using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::FloatEq;

// Writes down what the clock says inside every physics step and every update.
class ClockWatcher final : public Component {
public:
    struct Reading {
        float time;
        float deltaTime;
        bool inPhysicsStep;
    };
    std::vector<Reading> physics;
    std::vector<Reading> updates;

protected:
    void fixedUpdate() override { physics.push_back(read()); }
    void update() override { updates.push_back(read()); }

private:
    Reading read() const { return {time().time(), time().deltaTime(), time().inPhysicsStep()}; }
};

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        watcher = &world.create("Watcher").addComponent<ClockWatcher>();
        // Start runs in the first frame; the watcher's steps count from there.
        world.step(1, 0.0f);
        // Without this the records would open with the zero-length frame, whose delta of 0 would
        // fail the checks that look at every update.
        watcher->physics.clear();
        watcher->updates.clear();
    }

    Time& time() { return world.engine().time(); }

    // Physics steps in each of `frames` frames of `dt`.
    std::vector<int> stepsPerFrame(int frames, float dt) {
        std::vector<int> counts;
        for (int i = 0; i < frames; ++i) {
            // The record grows through the whole test, so the steps of one frame are its growth
            // across that frame.
            const std::size_t before = watcher->physics.size();
            world.step(1, dt);
            counts.push_back(static_cast<int>(watcher->physics.size() - before));
        }
        return counts;
    }

    TestWorld world;
    ClockWatcher* watcher = nullptr;
};

TEST_F(TimeTest, GameTimeRunsAtTheTimeScaleAndRealTimeAlways) {
    time().setTimeScale(0.5f);
    world.step(10, 0.02f);

    // Ten frames of 0.02 s at half speed: 10 * 0.02 * 0.5 = 0.1 s of game time against 0.2 s of
    // real time.
    EXPECT_NEAR(time().time(), 0.1f, 1e-5f);
    EXPECT_NEAR(time().deltaTime(), 0.01f, 1e-6f);
    EXPECT_NEAR(time().unscaledTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(time().unscaledDeltaTime(), 0.02f, 1e-6f);
    ASSERT_FALSE(watcher->updates.empty());
    EXPECT_NEAR(watcher->updates.back().deltaTime, 0.01f, 1e-6f);
    EXPECT_FALSE(watcher->updates.back().inPhysicsStep);
}

TEST_F(TimeTest, AtTimeScaleZeroGameTimeStandsAndNoPhysicsStepRuns) {
    world.step(5, 0.02f);
    const float before = time().time();
    const std::size_t stepsBefore = watcher->physics.size();

    time().setTimeScale(0.0f);
    world.step(100, 0.02f);

    EXPECT_FLOAT_EQ(time().time(), before);
    EXPECT_FLOAT_EQ(time().deltaTime(), 0.0f);
    // Real time counts the frames before the pause too: (5 + 100) * 0.02 = 2.1 s.
    EXPECT_NEAR(time().unscaledTime(), 2.1f, 1e-4f);
    EXPECT_EQ(watcher->physics.size(), stepsBefore);

    // The pause piled nothing up: back at full speed one 0.02 s frame is one step.
    time().setTimeScale(1.0f);
    EXPECT_THAT(stepsPerFrame(3, 0.02f), ElementsAreArray({1, 1, 1}));
}

struct StepPattern {
    const char* name;
    float dt;
    float timeScale;
    std::vector<int> steps; // physics steps in each frame, repeating
};

class PhysicsStepPatternTest : public TimeTest, public ::testing::WithParamInterface<StepPattern> {};

TEST_P(PhysicsStepPatternTest, FixedStepsComeFromTheAccumulator) {
    // The row is repeated 50 times and its length sets the number of frames, so fps60 with its six
    // entries runs 300 frames in one unbroken world.
    const StepPattern& pattern = GetParam();
    time().setTimeScale(pattern.timeScale);
    std::vector<int> expected;
    // Enough repetitions that rounding drift would show.
    for (int repeat = 0; repeat < 50; ++repeat)
        expected.insert(expected.end(), pattern.steps.begin(), pattern.steps.end());

    EXPECT_THAT(stepsPerFrame(static_cast<int>(expected.size()), pattern.dt), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PhysicsStepPatternTest,
    ::testing::Values(
        StepPattern{.name = "fps50", .dt = 0.02f, .timeScale = 1.0f, .steps = {1}},
        StepPattern{.name = "fps60", .dt = 1.0f / 60.0f, .timeScale = 1.0f, .steps = {0, 1, 1, 1, 1, 1}},
        StepPattern{.name = "fps30", .dt = 1.0f / 30.0f, .timeScale = 1.0f, .steps = {1, 2, 2}},
        StepPattern{.name = "fps25", .dt = 0.04f, .timeScale = 1.0f, .steps = {2}},
        StepPattern{.name = "threeStepFrames", .dt = 0.06f, .timeScale = 1.0f, .steps = {3}},
        StepPattern{.name = "fps100", .dt = 0.01f, .timeScale = 1.0f, .steps = {0, 1}},
        StepPattern{.name = "doubleSpeed", .dt = 0.02f, .timeScale = 2.0f, .steps = {2}},
        StepPattern{.name = "halfSpeed", .dt = 0.02f, .timeScale = 0.5f, .steps = {0, 1}}),
    RowName());

TEST_F(TimeTest, InsideAPhysicsStepDeltaTimeIsTheFixedStep) {
    time().setTimeScale(0.5f);
    world.step(1, 0.12f); // 0.06 s of game time: three steps

    // An assertion rather than an expectation, as the loop below means nothing with another number
    // of steps.
    ASSERT_EQ(watcher->physics.size(), 3u);
    for (std::size_t i = 0; i < watcher->physics.size(); ++i) {
        const ClockWatcher::Reading& step = watcher->physics[i];
        EXPECT_FLOAT_EQ(step.deltaTime, 0.02f);
        EXPECT_TRUE(step.inPhysicsStep);
        // Each step sees the time at the end of its own slice: 0.02, 0.04, then 0.06. The time
        // scale shortens the game time fed to the steps, never the step itself.
        EXPECT_NEAR(step.time, 0.02f * float(i + 1), 1e-6f) << "step " << i;
    }
    EXPECT_FLOAT_EQ(time().fixedDeltaTime(), 0.02f);
    // Outside the steps the frame's own values are back.
    EXPECT_NEAR(watcher->updates.back().deltaTime, 0.06f, 1e-6f);
    EXPECT_FALSE(time().inPhysicsStep());
}

TEST_F(TimeTest, ALongStallIsCappedInGameTimeButNotInRealTime) {
    world.step(1, 5.0f);

    EXPECT_FLOAT_EQ(time().deltaTime(), float(Time::maximumDelta));
    EXPECT_FLOAT_EQ(time().time(), float(Time::maximumDelta));
    EXPECT_FLOAT_EQ(time().unscaledTime(), 5.0f);
    // Sixteen steps use 0.32 s of the capped 0.3333 s; the other 4.67 s of the stall never reach
    // physics.
    EXPECT_EQ(watcher->physics.size(), 16u); // floor((1/3) / 0.02)
}

TEST_F(TimeTest, AFastTimeScaleDoesNotLiftTheCap) {
    // A frame never advances game time by more than the cap, whatever the scale.
    time().setTimeScale(100.0f);
    // Uncapped this would be 0.02 * 100 = 2 s of game time, or a hundred steps.
    world.step(1, 0.02f);

    EXPECT_LE(time().deltaTime(), float(Time::maximumDelta) + 1e-6f);
    EXPECT_LE(watcher->physics.size(), 17u);

    time().setTimeScale(2.0f);
    // Here the real delta is over the cap as well. Capping it before scaling would still let 2 *
    // 1/3 s through, so the cap has to hold for the scaled value.
    world.step(1, 1.0f);
    EXPECT_LE(time().deltaTime(), float(Time::maximumDelta) + 1e-6f);
}

TEST_F(TimeTest, NegativeAndNotANumberDeltasAdvanceNothing) {
    world.step(3, 0.02f);
    const float game = time().time(), real = time().unscaledTime();
    const std::size_t steps = watcher->physics.size();

    for (float bad : {-0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        world.step(1, bad);
        EXPECT_FLOAT_EQ(time().time(), game) << bad;
        EXPECT_FLOAT_EQ(time().unscaledTime(), real) << bad;
        EXPECT_FLOAT_EQ(time().deltaTime(), 0.0f) << bad;
        EXPECT_EQ(watcher->physics.size(), steps) << bad;
    }
    // A NaN or infinity that had reached the accumulator would stay there, so two ordinary frames
    // must still give one step each.
    EXPECT_THAT(stepsPerFrame(2, 0.02f), ElementsAreArray({1, 1}));
}

TEST_F(TimeTest, NegativeAndNonFiniteTimeScalesAreRefused) {
    time().setTimeScale(0.25f);
    for (float bad :
         {-1.0f, -0.0001f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // A refused value leaves the last good scale standing instead of being clamped to zero,
        // which is itself a valid scale.
        time().setTimeScale(bad);
        EXPECT_FLOAT_EQ(time().timeScale(), 0.25f) << bad;
    }
    world.step(4, 0.02f);
    // Four frames of 0.02 s at a quarter speed: 4 * 0.005 = 0.02 s.
    EXPECT_NEAR(time().time(), 0.02f, 1e-6f);
    EXPECT_THAT(watcher->updates, Each(::testing::Field(&ClockWatcher::Reading::deltaTime, FloatEq(0.005f))));
}

TEST_F(TimeTest, LeftoverGameTimeCarriesOverToLaterFrames) {
    // 0.312 s in uneven frames: fifteen steps, none lost to the frame boundaries.
    for (float dt : {0.013f, 0.031f, 0.0f, 0.2f, 0.017f, 0.05f, 0.001f})
        world.step(1, dt);

    // The frames give 0, 2, 0, 10, 1, 2 and 0 steps. A clock that dropped the remainder at each
    // frame's end would lose some: 0.031 s alone is one step, but with the 0.013 s before it makes
    // two.
    ASSERT_EQ(watcher->physics.size(), 15u);
    EXPECT_NEAR(watcher->physics.back().time, 0.30f, 1e-5f);
    // 0.012 s is left after fifteen steps, so 0.009 s more makes 0.021 s and one step, though that
    // frame is shorter than a step.
    EXPECT_THAT(stepsPerFrame(1, 0.009f), ElementsAreArray({1}));
}

} // namespace
