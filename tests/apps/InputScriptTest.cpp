/*
 * Checks how a JSON script of touches, mouse actions and back-key presses becomes a time-ordered
 * list of events, and how those events reach the engine. The first tests turn JSON into an
 * InputScript and look at its events, or at the error text when the script is refused. The
 * FeedTest group then hands the due events to the input of a TestWorld, steps the world one frame
 * and reads the resulting touch, mouse and key state. The script remembers how far it has been
 * fed, so each feed in a test continues from the one before it.
 */
#include "InputScript.h"
#include "TestWorld.h"

#include "platform/content/ContentError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace testing_support;
using farmplay::InputScript;
using farmplay::ScriptedEvent;
using Kind = ScriptedEvent::Kind;

// Json::parse runs before fromJson, so the text given here must be well-formed JSON; text that is
// not is covered by the load test instead. The label "script.json" is what the refusal messages
// are expected to begin with.
InputScript scriptOf(const std::string& json) {
    return InputScript::fromJson(Json::parse(json), "script.json");
}

// Covers the values filled in for omitted fields as well as the kinds: an event without "finger"
// gets finger 0, and a cancel without a place gets position (0, 0).
TEST(InputScriptTest, ReadsEveryKindOfEvent) {
    const InputScript script = scriptOf(R"([
        {"t": 0, "type": "down", "x": 1, "y": 2},
        {"t": 0.1, "type": "move", "x": 3.5, "y": 4, "finger": 2},
        {"t": 0.2, "type": "up", "x": 5, "y": 6, "finger": 1000},
        {"t": 0.3, "type": "cancel", "finger": 3},
        {"t": 0.4, "type": "cancel", "x": 7, "y": 8},
        {"t": 0.5, "type": "mouse-down", "x": 9, "y": 10},
        {"t": 0.6, "type": "mouse-move", "x": 11, "y": 12},
        {"t": 0.7, "type": "mouse-up", "x": 13, "y": 14},
        {"t": 0.8, "type": "key", "key": "back"}])");
    struct Expected {
        double time;
        Kind kind;
        Vec2 position;
        int finger;
    };
    // Entries stand in the same order as the script's, whose times already rise, so sorting leaves
    // the indices matching. Finger 1000 is the highest number accepted; RefusesBrokenScripts holds
    // the other side of that limit with 1001.
    const Expected expected[] = {
        {.time = 0.0, .kind = Kind::Down, .position = {1, 2}, .finger = 0},
        {.time = 0.1, .kind = Kind::Move, .position = {3.5, 4}, .finger = 2},
        {.time = 0.2, .kind = Kind::Up, .position = {5, 6}, .finger = 1000},
        {.time = 0.3, .kind = Kind::Cancel, .position = {0, 0}, .finger = 3},
        {.time = 0.4, .kind = Kind::Cancel, .position = {7, 8}, .finger = 0},
        {.time = 0.5, .kind = Kind::MouseDown, .position = {9, 10}, .finger = 0},
        {.time = 0.6, .kind = Kind::MouseMove, .position = {11, 12}, .finger = 0},
        {.time = 0.7, .kind = Kind::MouseUp, .position = {13, 14}, .finger = 0},
        {.time = 0.8, .kind = Kind::BackKey, .position = {0, 0}, .finger = 0},
    };
    // This has to stop the test on a mismatch, because the loop below indexes events() by the
    // expected size and would read past the end of a shorter list.
    ASSERT_EQ(script.events().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const ScriptedEvent& event = script.events()[i];
        EXPECT_DOUBLE_EQ(event.time, expected[i].time);
        EXPECT_EQ(event.kind, expected[i].kind);
        EXPECT_EQ(event.position, expected[i].position);
        EXPECT_EQ(event.finger, expected[i].finger);
    }
}

// Notes for the reader of a script: on an event, or as an entry of their own, which is left out.
TEST(InputScriptTest, CommentsAreLeftOut) {
    // Four entries give two events: the entries holding only a comment vanish, even when the
    // comment is empty, while a comment on a real event leaves that event intact.
    const InputScript script = scriptOf(R"([
        {"comment": "the bottle onto the shelf"},
        {"t": 0.5, "type": "down", "x": 1, "y": 2, "comment": "on the bottle"},
        {"comment": ""},
        {"t": 0.8, "type": "key", "key": "back", "comment": "and leave"}])");
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].kind, Kind::Down);
    EXPECT_EQ(script.events()[0].position, Vec2(1, 2));
    EXPECT_EQ(script.events()[1].kind, Kind::BackKey);
}

// The x values serve as labels for the entries. The times 2, 1, 0.5, 1, 1 belong to labels 1 to 5,
// so sorting puts 3 first and 1 last, and the three events at time 1 must stay in file order as 2,
// 4, 5. An unstable sort could swap those three.
TEST(InputScriptTest, SortsByTimeKeepingFileOrderForEqualTimes) {
    const InputScript script = scriptOf(R"([
        {"t": 2, "type": "up", "x": 1, "y": 0},
        {"t": 1, "type": "move", "x": 2, "y": 0},
        {"t": 0.5, "type": "down", "x": 3, "y": 0},
        {"t": 1, "type": "move", "x": 4, "y": 0},
        {"t": 1, "type": "move", "x": 5, "y": 0}])");
    std::vector<float> order;
    for (const ScriptedEvent& event : script.events())
        order.push_back(event.position.x);
    EXPECT_EQ(order, (std::vector<float>{3, 2, 4, 5, 1}));
}

// Every broken event is refused with the file's label and the event's place in it.
TEST(InputScriptTest, RefusesBrokenScripts) {
    struct Case {
        std::string json;
        // A piece of text the error message must contain, usually the offending field in quotes,
        // so that a case cannot pass by being refused for a different reason.
        std::string named;
    };
    // Some refusals are easy to miss. A mouse event may not carry "finger" even with the default
    // value 0, and a cancel may omit its place but not give half of one. A comment beside another
    // key no longer makes a pure note, so that entry must be a complete event. Pixel and world
    // coordinates cannot be mixed, even one of each.
    const Case cases[] = {
        {R"({"t": 0})", "array"},
        {R"([[0, "down"]])", "event 0"},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1}, 7])", "event 1"},
        {R"([{"type": "down", "x": 1, "y": 1}])", "\"t\""},
        {R"([{"t": "soon", "type": "down", "x": 1, "y": 1}])", "\"t\""},
        {R"([{"t": -0.5, "type": "down", "x": 1, "y": 1}])", "\"t\""},
        {R"([{"t": 0, "x": 1, "y": 1}])", "\"type\""},
        {R"([{"t": 0, "type": "tap", "x": 1, "y": 1}])", "\"type\""},
        {R"([{"t": 0, "type": 1, "x": 1, "y": 1}])", "\"type\""},
        {R"([{"t": 0, "type": "down", "y": 1}])", "\"x\""},
        {R"([{"t": 0, "type": "move", "x": 1}])", "\"y\""},
        {R"([{"t": 0, "type": "up", "x": "1", "y": 1}])", "\"x\""},
        {R"([{"t": 0, "type": "cancel", "x": 1}])", "\"y\""},
        {R"([{"t": 0, "type": "mouse-down", "x": 1, "y": 1, "finger": 0}])", "\"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1, "finger": -1}])", "\"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1, "finger": 1.5}])", "\"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1, "finger": 1001}])", "\"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1, "z": 0}])", "\"z\""},
        {R"([{"t": 0, "type": "key", "key": "home"}])", "\"back\""},
        {R"([{"t": 0, "type": "key"}])", "\"back\""},
        {R"([{"t": 0, "type": "key", "key": "back", "x": 1}])", "\"x\""},
        {R"([{"comment": 7}])", "\"comment\""},
        {R"([{"comment": null}])", "\"comment\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1, "comment": ["a"]}])", "\"comment\""},
        {R"([{"t": 0, "type": "key", "key": "back", "comment": {}}])", "\"comment\""},
        {R"([{"comment": "a press without a type", "t": 0}])", "\"type\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 1, "wx": 1}])", "not both"},
        {R"([{"t": 0, "type": "down", "wx": 1, "wy": 1, "y": 1}])", "not both"},
        {R"([{"t": 0, "type": "down", "wx": 1}])", "\"wy\""},
        {R"([{"t": 0, "type": "move", "wy": 1}])", "\"wx\""},
        {R"([{"t": 0, "type": "up", "wx": "left", "wy": 1}])", "\"wx\""},
        {R"([{"t": 0, "type": "down", "wx": 1e30, "wy": 0}])", "1e6"},
        {R"([{"t": 0, "type": "mouse-down", "wx": 0, "wy": -2e6}])", "1e6"},
        {R"([{"t": 0, "type": "key", "key": "back", "wx": 1}])", "\"wx\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // ADD_FAILURE is reached only when nothing was thrown, and it does not end the test, so
        // the remaining cases still run. An exception of another type is not caught here and fails
        // the test.
        try {
            scriptOf(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the label.
            EXPECT_EQ(message.rfind("script.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// Two ways for load to fail: JSON cut off before its closing brackets, and a path where no file
// was written. Both must surface as a ContentError that starts with the path and stays on one
// line, although the broken text itself contains a line break.
TEST(InputScriptTest, LoadNamesTheFileThatCannotBeRead) {
    TemporaryFolder folder;
    const auto broken = folder.write("broken.json", "[{\"t\": 0,\n \"type\": \"down\"");
    const auto missing = folder.path() / "missing.json";
    for (const auto& file : {broken, missing}) {
        SCOPED_TRACE(file.string());
        try {
            InputScript::load(file);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(file.string(), 0), 0u) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// The engine sees the script through its input, one frame at a time.
class FeedTest : public ::testing::Test {
protected:
    // Plays one frame: events go in first, then the step turns them into the state the tests read.
    // `seconds` is a time on the script's clock counted from its start, not the length of the
    // frame.
    void feedAndStep(InputScript& script, double seconds) {
        script.feedUntil(seconds, world.input());
        world.step();
    }
    // The fixture is built anew for each test, so no finger or button stays pressed from one test
    // to the next.
    TestWorld world;
};

TEST_F(FeedTest, FeedsEachEventOnceWhenItsTimeHasCome) {
    InputScript script = scriptOf(R"([
        {"t": 0.5, "type": "down", "x": 10, "y": 20, "finger": 4},
        {"t": 1.0, "type": "up", "x": 10, "y": 20, "finger": 4}])");
    feedAndStep(script, 0.49);
    EXPECT_EQ(world.input().touchCount(), 0) << "not yet due";
    // 30 frames of 1/60 s fall a rounding error short of 0.5.
    feedAndStep(script, 30 * (1.0 / 60));
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).fingerId, 4);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(world.input().touch(0).position, Vec2(10, 20));
    // Nothing is due between the press and 0.99, so the held finger is reported as Stationary
    // instead of Began again.
    feedAndStep(script, 0.99);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Stationary);
    feedAndStep(script, 1.0);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Ended);
    // The ended touch is gone one frame later. Feeding the press a second time would bring a touch
    // back here.
    feedAndStep(script, 5.0);
    EXPECT_EQ(world.input().touchCount(), 0) << "nothing fed twice";
}

TEST_F(FeedTest, FeedsInTimeOrderThenFileOrder) {
    // In file order the press would come after the move and the release before the press.
    InputScript script = scriptOf(R"([
        {"t": 0.2, "type": "up", "x": 50, "y": 50},
        {"t": 0.1, "type": "move", "x": 40, "y": 40},
        {"t": 0.1, "type": "down", "x": 30, "y": 30},
        {"t": 0.1, "type": "move", "x": 60, "y": 60}])");
    // All four events are due at once, in the order move to 40, press at 30, move to 60, release
    // at 50. The press and the second move merge into one touch that began at (60, 60), and the
    // release shows only in the next frame.
    feedAndStep(script, 1.0);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(world.input().touch(0).position, Vec2(60, 60)) << "the move before the press found no finger";
    feedAndStep(script, 1.0);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(world.input().touch(0).position, Vec2(50, 50));
}

// A window of another size than --screen gets the script's pixels scaled to its own.
TEST_F(FeedTest, ScalesPositionsToTheInputsScreen) {
    InputScript script = scriptOf(R"([
        {"t": 0, "type": "down", "x": 100, "y": 40},
        {"t": 0.1, "type": "mouse-down", "x": 10, "y": 20}])");
    // The scale is passed with each feed and applies per axis: (100, 40) times (0.5, 2) gives (50,
    // 80). The mouse event below gets a different scale, turning (10, 20) into (20, 10).
    script.feedUntil(0.0, world.input(), Vec2(0.5f, 2.0f));
    world.step();
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).position, Vec2(50, 80));
    script.feedUntil(0.1, world.input(), Vec2(2.0f, 0.5f));
    world.step();
    EXPECT_EQ(world.input().mousePosition(), Vec2(20, 10));
}

TEST_F(FeedTest, FeedsMouseAndBackKey) {
    InputScript script = scriptOf(R"([
        {"t": 0, "type": "mouse-down", "x": 5, "y": 6},
        {"t": 0, "type": "key", "key": "back"},
        {"t": 0.1, "type": "mouse-move", "x": 7, "y": 8},
        {"t": 0.2, "type": "mouse-up", "x": 9, "y": 10}])");
    feedAndStep(script, 0.0);
    EXPECT_TRUE(world.input().mouseButtonDown());
    EXPECT_TRUE(world.input().backKeyDown());
    EXPECT_EQ(world.input().mousePosition(), Vec2(5, 6));
    feedAndStep(script, 0.1);
    EXPECT_TRUE(world.input().mouseButton());
    // The back key counts as down only in the frame that received it, while the mouse button stays
    // held until its release is fed.
    EXPECT_FALSE(world.input().backKeyDown());
    EXPECT_EQ(world.input().mousePosition(), Vec2(7, 8));
    feedAndStep(script, 0.2);
    EXPECT_TRUE(world.input().mouseButtonUp());
    EXPECT_EQ(world.input().mousePosition(), Vec2(9, 10));
}

// World positions go through the camera as it is when each event is fed, so a script aims at
// the same things at every screen shape and after a pan; with no camera they are left out.
TEST_F(FeedTest, WorldPositionsGoThroughTheCameraWhenFed) {
    InputScript script = scriptOf(R"([
        {"t": 0, "type": "down", "wx": 1.5, "wy": -2, "finger": 1},
        {"t": 0.1, "type": "move", "wx": 2, "wy": -2, "finger": 1},
        {"t": 0.2, "type": "up", "x": 30, "y": 40, "finger": 1},
        {"t": 0.3, "type": "mouse-down", "wx": 0, "wy": 0},
        {"t": 0.4, "type": "cancel", "wx": 0, "wy": 0, "finger": 1}])");
    // Parsing keeps the world coordinates as written and only marks them, since the camera is not
    // known until the event is fed.
    ASSERT_TRUE(script.events()[0].inWorld);
    EXPECT_EQ(script.events()[0].position, Vec2(1.5f, -2.0f));
    EXPECT_FALSE(script.events()[2].inWorld);

    Vec2 cameraAt(0.0f);
    // Captures cameraAt by reference, so assigning to it later moves the camera for the following
    // feeds. With the camera at the origin, (1.5, -2) becomes (150 + 960, -200 + 540) = (1110,
    // 340).
    const InputScript::WorldToScreen camera = [&](Vec2 point) -> std::optional<Vec2> {
        return (point - cameraAt) * 100.0f + Vec2(960.0f, 540.0f);
    };
    // The result is the number of events left out for want of a camera, here none. The pixel scale
    // of 2 is passed on purpose to show that it leaves world positions alone.
    EXPECT_EQ(script.feedUntil(0.0, world.input(), Vec2(2.0f), camera), 0);
    world.step();
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).position, Vec2(1110, 340)) << "not scaled like pixels";

    // With the camera moved right by 1, the world point (2, -2) lands at (100 + 960, -200 + 540) =
    // (1060, 340).
    cameraAt = Vec2(1.0f, 0.0f);
    EXPECT_EQ(script.feedUntil(0.1, world.input(), Vec2(2.0f), camera), 0);
    world.step();
    EXPECT_EQ(world.input().touch(0).position, Vec2(1060, 340)) << "the camera as it is now";
    EXPECT_EQ(script.feedUntil(0.2, world.input(), Vec2(2.0f), camera), 0);
    world.step();
    EXPECT_EQ(world.input().touch(0).position, Vec2(60, 80)) << "pixels still scale";

    const InputScript::WorldToScreen noCamera = [](Vec2) { return std::optional<Vec2>(); };
    // The mouse press has only a world position and the camera returns nothing, so it is dropped
    // and counted as 1.
    EXPECT_EQ(script.feedUntil(0.3, world.input(), Vec2(1.0f), noCamera), 1);
    world.step();
    EXPECT_FALSE(world.input().mouseButton()) << "a press nobody could aim is left out";
    EXPECT_EQ(script.feedUntil(0.4, world.input(), Vec2(1.0f), noCamera), 0) << "a cancel needs no place";
}

} // namespace
