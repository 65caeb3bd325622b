/*
 * Feeds touches, mouse buttons and the back key into a test world between frames and checks what a
 * script then sees. A recorder component notes the input twice over: once per frame in update, and
 * once per physics step in fixedUpdate, which runs before update. The two views advance
 * separately, so a press the frames have long passed can still be new to the next physics step.
 * Events that come faster than a view advances are spread over its following looks, so a press and
 * its release do not fall together. Tests feed events first, then call world.step, then compare
 * the recorded lines.
 */
#include "TestWorld.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// There is no default case, so a compiler that checks enum switches can point out a phase added
// later. "?" is left for a value outside the named ones.
const char* phaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    return "?";
}

// One line per look at the input: "0:Began 1:Moved" for the touches by index, "" for none.
std::string describeTouches(const Input& input) {
    std::ostringstream line;
    // Touches are written in index order, so comparing the text also checks which finger sits at
    // index 0.
    for (int i = 0; i < input.touchCount(); ++i)
        line << (i ? " " : "") << input.touch(i).fingerId << ":" << phaseName(input.touch(i).phase);
    return line.str();
}

// "down held", "held", "up", "" for the primary mouse button.
std::string describeMouse(const Input& input) {
    std::string line;
    auto add = [&](bool on, const char* word) {
        if (on)
            line += line.empty() ? word : std::string(" ") + word;
    };
    // A press reads "down held" because the button already counts as held in the frame it goes
    // down. On release it no longer does, which gives "up" alone.
    add(input.mouseButtonDown(), "down");
    add(input.mouseButtonUp(), "up");
    add(input.mouseButton(), "held");
    return line;
}

// Keeps what the frame (update) and each physics step (fixedUpdate) see.
class InputRecorder final : public Component {
public:
    // One entry per call, so the frame and step lists grow at different rates: a single step(1,
    // threeSteps) adds one frame entry and three step entries.
    std::vector<std::string> frameTouches, stepTouches, frameMouse, stepMouse;
    // Runs parallel to stepTouches: entry 1 here is the position during the step described by
    // stepTouches[1].
    std::vector<Vec2> stepPositions;

    void clear() {
        frameTouches.clear();
        stepTouches.clear();
        frameMouse.clear();
        stepMouse.clear();
        stepPositions.clear();
    }

protected:
    void update() override {
        frameTouches.push_back(describeTouches(input()));
        frameMouse.push_back(describeMouse(input()));
    }
    // The same input() call answers with the physics steps' view here and with the frame's view in
    // update.
    void fixedUpdate() override {
        stepTouches.push_back(describeTouches(input()));
        stepMouse.push_back(describeMouse(input()));
        // Index 0 may be read only while there is a touch. (-1, -1) fills the gap, so the indexes
        // stay in line with stepTouches.
        stepPositions.push_back(input().touchCount() > 0 ? input().touch(0).position : Vec2(-1.0f));
    }
};

class InputTest : public ::testing::Test {
protected:
    // Frame lengths that give zero, one and three physics steps.
    static constexpr float noStep = 0.0f;
    // A physics step takes 0.02 s, so a frame of 0.06 s holds 0.06 / 0.02 = 3 of them.
    static constexpr float oneStep = 0.02f;
    static constexpr float threeSteps = 0.06f;

    void SetUp() override {
        recorder = &world.create("Recorder").addComponent<InputRecorder>();
        // Whatever this first frame records is wiped, so a test's lists start with its own first
        // frame. Its zero length leaves no physics time over to shift the step counts.
        world.step(1, noStep);
        recorder->clear();
    }

    Input& input() { return world.input(); }

    TestWorld world;
    InputRecorder* recorder = nullptr;
};

// --- the frame's view ---------------------------------------------------------------------

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    // Finger 3 is the only one down, so it sits at index 0. The "3:" in the expected lines is the
    // finger's id, not its index.
    input().touchDown(3, {100, 200});
    world.step(); // down
    world.step(); // still
    input().touchMove(3, {110, 200});
    world.step(); // moved
    input().touchMove(3, {110, 200});
    world.step(); // moved to where it was: still
    input().touchUp(3, {120, 210});
    world.step();
    world.step();

    EXPECT_THAT(recorder->frameTouches,
                ElementsAre("3:Began", "3:Stationary", "3:Moved", "3:Stationary", "3:Ended", ""));
}

TEST_F(InputTest, TheTouchCarriesItsLatestPosition) {
    input().touchDown(0, {10, 20});
    // Arrives before any frame has seen the press, and the position is still brought up to date to
    // (30, 40).
    input().touchMove(0, {30, 40});
    world.step();
    EXPECT_EQ(input().touch(0).position, Vec2(30, 40));
    input().touchUp(0, {50, 60});
    world.step();
    // The touch can still be read in the frame of its release, and it carries the position given
    // to touchUp.
    EXPECT_EQ(input().touch(0).position, Vec2(50, 60));
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, ACanceledTouchShowsCanceledOnceThenGoes) {
    input().touchDown(1, {5, 5});
    world.step();
    input().touchCancel(1);
    world.step();
    world.step();
    EXPECT_THAT(recorder->frameTouches, ElementsAre("1:Began", "1:Canceled", ""));
}

// Order follows the time of the press, not the id: 7 comes before 2 and 5. Once 7 is gone, 2 moves
// up to index 0, and when 7 presses again it joins at the end.
TEST_F(InputTest, IndexZeroIsTheOldestFingerStillDown) {
    input().touchDown(7, {1, 1});
    world.step();
    input().touchDown(2, {2, 2});
    input().touchDown(5, {3, 3});
    world.step();
    input().touchUp(7, {1, 1});
    world.step();
    // In the frame before this one finger 7 still holds index 0 as Ended. This second frame shows
    // the list after it has left.
    world.step();
    input().touchDown(7, {4, 4});
    world.step();

    EXPECT_THAT(recorder->frameTouches,
                ElementsAre("7:Began", "7:Stationary 2:Began 5:Began", "7:Ended 2:Stationary 5:Stationary",
                            "2:Stationary 5:Stationary", "2:Stationary 5:Stationary 7:Began"));
}

TEST_F(InputTest, ATapBetweenTwoFramesShowsItsPressAndItsReleaseOnceEach) {
    input().touchDown(0, {10, 10});
    // Both events come before one frame, so the release has to wait: the first frame shows Began,
    // the second Ended, the third nothing.
    input().touchUp(0, {12, 10});
    world.step(3);
    EXPECT_THAT(recorder->frameTouches, ElementsAre("0:Began", "0:Ended", ""));
}

TEST_F(InputTest, ManyQuickTapsOfOneFingerAreEachSeenInOrder) {
    for (int i = 0; i < 3; ++i) {
        input().touchDown(0, {float(i), 0});
        input().touchUp(0, {float(i), 0});
    }
    // Three taps need 3 * 2 = 6 frames, and the seventh shows that nothing is left waiting.
    world.step(7);
    EXPECT_THAT(recorder->frameTouches,
                ElementsAre("0:Began", "0:Ended", "0:Began", "0:Ended", "0:Began", "0:Ended", ""));
}

TEST_F(InputTest, FingersChangePhaseIndependently) {
    // Two fingers tapping together: both press in one frame and both release in the next.
    input().touchDown(0, {1, 1});
    input().touchDown(1, {2, 2});
    // Each release waits only for its own finger's press. If all events shared one queue with one
    // event per frame, the four would need four frames instead of two.
    input().touchUp(0, {1, 1});
    input().touchUp(1, {2, 2});
    world.step(3);
    EXPECT_THAT(recorder->frameTouches, ElementsAre("0:Began 1:Began", "0:Ended 1:Ended", ""));
}

TEST_F(InputTest, EventsForFingersThatAreNotDownAreIgnored) {
    input().touchMove(4, {1, 1});
    input().touchUp(4, {1, 1});
    input().touchCancel(4);
    world.step();
    input().touchDown(4, {1, 1});
    // The whole event is dropped, position included, which is why the touch is still at (1, 1)
    // below and goes on to Stationary instead of a second Began.
    input().touchDown(4, {9, 9}); // already down
    world.step(2);
    EXPECT_THAT(recorder->frameTouches, ElementsAre("", "4:Began", "4:Stationary"));
    EXPECT_EQ(input().touch(0).position, Vec2(1, 1));
}

TEST_F(InputTest, TheMouseButtonPressAndReleaseShowForOneFrameEach) {
    input().mouseDown({100, 50});
    world.step(2);
    input().mouseMove({120, 60});
    world.step();
    EXPECT_EQ(input().mousePosition(), Vec2(120, 60));
    input().mouseUp({130, 70});
    // The first of these frames reads "up", the second is empty. The position stays where the
    // button was released.
    world.step(2);

    EXPECT_THAT(recorder->frameMouse, ElementsAre("down held", "held", "held", "up", ""));
    EXPECT_EQ(input().mousePosition(), Vec2(130, 70));
}

TEST_F(InputTest, AClickBetweenTwoFramesShowsDownThenUp) {
    input().mouseDown({1, 1});
    input().mouseUp({1, 1});
    input().mouseDown({2, 2});
    input().mouseUp({2, 2});
    // Four button events take four frames, one each, and the fifth is idle. The second click is
    // not merged into the first.
    world.step(5);
    EXPECT_THAT(recorder->frameMouse, ElementsAre("down held", "up", "down held", "up", ""));
}

TEST_F(InputTest, TheBackKeyIsDownForOneFrame) {
    input().backKey();
    world.step();
    EXPECT_TRUE(input().backKeyDown());
    world.step();
    EXPECT_FALSE(input().backKeyDown());
}

// Per frame: "down held", "held" or "".
std::vector<std::string> backKeyFrames(TestWorld& world,
                                       const std::vector<std::function<void()>>& beforeFrames) {
    // Runs one frame per entry and calls the entry just before it. An empty entry, written {} in
    // the tests, means a frame without new input; it must be skipped, since calling an empty
    // std::function throws.
    std::vector<std::string> frames;
    for (const auto& feed : beforeFrames) {
        if (feed)
            feed();
        world.step();
        const Input& keys = world.input();
        frames.push_back(std::string(keys.backKeyDown() ? "down " : "") + (keys.backKeyHeld() ? "held" : ""));
    }
    return frames;
}

TEST_F(InputTest, TheBackKeyIsHeldFromItsPressToItsRelease) {
    const auto press = [this] { input().backKeyPress(); };
    const auto release = [this] { input().backKeyRelease(); };
    const auto tap = [this] { input().backKey(); };
    const auto pressAndRelease = [this] {
        input().backKeyPress();
        input().backKeyRelease();
    };
    // The second press comes while the key is already held, so it must not queue up as another
    // "down" in the next frame.
    const auto pressTwice = [this] {
        input().backKeyPress();
        input().backKeyPress();
    };
    // The frame of the release already reads "", as the key has no counterpart to the mouse's
    // "up". All these checks share one world, so each sequence has to end with the key released.
    EXPECT_THAT(backKeyFrames(world, {press, {}, {}, release, {}}),
                ElementsAre("down held", "held", "held", "", ""));
    // A press and its release between two frames still hold the key for one frame.
    EXPECT_THAT(backKeyFrames(world, {pressAndRelease, {}, {}}), ElementsAre("down held", "", ""));
    // A front end that reports only presses: held for the frame of the press alone.
    EXPECT_THAT(backKeyFrames(world, {tap, {}}), ElementsAre("down held", ""));
    // A repeated press while held is no new press.
    EXPECT_THAT(backKeyFrames(world, {pressTwice, {}, release, {}}),
                ElementsAre("down held", "held", "", ""));
}

// A script may give any number: positions are kept far beyond any screen yet finite, so the
// maths that turns them into world points cannot overflow.
TEST_F(InputTest, RawPositionsAreKeptFinite) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float far = Input::farthestCoordinate;
    struct Case {
        const char* name;
        Vec2 given;
        Vec2 kept;
    };
    // Half the limit passes through unchanged, and larger values stop at the limit with their sign
    // kept. Each coordinate is treated by itself: with not-a-number in x, x becomes 0 while y
    // stays 7.
    const Case cases[] = {
        {"on the screen", {100, 200}, {100, 200}},
        {"far off it", {-0.5f * far, 0.5f * far}, {-0.5f * far, 0.5f * far}},
        {"infinity, as a float holds 1e300", {infinity, -infinity}, {far, -far}},
        {"the largest floats", {-3e38f, std::numeric_limits<float>::max()}, {-far, far}},
        {"not a number", {std::nanf(""), 7}, {0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case goes through press, move and release, for touch and mouse alike, because each
        // of these calls takes a raw position of its own.
        input().touchDown(0, c.given);
        input().mouseDown(c.given);
        world.step();
        EXPECT_EQ(input().touch(0).position, c.kept);
        EXPECT_EQ(input().mousePosition(), c.kept);
        input().touchMove(0, c.given);
        input().mouseMove(c.given);
        world.step();
        EXPECT_EQ(input().touch(0).position, c.kept);
        EXPECT_EQ(input().mousePosition(), c.kept);
        input().touchUp(0, c.given);
        input().mouseUp(c.given);
        world.step();
        EXPECT_EQ(input().touch(0).position, c.kept);
        EXPECT_EQ(input().mousePosition(), c.kept);
        // Lets the released finger leave, so that index 0 in the next case is that case's own
        // touch.
        world.step();
    }
}

// --- the physics steps' view ----------------------------------------------------------------

TEST_F(InputTest, APressInAFrameWithoutPhysicsStepsIsSeenByTheNextStep) {
    input().touchDown(0, {10, 10});
    world.step(1, noStep);
    world.step(1, noStep);
    // Makes sure the zero-length frames really ran no physics step; otherwise the check below
    // would say nothing about a delayed press.
    ASSERT_THAT(recorder->stepTouches, IsEmpty());

    // For the frames the touch is already past Began, but the steps have not seen it yet and must
    // start with Began.
    world.step(1, oneStep);
    world.step(1, oneStep);
    EXPECT_THAT(recorder->stepTouches, ElementsAre("0:Began", "0:Stationary"));
}

TEST_F(InputTest, ATapBetweenPhysicsStepsIsSeenAsPressThenRelease) {
    input().touchDown(0, {10, 10});
    world.step(1, noStep);
    input().touchUp(0, {20, 10});
    world.step(1, noStep);
    EXPECT_THAT(recorder->frameTouches, ElementsAre("0:Began", "0:Ended"));

    // The frames have finished with the tap by now. The steps still get it in full, one phase per
    // step, and entry 1 holds the release position (20, 10).
    world.step(3, oneStep);
    EXPECT_THAT(recorder->stepTouches, ElementsAre("0:Began", "0:Ended", ""));
    EXPECT_EQ(recorder->stepPositions[1], Vec2(20, 10));
}

TEST_F(InputTest, SeveralStepsInOneFrameSeeBeganOnlyInTheFirst) {
    input().touchDown(0, {10, 10});
    world.step(1, threeSteps);
    input().touchUp(0, {10, 10});
    // The release shows in the first of the three steps only; the other two find no touch.
    world.step(1, threeSteps);
    EXPECT_THAT(recorder->stepTouches,
                ElementsAre("0:Began", "0:Stationary", "0:Stationary", "0:Ended", "", ""));
}

TEST_F(InputTest, AReleaseInAFrameWithoutStepsIsSeenOnceLater) {
    input().touchDown(0, {10, 10});
    world.step(1, oneStep);
    input().touchUp(0, {10, 10});
    world.step(1, noStep);
    world.step(1, noStep);
    world.step(1, threeSteps);
    EXPECT_THAT(recorder->stepTouches, ElementsAre("0:Began", "0:Ended", "", ""));
}

// Two moves, 10 to 15 to 25, fall between two steps. The next step sees them as one Moved at the
// last position, and the steps after it see Stationary.
TEST_F(InputTest, PhysicsStepsSeeMovesSinceTheirLastStep) {
    input().touchDown(0, {10, 10});
    world.step(1, oneStep);
    input().touchMove(0, {15, 10});
    world.step(1, noStep);
    input().touchMove(0, {25, 10});
    world.step(1, noStep);
    world.step(1, threeSteps);

    EXPECT_THAT(recorder->stepTouches, ElementsAre("0:Began", "0:Moved", "0:Stationary", "0:Stationary"));
    EXPECT_EQ(recorder->stepPositions[1], Vec2(25, 10));
}

TEST_F(InputTest, ACancelBetweenStepsIsSeenAsCanceled) {
    input().touchDown(2, {10, 10});
    world.step(1, noStep);
    input().touchCancel(2);
    // The press has not reached a step yet, so the cancel waits behind it: the steps see Began
    // first, then Canceled, then nothing.
    world.step(1, noStep);
    world.step(1, threeSteps);
    EXPECT_THAT(recorder->stepTouches, ElementsAre("2:Began", "2:Canceled", ""));
}

TEST_F(InputTest, AFingerThatTapsTwiceBetweenStepsShowsEachPhaseInItsOwnStep) {
    // Down, up, down again with no physics step in between: the steps must not see two presses
    // of finger 0 at once, nor the second press together with the first release.
    input().touchDown(0, {1, 1});
    input().touchUp(0, {1, 1});
    input().touchDown(0, {2, 2});
    world.step(3, noStep);
    EXPECT_THAT(recorder->frameTouches, ElementsAre("0:Began", "0:Ended", "0:Began"));

    // Three steps catch up with down, up and down, and the fourth shows the second press at rest.
    // Entry 2 is that second press, hence its position (2, 2).
    world.step(4, oneStep);
    EXPECT_THAT(recorder->stepTouches, ElementsAre("0:Began", "0:Ended", "0:Began", "0:Stationary"));
    EXPECT_EQ(recorder->stepPositions[2], Vec2(2, 2));
}

TEST_F(InputTest, InsideAStepTheFrameViewIsUntouched) {
    input().touchDown(0, {10, 10});
    world.step(1, threeSteps);
    // The frame saw Began once although three steps ran before update.
    EXPECT_THAT(recorder->frameTouches, ElementsAre("0:Began"));
    // Outside a step input() answers with the frame's view. The last of the three steps would have
    // seen Stationary, yet the frame is still at Began.
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Began);
}

TEST_F(InputTest, TheMouseButtonIsLatchedForPhysicsStepsToo) {
    input().mouseDown({1, 1});
    world.step(1, noStep);
    // The press came in a frame without steps, so the first of these three still reads "down held"
    // and the other two "held". The release below is kept for the next step in the same way.
    world.step(1, threeSteps);
    input().mouseUp({1, 1});
    world.step(1, noStep);
    world.step(1, noStep);
    world.step(1, oneStep);
    world.step(1, oneStep);

    EXPECT_THAT(recorder->stepMouse, ElementsAre("down held", "held", "held", "up", ""));
}

TEST_F(InputTest, AClickBetweenStepsIsSeenAsDownThenUp) {
    input().mouseDown({1, 1});
    world.step(1, noStep);
    input().mouseUp({1, 1});
    world.step(1, noStep);
    // The click is over for the frames, yet the three steps see press, release and an idle button
    // in turn.
    world.step(1, threeSteps);
    EXPECT_THAT(recorder->stepMouse, ElementsAre("down held", "up", ""));
}

TEST_F(InputTest, APressAfterAClickBetweenStepsIsNotLost) {
    input().mouseDown({1, 1});
    input().mouseUp({1, 1});
    input().mouseDown({2, 2});
    world.step(3, noStep);
    EXPECT_THAT(recorder->frameMouse, ElementsAre("down held", "up", "down held"));

    // The button is never released after its second press, so the fourth step reads "held" instead
    // of going empty.
    world.step(4, oneStep);
    EXPECT_THAT(recorder->stepMouse, ElementsAre("down held", "up", "down held", "held"));
}

} // namespace
