/*
 * Checks when coroutine routines start, resume and end, and when methods invoked by name are
 * called. Runner offers small routines that write lines such as "tick@2" into its journal, so one
 * comparison covers both the order of events and the frame of each. The fixtures build a world,
 * add the component and step one frame, which is why the events before a test's first own step
 * carry "@1". After that a test starts a routine, steps the world by hand and compares the
 * journal, the log and the scheduler's count of running routines.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/scene/GameObject.h"
#include "platform/time/RoutineScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Its update and its routines write into one journal, each line with the frame it ran in.
class Runner final : public Component {
public:
    std::vector<std::string> journal;
    // Off by default, so that a journal holds routine lines alone unless a test asks about the
    // order against update.
    bool logUpdates = false;

    void note(const std::string& what) {
        journal.push_back(what + "@" + std::to_string(time().frameCount()));
    }

    // The parameters are taken by value because a coroutine keeps its parameters in its own frame.
    // A reference to a temporary label would be dangling by the time the routine resumes.
    Routine waitOnce(RoutineAwaiter wait, std::string label) {
        note(label + " begins");
        co_await std::move(wait);
        note(label + " resumes");
    }
    // Never ends by itself, so when the ticks stop, something outside the routine has ended it.
    Routine everyFrame(std::string label) {
        for (;;) {
            note(label);
            co_await nextFrame();
        }
    }
    Routine failAfterAFrame() {
        // Waiting first puts the throw into a later frame, when the scheduler resumes the routine,
        // and not into the call that starts it.
        co_await nextFrame();
        throw std::runtime_error("the hay ran out");
    }
    Routine failAtOnce() {
        throw std::runtime_error("no hay at all");
        // Never reached, but it is what makes this function a coroutine. Without it the exception
        // would leave the plain call before startRoutine had received anything.
        co_return;
    }
    Routine switchOwnObjectOff() {
        co_await nextFrame();
        note("switching off");
        // Ends this routine while it is still running. It gets as far as its next wait, and the
        // note after that must not appear.
        gameObject().setActive(false);
        co_await nextFrame();
        note("after switching off");
    }
    Routine startAnother() {
        co_await nextFrame();
        // Starts a routine while the scheduler is busy resuming this one.
        startRoutine(waitOnce(nextFrame(), "inner"));
    }

protected:
    void update() override {
        if (logUpdates)
            note("update");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = &world.create("Runner");
        runner = &object->addComponent<Runner>();
        // Gets the component's start out of the way, so that the tests begin with an object
        // already in play.
        world.step(); // frame 1: start
    }

    RoutineScheduler& routines() { return world.engine().routines(); }
    // Looks at error lines only, so a warning with the same text does not count.
    bool loggedError(const std::string& fragment) {
        for (const LogLine& line : world.log().lines)
            if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    TestWorld world;
    // The world owns both the object and the runner. Tests that destroy one of them look at the
    // scheduler's count afterwards and not at the journal, which is gone with its component.
    GameObject* object = nullptr;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    const RoutineId id = runner->startRoutine(runner->waitOnce(nextFrame(), "r"));
    // The id is nonzero because the routine is still waiting. Zero stands for a routine that is
    // not running, whether finished, failed or refused.
    EXPECT_NE(id, 0u);
    EXPECT_THAT(runner->journal, ElementsAre("r begins@1"));
}

TEST_F(RoutineTest, ARoutineThatNeverWaitsIsOverAtOnce) {
    // The runner comes in as a parameter and not as a capture, since captures live in the lambda
    // object and not in the coroutine's frame.
    auto body = [](Runner& owner) -> Routine {
        owner.note("done");
        co_return;
    };
    EXPECT_EQ(runner->startRoutine(body(*runner)), 0u);
    EXPECT_THAT(runner->journal, ElementsAre("done@1"));
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, ResumesAfterUpdateInTheNextFrameNeverTheFrameItStarted) {
    runner->logUpdates = true;
    runner->startRoutine(runner->waitOnce(nextFrame(), "r"));
    world.step(2);
    // The two steps are frames 2 and 3. Within frame 2 the update comes before the resume, and
    // frame 3 shows that the finished routine does not come back.
    EXPECT_THAT(runner->journal, ElementsAre("r begins@1", "update@2", "r resumes@2", "update@3"));
}

TEST_F(RoutineTest, AZeroWaitStillWaitsForTheNextFrame) {
    runner->startRoutine(runner->waitOnce(seconds(0.0f), "game"));
    runner->startRoutine(runner->waitOnce(realSeconds(0.0f), "real"));
    runner->startRoutine(runner->waitOnce(until([] { return true; }), "until"));
    // A frame in which no time passes is enough for all three kinds of wait, and they resume in
    // the order they were started.
    world.step(1, 0.0f);
    EXPECT_THAT(runner->journal, ElementsAre("game begins@1", "real begins@1", "until begins@1",
                                             "game resumes@2", "real resumes@2", "until resumes@2"));
}

struct TimedWait {
    const char* name;
    bool realTime;
    float timeScale;
    float dt;
    int framesUntilResume; // for a 0.05 s wait; 0 for never
};

void PrintTo(const TimedWait& wait, std::ostream* out) {
    *out << wait.name;
}

// Takes only the parameter interface. TestWithParam would bring in a second Test base beside the
// one from RoutineTest.
class TimedWaitTest : public RoutineTest, public ::testing::WithParamInterface<TimedWait> {};

TEST_P(TimedWaitTest, ResumesInTheFrameTheWaitIsOver) {
    const TimedWait& wait = GetParam();
    world.engine().time().setTimeScale(wait.timeScale);
    runner->startRoutine(runner->waitOnce(wait.realTime ? realSeconds(0.05f) : seconds(0.05f), "w"));

    // Bounds the cases that never resume. They run all 30 frames and leave resumedAfter at 0, the
    // value their rows expect.
    const int limit = 30;
    int resumedAfter = 0;
    for (int frame = 1; frame <= limit && !resumedAfter; ++frame) {
        world.step(1, wait.dt);
        // Two lines mean that "begins" has been followed by "resumes".
        if (runner->journal.size() == 2)
            resumedAfter = frame;
    }
    EXPECT_EQ(resumedAfter, wait.framesUntilResume);
}

// The length of one step in seconds, not a rate.
constexpr float fps60 = TestWorld::frame;

// Game time advances by dt times the scale: 0.05 s takes 3 frames of 1/60 s, 6 at half speed, 5
// frames of 0.01 s, and never ends at scale 0. Real time ignores the scale and stays at 3 or 5.
// The waits are whole multiples of the step, so a rounding error that cost one more frame would
// show.
INSTANTIATE_TEST_SUITE_P(
    Clocks, TimedWaitTest,
    ::testing::Values(
        TimedWait{
            .name = "gameTime", .realTime = false, .timeScale = 1.0f, .dt = fps60, .framesUntilResume = 3},
        TimedWait{.name = "gameTimeHalfSpeed",
                  .realTime = false,
                  .timeScale = 0.5f,
                  .dt = fps60,
                  .framesUntilResume = 6},
        TimedWait{.name = "gameTimePaused",
                  .realTime = false,
                  .timeScale = 0.0f,
                  .dt = fps60,
                  .framesUntilResume = 0},
        TimedWait{.name = "gameTimeAt100fps",
                  .realTime = false,
                  .timeScale = 1.0f,
                  .dt = 0.01f,
                  .framesUntilResume = 5},
        TimedWait{
            .name = "realTime", .realTime = true, .timeScale = 1.0f, .dt = fps60, .framesUntilResume = 3},
        TimedWait{.name = "realTimeHalfSpeed",
                  .realTime = true,
                  .timeScale = 0.5f,
                  .dt = fps60,
                  .framesUntilResume = 3},
        TimedWait{.name = "realTimePaused",
                  .realTime = true,
                  .timeScale = 0.0f,
                  .dt = fps60,
                  .framesUntilResume = 3},
        TimedWait{.name = "realTimeAt100fps",
                  .realTime = true,
                  .timeScale = 1.0f,
                  .dt = 0.01f,
                  .framesUntilResume = 5}),
    RowName());

TEST_F(RoutineTest, UntilIsCheckedEachFrameAfterUpdate) {
    bool ready = false;
    runner->startRoutine(runner->waitOnce(until([&] { return ready; }), "u"));
    // Frames 2 to 4 find the condition false. It turns true between frames, and frame 5 is the
    // first to see it.
    world.step(3);
    EXPECT_EQ(runner->journal.size(), 1u);
    ready = true;
    world.step();
    EXPECT_THAT(runner->journal, ElementsAre("u begins@1", "u resumes@5"));
}

TEST_F(RoutineTest, AConditionThatThrowsEndsTheRoutineAndIsReported) {
    runner->startRoutine(
        runner->waitOnce(until([]() -> bool { throw std::runtime_error("the gate is stuck"); }), "u"));
    world.step(2);
    // There is no "resumes" line: the exception from the condition ends the routine where it
    // waits, without running any more of its body.
    EXPECT_THAT(runner->journal, ElementsAre("u begins@1"));
    EXPECT_TRUE(loggedError("the gate is stuck"));
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDestroyed) {
    runner->startRoutine(runner->everyFrame("tick"));
    world.step();
    world.engine().destroy(*object);
    world.step(3);
    EXPECT_EQ(routines().runningCount(), 0u);
    EXPECT_EQ(world.find("Runner"), nullptr);
}

TEST_F(RoutineTest, EndsWhenItsComponentIsDestroyed) {
    runner->startRoutine(runner->everyFrame("tick"));
    // Only the component goes, and the object stays, so the routine must be tied to the component
    // as well.
    world.engine().destroy(*runner);
    world.step(3);
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsSwitchedOffAndStaysEnded) {
    runner->startRoutine(runner->everyFrame("tick"));
    world.step();
    object->setActive(false);
    world.step();
    // Switching the object on again must not revive the routine: frames 4 and 5 add no ticks.
    object->setActive(true);
    world.step(2);
    EXPECT_THAT(runner->journal, ElementsAre("tick@1", "tick@2"));
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, EndsWhenAParentIsSwitchedOff) {
    GameObject& parent = world.create("Parent");
    object->transform().setParent(&parent.transform());
    runner->startRoutine(runner->everyFrame("tick"));
    // Off and on again with no frame between them. A check made once a frame would miss this, so
    // the routine has to end at the moment of switching off.
    parent.setActive(false);
    parent.setActive(true);
    world.step(2);
    EXPECT_THAT(runner->journal, ElementsAre("tick@1"));
}

TEST_F(RoutineTest, GoesOnWhenOnlyTheComponentIsDisabled) {
    runner->startRoutine(runner->everyFrame("tick"));
    // Unlike switching off the object, disabling the component leaves its routines running.
    runner->setEnabled(false);
    world.step(2);
    EXPECT_THAT(runner->journal, ElementsAre("tick@1", "tick@2", "tick@3"));
}

TEST_F(RoutineTest, CannotStartOnAnObjectThatIsSwitchedOff) {
    object->setActive(false);
    EXPECT_EQ(runner->startRoutine(runner->waitOnce(nextFrame(), "r")), 0u);
    world.step();
    // Calling waitOnce has run none of its body, since a routine's code begins only when
    // startRoutine accepts it. The refusal is logged as a single warning.
    EXPECT_THAT(runner->journal, IsEmpty());
    EXPECT_EQ(world.log().lines.size(), 1u);
    EXPECT_EQ(world.log().lines.at(0).level, LogLevel::Warning);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    const RoutineId a = runner->startRoutine(runner->everyFrame("a"));
    runner->startRoutine(runner->everyFrame("b"));
    world.step();
    runner->stopRoutine(a);
    world.step();
    EXPECT_THAT(runner->journal, ElementsAre("a@1", "b@1", "a@2", "b@2", "b@3"));
    runner->stopRoutine(a); // stopping it again is harmless
    // Zero is what startRoutine returns when nothing is left running, so passing it on must stop
    // nothing.
    runner->stopRoutine(0);
    EXPECT_EQ(routines().runningCount(), 1u);
}

TEST_F(RoutineTest, StopAllRoutinesEndsThisComponentsRoutinesOnly) {
    // A second Runner on the same object, to show that stopping goes by component and not by
    // object.
    Runner& neighbour = object->addComponent<Runner>();
    runner->startRoutine(runner->everyFrame("mine"));
    runner->startRoutine(runner->waitOnce(seconds(0.01f), "mine too"));
    neighbour.startRoutine(neighbour.everyFrame("theirs"));
    runner->stopAllRoutines();
    world.step(2);
    EXPECT_THAT(runner->journal, ElementsAre("mine@1", "mine too begins@1"));
    EXPECT_THAT(neighbour.journal, ElementsAre("theirs@1", "theirs@2", "theirs@3"));
}

TEST_F(RoutineTest, ARoutineThatThrowsIsReportedAndEndedWhileTheFrameGoesOn) {
    runner->logUpdates = true;
    runner->startRoutine(runner->failAfterAFrame());
    runner->startRoutine(runner->everyFrame("tick"));
    world.step(2);
    EXPECT_TRUE(loggedError("the hay ran out"));
    // "tick@2" is the line that matters. That routine was started after the failing one, so it
    // still got its turn in the frame of the exception.
    EXPECT_THAT(runner->journal, ElementsAre("tick@1", "update@2", "tick@2", "update@3", "tick@3"));
    EXPECT_EQ(routines().runningCount(), 1u);
}

TEST_F(RoutineTest, ARoutineThatThrowsBeforeItsFirstWaitIsReported) {
    EXPECT_EQ(runner->startRoutine(runner->failAtOnce()), 0u);
    EXPECT_TRUE(loggedError("no hay at all"));
    world.step();
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatSwitchesOffItsOwnObjectEndsCleanly) {
    runner->startRoutine(runner->switchOwnObjectOff());
    world.step(3);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_THAT(runner->journal, ElementsAre("switching off@2"));
    EXPECT_EQ(routines().runningCount(), 0u);
    // Ending itself in this way is ordinary and must not be logged as an error or a warning.
    EXPECT_THAT(world.log().lines, IsEmpty());
}

TEST_F(RoutineTest, ARoutineStartedByARoutineWaitsForItsOwnTurn) {
    runner->startRoutine(runner->startAnother());
    world.step();
    // The inner routine runs to its first wait at once, inside frame 2. It must not be resumed in
    // that frame, although the scheduler is still at work, so its second line carries 3.
    EXPECT_THAT(runner->journal, ElementsAre("inner begins@2"));
    world.step();
    EXPECT_THAT(runner->journal, ElementsAre("inner begins@2", "inner resumes@3"));
}

// --- invoke by name -----------------------------------------------------------------------

// Counts the calls of the method the registry knows it by.
class Chicken final : public Component {
public:
    // Static, so a call after the hen is gone would still show.
    static std::vector<std::string> calls;
    void layEgg() { calls.push_back("layEgg@" + std::to_string(time().frameCount())); }
};
std::vector<std::string> Chicken::calls;

// An engine whose registry knows the test's own component type.
class InvokeTest : public ::testing::Test {
protected:
    InvokeTest() {
        // The list is static and outlives each test, so it has to be emptied before the next one.
        Chicken::calls.clear();
        object = &engine->activeScene().createObject("Hen");
        chicken = &object->addComponent<Chicken>();
        step(1);
    }

    void step(int frames) { world.step(frames); }

    // Registers layEgg under the name "LayEgg", and invoke looks for that spelling. The world must
    // stay declared before engine and log, which are taken from it when the fixture is built.
    TestWorld world{[](ComponentRegistry& registry) {
        registry.add<Chicken>("Chicken").method("LayEgg", &Chicken::layEgg);
    }};
    Engine* const engine = &world.engine();
    CapturingLogSink& log = world.log();
    GameObject* object = nullptr;
    Chicken* chicken = nullptr;
};

TEST_F(InvokeTest, CallsTheRegisteredMethodOnceAfterTheDelay) {
    chicken->invoke("LayEgg", 0.1f); // six frames at 60 a second
    step(5);
    EXPECT_THAT(Chicken::calls, IsEmpty());
    // The delay runs from frame 1, so the call is due in frame 7. The first five steps reach frame
    // 6, and these three go past the due frame to show that there is no second call.
    step(3);
    EXPECT_THAT(Chicken::calls, ElementsAre("layEgg@7"));
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(InvokeTest, WithNoDelayItCallsInTheNextFrame) {
    chicken->invoke("LayEgg", 0.0f);
    EXPECT_THAT(Chicken::calls, IsEmpty());
    step(2);
    EXPECT_THAT(Chicken::calls, ElementsAre("layEgg@2"));
}

TEST_F(InvokeTest, TheDelayIsInGameTime) {
    engine->time().setTimeScale(0.0f);
    chicken->invoke("LayEgg", 0.1f);
    step(30);
    EXPECT_THAT(Chicken::calls, IsEmpty());
    engine->time().setTimeScale(1.0f);
    // The 30 frames at scale 0 counted for nothing, so the full six frames are still to come, and
    // seven steps cover them.
    step(7);
    EXPECT_EQ(Chicken::calls.size(), 1u);
}

TEST_F(InvokeTest, AnUnknownNameIsReportedAndCallsNothing) {
    chicken->invoke("Crow", 0.0f);
    step(2);
    EXPECT_THAT(Chicken::calls, IsEmpty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
    // The warning names both the unknown method and the object, so the faulty call can be found
    // from the log.
    EXPECT_THAT(log.lines[0].text, HasSubstr("\"Crow\""));
    EXPECT_THAT(log.lines[0].text, HasSubstr("\"Hen\""));
}

TEST_F(InvokeTest, APendingInvokeEndsWithItsObject) {
    chicken->invoke("LayEgg", 0.05f);
    // Switching off drops the pending call for good, as it does for a routine. The ten frames that
    // follow are far more than the three it needed.
    object->setActive(false);
    object->setActive(true);
    step(10);
    EXPECT_THAT(Chicken::calls, IsEmpty());

    chicken->invoke("LayEgg", 0.05f);
    // The same again with the object destroyed. The component is gone by then, so only the static
    // list can show whether a late call was made.
    engine->destroy(*object);
    step(10);
    EXPECT_THAT(Chicken::calls, IsEmpty());
    EXPECT_EQ(engine->routines().runningCount(), 0u);
}

} // namespace
