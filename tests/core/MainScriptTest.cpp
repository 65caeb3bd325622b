/*
 * Feeds touches, mouse buttons, popups and selections to a dispatcher in a small scene and checks
 * which events it raises in which frame. A test puts input into the world's Input, then steps one
 * frame; the dispatcher raises its events, and each subscribed listener appends a word to a shared
 * journal that the test compares. Order matters: all input given before a step belongs to that
 * frame. The events, the measured background height and the current instance are static members of
 * the dispatcher class, so they are shared by whatever dispatchers exist, and listeners have to
 * unsubscribe when they are disabled. The last tests cover that height, the error logged for an
 * unusable background, and subscribing during a raise.
 */
#include "CoreTestAccess.h"
#include "TestWorld.h"

#include "core/MainScript.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using farm::MainScript;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The dispatcher's three events as words in a journal, one entry per event heard.
class TouchListener final : public Component {
public:
    // An empty label leaves the words bare ("moved"); label "a" turns them into "a moved", which
    // tells several listeners apart in one journal.
    std::string label;
    // Not owned. It must be set before the first event arrives, since write() uses it without a
    // check.
    std::vector<std::string>* journal = nullptr;
    // Extra work for a press, run after the press has been written down; empty unless a test sets
    // it.
    std::function<void()> alsoOnDown;

    // The events are static, so a listener hears whichever dispatcher raises them and needs no
    // pointer to one.
    void listen() {
        MainScript::OnMouseDown.add(this, &TouchListener::onDown);
        MainScript::OnMouseMoved.add(this, &TouchListener::onMoved);
        MainScript::OnMouseEnded.add(this, &TouchListener::onEnded);
    }
    // Has to name the same object and method pairs as listen(), or a subscription would outlive
    // the listener. A test may call it on an enabled listener, so a later disable can remove what
    // is already gone.
    void stopListening() {
        MainScript::OnMouseDown.remove(this, &TouchListener::onDown);
        MainScript::OnMouseMoved.remove(this, &TouchListener::onMoved);
        MainScript::OnMouseEnded.remove(this, &TouchListener::onEnded);
    }

protected:
    void onEnable() override { listen(); }
    void onDisable() override { stopListening(); }

private:
    void onDown(Vec3 position) {
        // A stream prints whole floats without decimals, so a press at (100, 200) reads "down
        // 100,200,0". The tests keep to whole coordinates for that reason.
        std::ostringstream words;
        words << "down " << position.x << ',' << position.y << ',' << position.z;
        // Written before the extra work runs, so this listener's word stands ahead of anything
        // that work might cause.
        write(words.str());
        if (alsoOnDown)
            alsoOnDown();
    }
    void onMoved() { write("moved"); }
    void onEnded() { write("ended"); }
    void write(const std::string& word) { journal->push_back(label.empty() ? word : label + " " + word); }
};

// Pastes both arguments into the JSON as raw text. The transform must be a complete object, braces
// included, while the renderer fields come without braces because they continue an object after a
// comma. The dispatcher finds its background through the id "bg", not through the object's name.
std::string
dispatcherScene(const std::string& backgroundTransform = "{}",
                const std::string& rendererFields = R"("sprite": "art/example/farm-panorama.svg")") {
    return R"({"objects": [
        {"id": "bg", "name": "Background", "transform": )" +
           backgroundTransform + R"(, "components": [{"type": "SpriteRenderer", )" + rendererFields + R"(}]},
        {"name": "Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#bg"}]}]})";
}

enum class DispatchInput { Touch, Mouse };

// A scene with a dispatcher and one listener; frame() steps a frame and tells what it raised.
class DispatcherWorld {
public:
    explicit DispatcherWorld(DispatchInput mode = DispatchInput::Touch) {
        world.openSceneText(dispatcherScene());
        // The dispatcher exists only once the scene is open, so the switch comes after that. Touch
        // mode changes nothing: those tests rely on the mode the dispatcher starts in.
        if (mode == DispatchInput::Mouse)
            farm::TestAccess::useMouse(dispatcher());
        listener = &addListener("");
    }

    // The component lives in the world and points at this object's journal, so a DispatcherWorld
    // must stay where it was built; a copy's listeners would still write to the first one's
    // journal.
    TouchListener& addListener(const std::string& label) {
        auto& added = world.create("Listener " + label).addComponent<TouchListener>();
        added.label = label;
        added.journal = &journal;
        return added;
    }

    // Returns a copy, so a result stays valid after the next frame clears the journal.
    std::vector<std::string> frame() {
        // Cleared before the step, so a word written between two calls, for instance while a test
        // switches the dispatcher off, is not counted as part of the frame.
        journal.clear();
        world.step();
        return journal;
    }

    // Looked up by name at each call and dereferenced unchecked, so the scene must hold a
    // "Dispatcher" object.
    MainScript& dispatcher() { return *world.find("Dispatcher")->getComponent<MainScript>(); }
    Input& input() { return world.input(); }

    TestWorld world;
    std::vector<std::string> journal;
    TouchListener* listener = nullptr;
};

TEST(MainScriptTouchTest, PressMoveAndLiftRaiseOneEventEach) {
    DispatcherWorld d;
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchDown(0, {100, 200});
    EXPECT_THAT(d.frame(), ElementsAre("down 100,200,0"));
    EXPECT_THAT(d.frame(), IsEmpty()) << "a finger held still is not a move";
    d.input().touchMove(0, {100, 200});
    EXPECT_THAT(d.frame(), IsEmpty()) << "a move to where the finger already is";
    d.input().touchMove(0, {150, 260});
    EXPECT_THAT(d.frame(), ElementsAre("moved"));
    // Both moves fall into the same frame, and the event carries no position, so one "moved" is
    // enough to tell listeners about them.
    d.input().touchMove(0, {170, 260});
    d.input().touchMove(0, {190, 260});
    EXPECT_THAT(d.frame(), ElementsAre("moved")) << "several moves in one frame";
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchUp(0, {190, 260});
    EXPECT_THAT(d.frame(), ElementsAre("ended"));
    EXPECT_THAT(d.frame(), IsEmpty());
}

// Finger 0 begins the gesture. The press, move and lift of finger 1 must leave no word, and must
// not break off finger 0's gesture either, which is why that one is moved and lifted last.
TEST(MainScriptTouchTest, OnlyTheFirstFingerIsHeard) {
    DispatcherWorld d;
    d.input().touchDown(0, {100, 100});
    EXPECT_THAT(d.frame(), ElementsAre("down 100,100,0"));
    d.input().touchDown(1, {800, 500});
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchMove(1, {850, 500});
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchUp(1, {850, 500});
    EXPECT_THAT(d.frame(), IsEmpty()) << "lifting the second finger";
    d.input().touchMove(0, {120, 100});
    EXPECT_THAT(d.frame(), ElementsAre("moved"));
    d.input().touchUp(0, {120, 100});
    EXPECT_THAT(d.frame(), ElementsAre("ended"));
}

// A palm resting on the screen or a system gesture cancels the touch: what it carried must be let go.
TEST(MainScriptTouchTest, CancelledTouchEndsLikeALift) {
    DispatcherWorld d;
    // Finger id 3 rather than 0 shows that the gesture follows whichever finger began it, not a
    // fixed id.
    d.input().touchDown(3, {100, 100});
    d.frame();
    d.input().touchMove(3, {140, 100});
    EXPECT_THAT(d.frame(), ElementsAre("moved"));
    d.input().touchCancel(3);
    EXPECT_THAT(d.frame(), ElementsAre("ended"));
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchDown(3, {300, 300});
    EXPECT_THAT(d.frame(), ElementsAre("down 300,300,0")) << "the next touch is heard as usual";
}

// A gesture belongs to the finger that began it: when it ends, a finger still down is not heard,
// however it moves, until every finger is up and a new touch begins.
TEST(MainScriptTouchTest, AFingerAlreadyDownIsNeverAdopted) {
    // Both ways a gesture can finish go through the same steps, as a lift and a cancel must leave
    // the dispatcher in the same state.
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "first finger cancelled" : "first finger lifted");
        DispatcherWorld d;
        d.input().touchDown(0, {100, 100});
        EXPECT_THAT(d.frame(), ElementsAre("down 100,100,0"));
        d.input().touchDown(1, {800, 500});
        d.frame();
        if (cancelled)
            d.input().touchCancel(0);
        else
            d.input().touchUp(0, {100, 100});
        // Finger 1 moves in the very frame in which finger 0 goes. Just "ended" may come out: a
        // "moved" beside it would mean that the remaining finger had taken over the gesture.
        d.input().touchMove(1, {820, 500});
        EXPECT_THAT(d.frame(), ElementsAre("ended"));
        d.input().touchMove(1, {850, 500});
        EXPECT_THAT(d.frame(), IsEmpty()) << "the second finger is now the first touch";
        // Finger 2 comes down while finger 1 is still held, so not every finger is up and no new
        // gesture may start.
        d.input().touchDown(2, {300, 300});
        d.frame();
        d.input().touchMove(2, {320, 300});
        EXPECT_THAT(d.frame(), IsEmpty()) << "a finger that began beside another is not the gesture's either";
        d.input().touchUp(1, {850, 500});
        EXPECT_THAT(d.frame(), IsEmpty());
        d.input().touchUp(2, {320, 300});
        EXPECT_THAT(d.frame(), IsEmpty());
        // Fingers 1 and 2 are both up by now, so this touch is a fresh start, even though id 1 was
        // ignored a moment ago.
        d.input().touchDown(1, {400, 400});
        EXPECT_THAT(d.frame(), ElementsAre("down 400,400,0"));
    }
}

TEST(MainScriptTouchTest, AGestureSeenThroughASwitchedOffDispatcherStillEnds) {
    {
        SCOPED_TRACE("the finger lifts while the dispatcher is off");
        DispatcherWorld d;
        d.input().touchDown(0, {100, 100});
        d.frame();
        // The lift passes in a frame the dispatcher does not see. Once enabled again, it has to
        // notice that the finger of its unfinished gesture is gone and raise "ended" once, or
        // listeners would hold on to what they carry.
        d.dispatcher().setEnabled(false);
        d.input().touchUp(0, {100, 100});
        d.frame();
        d.dispatcher().setEnabled(true);
        EXPECT_THAT(d.frame(), ElementsAre("ended"));
        EXPECT_THAT(d.frame(), IsEmpty());
    }
    {
        SCOPED_TRACE("the finger goes down while the dispatcher is off");
        DispatcherWorld d;
        // Here the press itself goes unseen, so no "down" was raised. Raising "moved" or "ended"
        // later would give listeners the tail of a gesture they never heard begin.
        d.dispatcher().setEnabled(false);
        d.input().touchDown(0, {100, 100});
        d.frame();
        d.dispatcher().setEnabled(true);
        d.input().touchMove(0, {150, 100});
        EXPECT_THAT(d.frame(), IsEmpty());
        d.input().touchUp(0, {150, 100});
        EXPECT_THAT(d.frame(), IsEmpty());
    }
}

TEST(MainScriptTouchTest, TouchModeIgnoresTheMouse) {
    DispatcherWorld d;
    d.input().mouseDown({100, 100});
    EXPECT_THAT(d.frame(), IsEmpty());
    // A second frame with the button held, because in mouse mode that is where "moved" would come.
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().mouseUp({100, 100});
    EXPECT_THAT(d.frame(), IsEmpty());
}

// Unlike a finger, a held button raises "moved" in each frame after the press, even when the
// pointer rests. The frames of the press and the release carry their own event alone.
TEST(MainScriptMouseTest, PressHoldAndReleaseRaiseOneEventEachFrame) {
    DispatcherWorld d(DispatchInput::Mouse);
    d.input().mouseDown({100, 200});
    EXPECT_THAT(d.frame(), ElementsAre("down 100,200,0")) << "the press alone, not also a move";
    EXPECT_THAT(d.frame(), ElementsAre("moved")) << "held still";
    EXPECT_THAT(d.frame(), ElementsAre("moved")) << "held still";
    d.input().mouseMove({300, 200});
    d.input().mouseMove({320, 200});
    EXPECT_THAT(d.frame(), ElementsAre("moved"));
    d.input().mouseUp({320, 200});
    EXPECT_THAT(d.frame(), ElementsAre("ended"));
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().mouseMove({500, 500});
    EXPECT_THAT(d.frame(), IsEmpty()) << "moving without the button";
}

TEST(MainScriptMouseTest, AClickWithinOneFrameIsAPressThenARelease) {
    DispatcherWorld d(DispatchInput::Mouse);
    // Three button changes are queued before a single step, and each frame takes one: down at
    // 10,20, then the release, then down at 30,40. The second press keeps its own position, and
    // the fourth frame finds the button still held, hence "moved".
    d.input().mouseDown({10, 20});
    d.input().mouseUp({10, 20});
    d.input().mouseDown({30, 40});
    EXPECT_THAT(d.frame(), ElementsAre("down 10,20,0"));
    EXPECT_THAT(d.frame(), ElementsAre("ended"));
    EXPECT_THAT(d.frame(), ElementsAre("down 30,40,0"));
    EXPECT_THAT(d.frame(), ElementsAre("moved"));
}

TEST(MainScriptMouseTest, MouseModeIgnoresTouches) {
    DispatcherWorld d(DispatchInput::Mouse);
    d.input().touchDown(0, {100, 100});
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchMove(0, {200, 100});
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchUp(0, {200, 100});
    EXPECT_THAT(d.frame(), IsEmpty());
}

// The UI guard swallows the press only; what follows the press is still raised.
TEST(MainScriptTest, PressOnTheUiRaisesNoDownButItsMovesAndLift) {
    struct Case {
        const char* name;
        DispatchInput mode;
        // True puts the press on the widget; false puts it well away, so that the selection alone
        // must swallow it.
        bool widget;
        bool selection;
    };
    const Case cases[] = {
        {.name = "touch on a widget", .mode = DispatchInput::Touch, .widget = true, .selection = false},
        {.name = "touch with a selection", .mode = DispatchInput::Touch, .widget = false, .selection = true},
        {.name = "mouse on a widget", .mode = DispatchInput::Mouse, .widget = true, .selection = false},
        {.name = "mouse with a selection", .mode = DispatchInput::Mouse, .widget = false, .selection = true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DispatcherWorld d(c.mode);
        // The widget is there in each case and covers (0, 0) to (200, 200): a press at (100, 100)
        // hits it, one at (600, 600) does not.
        d.world.ui().widgets.push_back({{0, 0}, {200, 200}});
        d.world.ui().selection = c.selection;
        const Vec2 press = c.widget ? Vec2(100, 100) : Vec2(600, 600);
        if (c.mode == DispatchInput::Touch) {
            d.input().touchDown(0, press);
            EXPECT_THAT(d.frame(), IsEmpty());
            d.input().touchMove(0, {700, 700});
            EXPECT_THAT(d.frame(), ElementsAre("moved"));
            d.input().touchUp(0, {700, 700});
        } else {
            d.input().mouseDown(press);
            EXPECT_THAT(d.frame(), IsEmpty());
            // No pointer movement is needed here, since a held button raises "moved" by itself;
            // the touch branch has to move its finger for the same word.
            EXPECT_THAT(d.frame(), ElementsAre("moved"));
            d.input().mouseUp({700, 700});
        }
        EXPECT_THAT(d.frame(), ElementsAre("ended"));

        // Next to the widget, with nothing selected, a press is a press.
        d.world.ui().selection = false;
        // The widget is still in place, so this press is heard because of where it lands. It also
        // shows that the swallowed press left no state behind.
        if (c.mode == DispatchInput::Touch)
            d.input().touchDown(0, {600, 600});
        else
            d.input().mouseDown({600, 600});
        EXPECT_THAT(d.frame(), ElementsAre("down 600,600,0"));
    }
}

// Under a popup the scene hears no press; a gesture under way when it comes ends at once, so
// that what it carried is let go while game time runs, and its finger or button begins nothing
// after the popup has gone.
TEST(MainScriptTest, APopupEndsTheGestureUnderWayAndSwallowsEveryPressWhileItIsUp) {
    for (const DispatchInput mode : {DispatchInput::Touch, DispatchInput::Mouse}) {
        const bool touch = mode == DispatchInput::Touch;
        SCOPED_TRACE(touch ? "touch" : "mouse");
        DispatcherWorld d(mode);
        // These three lambdas let one sequence of steps drive either kind of input; touches use
        // finger 0 throughout.
        const auto press = [&](Vec2 at) { touch ? d.input().touchDown(0, at) : d.input().mouseDown(at); };
        const auto move = [&](Vec2 at) { touch ? d.input().touchMove(0, at) : d.input().mouseMove(at); };
        const auto lift = [&](Vec2 at) { touch ? d.input().touchUp(0, at) : d.input().mouseUp(at); };

        press({100, 100});
        EXPECT_THAT(d.frame(), ElementsAre("down 100,100,0"));
        d.world.ui().popup = true;
        // The popup and a move arrive in the same frame, and the end takes the place of the move.
        move({150, 100});
        EXPECT_THAT(d.frame(), ElementsAre("ended")) << "put down when the popup comes";
        move({200, 100});
        EXPECT_THAT(d.frame(), IsEmpty());
        d.world.ui().popup = false;
        // The finger or button has been down since before the popup. In mouse mode a held button
        // would normally raise "moved" here, so silence shows that the ended gesture is not picked
        // up again.
        move({250, 100});
        EXPECT_THAT(d.frame(), IsEmpty()) << "the gesture the popup ended stays ended";
        lift({250, 100});
        EXPECT_THAT(d.frame(), IsEmpty()) << "and its lift is no second end";

        d.world.ui().popup = true;
        // This press begins and ends under the popup. Unlike a press swallowed by a widget, it
        // raises nothing for its move or lift either.
        press({300, 300});
        EXPECT_THAT(d.frame(), IsEmpty()) << "a press beside the popup";
        move({350, 300});
        EXPECT_THAT(d.frame(), IsEmpty());
        lift({350, 300});
        EXPECT_THAT(d.frame(), IsEmpty());
        d.world.ui().popup = false;
        press({400, 400});
        EXPECT_THAT(d.frame(), ElementsAre("down 400,400,0")) << "once it has gone, a press is a press";
    }
}

// The engine's own UI clears the selection on a press before the dispatcher's frame step runs;
// the guard must still see the selection the press came upon.
TEST(MainScriptTest, APressWhileTheEnginesUiHoldsASelectionIsSwallowed) {
    DispatcherWorld d;
    // Takes the test's own UI away, so that the selection is held and cleared by the engine's UI
    // system.
    d.world.engine().setUi(nullptr);
    auto& focusable = d.world.create("Focusable").addComponent<UiButton>();
    d.world.engine().uiSystem().select(&focusable);
    // The press is far from anything clickable, so only the selection can swallow it.
    d.input().touchDown(0, {600, 600});
    EXPECT_THAT(d.frame(), IsEmpty());
    d.input().touchUp(0, {600, 600});
    EXPECT_THAT(d.frame(), ElementsAre("ended"));
    // The same place as before, now with nothing selected, so the only difference between the two
    // presses is the selection.
    d.input().touchDown(0, {600, 600});
    EXPECT_THAT(d.frame(), ElementsAre("down 600,600,0")) << "the press cleared the selection";
}

// The panorama is 30 by 10.8 units, so half its height is 5.4. Scaling by 0.9259259259 gives 10
// and thus 5.0; doubling gives 21.6 and thus 10.8, wherever the background stands. A quarter turn
// stands the width up, 30 / 2 = 15, and a sliced sprite counts with its set size, 4 / 2 = 2.
TEST(MainScriptTest, MaxHeightFromCenterIsHalfTheBackgroundsWorldHeight) {
    struct Case {
        const char* name;
        std::string transform;
        std::string renderer;
        float expected;
    };
    const std::string panorama = R"("sprite": "art/example/farm-panorama.svg")";
    const Case cases[] = {
        {.name = "the panorama as drawn", .transform = "{}", .renderer = panorama, .expected = 5.4f},
        {.name = "scaled to 10 units tall",
         .transform = R"({"scale": [1, 0.9259259259]})",
         .renderer = panorama,
         .expected = 5.0f},
        {.name = "stretched to twice its height",
         .transform = R"({"scale": [1, 2]})",
         .renderer = panorama,
         .expected = 10.8f},
        {.name = "moved and doubled",
         .transform = R"({"position": [3, -2, 0], "scale": [2, 2]})",
         .renderer = panorama,
         .expected = 10.8f},
        {.name = "turned a quarter, so its width stands up",
         .transform = R"({"rotation": [0, 0, 90]})",
         .renderer = panorama,
         .expected = 15.0f},
        {.name = "sliced to 4 units tall",
         .transform = "{}",
         .renderer = panorama + R"(, "drawMode": "sliced", "size": [30, 4])",
         .expected = 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.openSceneText(dispatcherScene(c.transform, c.renderer));
        // Read without stepping a frame: the height must be ready as soon as the scene is open.
        EXPECT_NEAR(MainScript::maxHeightFromCenter, c.expected, 1e-4f);
    }
}

TEST(MainScriptTest, MaxHeightFromCenterIsMeasuredAgainWhenEnabled) {
    DispatcherWorld d;
    EXPECT_NEAR(MainScript::maxHeightFromCenter, 5.4f, 1e-4f);
    d.dispatcher().setEnabled(false);
    // A scale of 20 / 10.8 makes the background 20 units tall, so the new half height is 10.
    d.world.find("Background")->transform().setLocalScale({1.0f, 20.0f / 10.8f, 1.0f});
    EXPECT_NEAR(MainScript::maxHeightFromCenter, 5.4f, 1e-4f) << "measured only when enabled";
    d.dispatcher().setEnabled(true);
    EXPECT_NEAR(MainScript::maxHeightFromCenter, 10.0f, 1e-4f);
}

// A background that lacks a renderer and a dispatcher with no background at all must both be
// reported in the same way.
TEST(MainScriptTest, BackgroundWithoutSpriteRendererIsReported) {
    struct Case {
        const char* name;
        std::string scene;
    };
    const Case cases[] = {
        {"background without a renderer", R"({"objects": [{"id": "bg", "name": "Background"},
            {"name": "Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#bg"}]}]})"},
        {"no background named",
         R"({"objects": [{"name": "Dispatcher", "components": [{"type": "MainScript"}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.openSceneText(c.scene);
        world.step();
        int errors = 0;
        // The error has to name the component, the object it sits on and what is missing, so that
        // someone reading the log can find the spot in the scene. Exactly one such line is wanted,
        // not one per check.
        for (const LogLine& line : world.log().lines)
            if (line.level == LogLevel::Error && line.text.find("MainScript") != std::string::npos &&
                line.text.find("Dispatcher") != std::string::npos &&
                line.text.find("SpriteRenderer") != std::string::npos)
                ++errors;
        EXPECT_EQ(errors, 1) << ::testing::PrintToString(world.log().texts());
    }
}

TEST(MainScriptTest, TheLastDispatcherCreatedIsTheInstance) {
    TestWorld world;
    world.openSceneText(R"({"objects": [
        {"id": "bg", "name": "Background", "components": [{"type": "SpriteRenderer", "sprite": "art/example/farm-panorama.svg"}]},
        {"name": "First", "components": [{"type": "MainScript", "bgTransform": "#bg"}]},
        {"name": "Second", "components": [{"type": "MainScript", "bgTransform": "#bg"}]}]})");
    // Stops the test here if there is no instance, as the next line goes through it.
    ASSERT_TRUE(MainScript::instance);
    EXPECT_EQ(&MainScript::instance->gameObject(), world.find("Second"));
}

// A raise walks the subscribers as they stood when it began.
TEST(MainScriptTest, SubscribingDuringARaiseChangesOnlyLaterRaises) {
    DispatcherWorld d;
    // Silences the unlabelled listener that the world adds by itself, leaving a, b and c as the
    // only possible writers.
    d.listener->stopListening();
    TouchListener& a = d.addListener("a");
    TouchListener& b = d.addListener("b");
    TouchListener& c = d.addListener("c");
    c.stopListening();
    // Runs in the middle of the "down" raise, after a has heard it and before b has. b still gets
    // this event although it has just been removed, and c does not although it has just been
    // added.
    a.alsoOnDown = [&] {
        b.stopListening();
        c.listen();
        a.alsoOnDown = nullptr;
    };
    d.input().touchDown(0, {5, 5});
    EXPECT_THAT(d.frame(), ElementsAre("a down 5,5,0", "b down 5,5,0"));
    // The next raise uses the changed list: b is gone and c is in.
    d.input().touchUp(0, {5, 5});
    EXPECT_THAT(d.frame(), ElementsAre("a ended", "c ended"));
}

} // namespace
