// Clips played through the real engine: the curves posing the animator's object and its
// descendants, the wrap modes, and the events that call methods by name.

#include "Near.h"
#include "TestWorld.h"
#include "Warnings.h"

#include "platform/animation/Animator.h"
#include "platform/content/AnimationClipFile.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Notes each method an animation event calls, with the frame it came in.
class ClipListener final : public Component {
public:
    // Each entry is the frame number and then the call, such as "15 NoteInt 0", in the order the
    // calls came. One list therefore checks the frame, the method, the argument and the order
    // together.
    std::vector<std::string> heard;
    // The state that Switch() asks for. A test sets it before the frame in which the event is due.
    std::string playOnSwitch;

    void Note() { record("Note"); }
    void NoteInt(int value) { record("NoteInt " + std::to_string(value)); }
    // Written through a stream because std::to_string gives a float six decimals: 2.5 would be
    // noted as "2.500000" and not as "2.5".
    void NoteFloat(float value) {
        std::ostringstream text;
        text << "NoteFloat " << value;
        record(text.str());
    }
    void NoteText(const std::string& value) { record("NoteText " + value); }
    // Changes the state from inside an event, while the animator is still working through that
    // frame's events. The listener has to sit on the same object as an Animator, because the
    // component it looks up is used directly.
    void Switch() {
        record("Switch");
        getComponent<Animator>()->play(playOnSwitch);
    }

private:
    // The first step of a new world is frame 1. With steps of 1/60 s an event at 0.25 s is noted
    // in frame 15, and one at time 0 in frame 1, the first frame there is.
    void record(const std::string& what) {
        heard.push_back(std::to_string(time().frameCount()) + " " + what);
    }
};

// The strings are the names that a clip's "method" entries are matched against, so renaming one
// here silences the events that use it and has them reported as missing.
void registerListener(ComponentRegistry& registry) {
    registry.add<ClipListener>("Listener")
        .method("Note", &ClipListener::Note)
        .method("NoteInt", &ClipListener::NoteInt)
        .method("NoteFloat", &ClipListener::NoteFloat)
        .method("NoteText", &ClipListener::NoteText)
        .method("Switch", &ClipListener::Switch);
}

// A farmer whose animator plays the clips given; an arm with a sprite, a hand below it.
class AnimationClipTest : public ::testing::Test {
protected:
    // The references are initialised in the order the members are declared, each from the one
    // before it: the arm needs the farmer's transform, the hand needs the arm's. The hand gets no
    // sprite renderer, which some tests add and one relies on being absent.
    AnimationClipTest()
        : farmer(world.create("Farmer")), arm(world.create("Arm", &farmer.transform())),
          hand(world.create("Hand", &arm.transform())), armSprite(arm.addComponent<SpriteRenderer>()) {}

    // Goes through the reader used for clip files, so a test's JSON is checked and sorted like
    // real content, and sprite keys are looked up in the world's assets.
    std::shared_ptr<const AnimationClip> clip(const std::string& json) {
        return std::make_shared<AnimationClip>(
            readAnimationClip(parseJsonText(json, "clip"), "clip.json", "clip", world.assets()));
    }

    // The clips are added after the component, so the animator has no state until the world steps.
    // Call it before the first step: the first clip given is then the state that starts, and frame
    // counts in the expectations equal time in the clip.
    Animator& animate(std::vector<std::string> clipTexts) {
        Animator& animator = farmer.addComponent<Animator>();
        for (const std::string& text : clipTexts)
            animator.clips.push_back(clip(text));
        return animator;
    }

    // Every call adds another listener to the farmer, the object whose components the events are
    // sent to.
    ClipListener& listen() { return farmer.addComponent<ClipListener>(); }

    // Declared before the references because they are made from it; moved below them, it would be
    // used before it was constructed.
    TestWorld world{registerListener};
    GameObject& farmer;
    GameObject& arm;
    GameObject& hand;
    SpriteRenderer& armSprite;
};

TEST_F(AnimationClipTest, CurvesPoseTheObjectsTheirPathsName) {
    // Values the clip must either leave or replace: z and green have no curve and have to survive,
    // while red starts at 1 and has to become the 0.5 of its single key.
    arm.transform().setLocalPosition({0, 0, 3});
    armSprite.color = Color{1, 0.25f, 1, 1};
    animate({R"({"name": "Wave", "length": 1, "curves": [
        {"path": "Arm", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]},
        {"path": "Arm", "property": "localPosition.y", "keys": [[0, 1]]},
        {"path": "Arm", "property": "localRotation.z", "keys": [[0, 0], [1, 90]]},
        {"path": "Arm/Hand", "property": "localScale.x", "keys": [[0, 1], [1, 3]]},
        {"path": "Arm/Hand", "property": "localScale.y", "keys": [[0, 1], [1, 3]]},
        {"path": "Arm", "property": "sprite", "keys": [[0, "art/items/apple.svg"], [0.5, "art/items/carrot.svg"]]},
        {"path": "Arm", "property": "color.a", "keys": [[0, 1], [1, 0]]},
        {"path": "Arm", "property": "color.r", "keys": [[0, 0.5]]},
        {"path": "Arm/Hand", "property": "active", "keys": [[0, true], [0.75, false]]},
        {"property": "localPosition.x", "interpolation": "stepped", "keys": [[0, 0], [0.25, 5]]}]})"});
    const Transform& armTransform = arm.transform();
    const Transform& handTransform = hand.transform();

    // 29 frames are 0.483 s, just short of the sprite's second key at 0.5 s. Sprites cannot be
    // blended, so the first picture stays in full until then.
    world.step(29);
    EXPECT_EQ(armSprite.sprite->art, "art/items/apple.svg");
    world.step();
    // At 0.5 s the linear curves are halfway: x is 0 + 2 * 0.5 = 1, the angle is 90 * 0.5 = 45 and
    // the scale is 1 + 2 * 0.5 = 2. A curve with one key, as for y, gives that key's value at any
    // time.
    EXPECT_NEAR(armTransform.localPosition().x, 1.0f, tolerance);
    EXPECT_NEAR(armTransform.localPosition().y, 1.0f, tolerance);
    EXPECT_EQ(armTransform.localPosition().z, 3.0f); // no curve, left alone
    EXPECT_NEAR(armTransform.localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(handTransform.localScale().x, 2.0f, tolerance);
    EXPECT_NEAR(handTransform.localScale().y, 2.0f, tolerance);
    EXPECT_EQ(handTransform.localScale().z, 1.0f);
    EXPECT_EQ(armSprite.sprite->art, "art/items/carrot.svg");
    EXPECT_NEAR(armSprite.color.a, 0.5f, tolerance);
    EXPECT_EQ(armSprite.color.r, 0.5f);
    EXPECT_EQ(armSprite.color.g, 0.25f);
    EXPECT_TRUE(hand.activeSelf());
    // A curve without a path poses the animator's own object. Being stepped, it jumped from 0 to 5
    // at 0.25 s, so the comparison can be exact.
    EXPECT_EQ(farmer.transform().localPosition().x, 5.0f);

    // Frame 45 is 0.75 s, the time of the key that switches the hand off; a key counts from its
    // own moment on.
    world.step(15);
    EXPECT_FALSE(hand.activeSelf());
    // Frame 60 is the clip's end, where each curve shows its last key.
    world.step(15);
    EXPECT_NEAR(armTransform.localPosition().x, 2.0f, tolerance);
    EXPECT_NEAR(armTransform.localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_NEAR(handTransform.localScale().x, 3.0f, tolerance);
    EXPECT_NEAR(armSprite.color.a, 0.0f, tolerance);
    EXPECT_THAT(warnings(world.log()), IsEmpty());
}

TEST_F(AnimationClipTest, WhatIsTakenOutFromUnderTheAnimatorIsNoLongerPosed) {
    animate({R"({"name": "Grow", "length": 1, "curves": [
        {"path": "Arm/Hand", "property": "localScale.x", "keys": [[0, 0.2], [1, 0.9]]},
        {"path": "Arm/Hand", "property": "color.a", "keys": [[0, 0], [1, 1]]},
        {"path": "Arm/Hand", "property": "active", "keys": [[0, true], [0.75, false]]},
        {"path": "Arm", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]}]})"});
    // Added before the first step because a state looks for the sprite renderers of its colour
    // curves when it starts.
    auto& handSprite = hand.addComponent<SpriteRenderer>();
    GameObject& basket = world.create("Basket");
    world.step(30);
    // 0.2 + 0.7 * 0.5 = 0.55. The rest of the test means nothing unless the hand was posed to
    // begin with, hence the assertion.
    ASSERT_NEAR(hand.transform().localScale().x, 0.55f, tolerance);

    // Pulled out of the farmer's arm: it keeps what it was given from then on.
    hand.transform().setParent(&basket.transform());
    // Values the clip would not give at this time, so that a single further pose would show: at 50
    // frames its scale would be 0.2 + 0.7 * 50 / 60, about 0.78.
    hand.transform().setLocalScale(Vec3(1.0f));
    handSprite.color.a = 1.0f;
    // Runs past 0.75 s on purpose, where the active curve would switch the hand off if it still
    // reached it.
    world.step(20);
    EXPECT_EQ(hand.transform().localScale().x, 1.0f);
    EXPECT_EQ(handSprite.color.a, 1.0f);
    EXPECT_TRUE(hand.activeSelf()) << "its active curve is no longer its own";
    // Frame 50 of 60 on a curve from 0 to 2 gives 2 * 50 / 60, which is 50 / 30.
    EXPECT_NEAR(arm.transform().localPosition().x, 50.0f / 30.0f, tolerance) << "what stays is still posed";

    // Back under the animator, before the state ends, it is the clip's again.
    hand.transform().setParent(&arm.transform());
    world.step(5);
    // The clip's time ran on while the hand was away: it is posed for frame 55, not for the moment
    // it left. That is also past 0.75 s, so the hand goes inactive.
    EXPECT_NEAR(hand.transform().localScale().x, 0.2f + 0.7f * 55.0f / 60.0f, tolerance);
    EXPECT_FALSE(hand.activeSelf());
    EXPECT_THAT(warnings(world.log()), IsEmpty());
}

// What one wrap mode shows of a clip that moves x from 0 to 1 in one second. Position and time in
// the clip are thus the same number, taken at 0.5 s, 1 s and 1.25 s after the start.
struct ClipWrapCase {
    const char* wrap;
    float atHalf, atEnd, atOneAndAQuarter;
    bool holdsItsValue; // after its time in the clip, against what code writes
};

TEST_F(AnimationClipTest, WrapModesDecideWhatTheStateShowsAfterTheClipsEnd) {
    // Looping is already back at the start when the end is reached, so it shows 0 there, while
    // ping-pong shows the far end, 1, and is on its way back at 0.75 a quarter of a second later.
    const ClipWrapCase cases[] = {
        {.wrap = "once", .atHalf = 0.5f, .atEnd = 1.0f, .atOneAndAQuarter = 1.0f, .holdsItsValue = false},
        {.wrap = "clampForever",
         .atHalf = 0.5f,
         .atEnd = 1.0f,
         .atOneAndAQuarter = 1.0f,
         .holdsItsValue = true},
        {.wrap = "loop", .atHalf = 0.5f, .atEnd = 0.0f, .atOneAndAQuarter = 0.25f, .holdsItsValue = true},
        {.wrap = "pingPong", .atHalf = 0.5f, .atEnd = 1.0f, .atOneAndAQuarter = 0.75f, .holdsItsValue = true},
    };
    for (const ClipWrapCase& c : cases) {
        // The cases share one world, so each gets an object of its own, whose state starts with
        // the next step however many frames have passed before.
        GameObject& object = world.create(c.wrap);
        Animator& animator = object.addComponent<Animator>();
        animator.clips = {
            clip(std::string(R"({"name": "Slide", "length": 1, "wrap": ")") + c.wrap +
                 R"(", "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]})")};
        const Transform& transform = object.transform();
        world.step(30);
        EXPECT_NEAR(transform.localPosition().x, c.atHalf, tolerance) << c.wrap;
        world.step(30);
        EXPECT_NEAR(transform.localPosition().x, c.atEnd, tolerance) << c.wrap;
        world.step(15);
        EXPECT_NEAR(transform.localPosition().x, c.atOneAndAQuarter, tolerance) << c.wrap;

        // Written between two frames. A state that still poses replaces the 7 in the next step; a
        // "once" state past its end has let go, and the 7 stays exactly as written.
        object.transform().setLocalPosition({7, 0, 0});
        world.step();
        EXPECT_EQ(transform.localPosition().x == 7.0f, !c.holdsItsValue) << c.wrap;
        // Playing again starts the clip over, whatever it wraps like.
        animator.play("Slide");
        // Fifteen frames from zero give 0.25 in each mode. This also shows that a finished "once"
        // state poses again after play().
        world.step(15);
        EXPECT_NEAR(transform.localPosition().x, 0.25f, tolerance) << c.wrap;
        world.engine().destroy(object);
    }
}

TEST_F(AnimationClipTest, EventsFireOnceInTheFrameThatReachesThem) {
    // The clip below lists its events out of time order, so the expected order comes from sorting
    // them by time.
    ClipListener& listener = listen();
    animate({R"({"name": "Chew", "length": 1, "events": [
        {"time": 1, "method": "Note", "argument": 0},
        {"time": 0.5, "method": "NoteInt", "argument": 3},
        {"time": 0, "method": "NoteFloat", "argument": 2.5},
        {"time": 0.5, "method": "NoteText", "argument": "hay"},
        {"time": 0.25, "method": "NoteInt"}]})"});
    // 200 frames are more than three times the clip's length, which shows that a clip played once
    // does not fire its events again after its end.
    world.step(200);
    // At equal times the file's order holds; an argument the method does not take passes its zero.
    EXPECT_THAT(listener.heard,
                ElementsAre("1 NoteFloat 2.5", "15 NoteInt 0", "30 NoteInt 3", "30 NoteText hay", "60 Note"));
    EXPECT_THAT(warnings(world.log()), IsEmpty());
}

TEST_F(AnimationClipTest, EventsOfEveryCycleFireInOrderWhenAFrameSpansSeveral) {
    ClipListener& listener = listen();
    animate({R"({"name": "Trot", "length": 0.1, "wrap": "loop", "events": [
        {"time": 0.07, "method": "NoteText", "argument": "b"},
        {"time": 0.02, "method": "NoteText", "argument": "a"}]})"});
    // One frame of 0.333 s covers three whole cycles of 0.1 s and a third of the fourth. "a" falls
    // at 0.02, 0.12, 0.22 and 0.32 s, "b" at 0.07, 0.17 and 0.27 s; the next "b", at 0.37 s, is
    // not yet reached.
    world.step(1, 1.0f / 3.0f);
    EXPECT_THAT(listener.heard, ElementsAre("1 NoteText a", "1 NoteText b", "1 NoteText a", "1 NoteText b",
                                            "1 NoteText a", "1 NoteText b", "1 NoteText a"));
    // Empties the notes only; the state keeps its time, so the next frame goes on from 0.333 s.
    listener.heard.clear();
    world.step(1, 0.05f); // 0.333 to 0.383 s
    EXPECT_THAT(listener.heard, ElementsAre("2 NoteText b"));
}

TEST_F(AnimationClipTest, LoopingEventsFireEveryCycleAtTheSameFrames) {
    ClipListener& listener = listen();
    animate({R"({"name": "Tap", "length": 0.5, "wrap": "loop", "events": [
        {"time": 0, "method": "NoteText", "argument": "start"},
        {"time": 0.5, "method": "NoteText", "argument": "end"}]})"});
    // Two cycles of 0.5 s, ending on frames 30 and 60. The very first start has no end before it,
    // so it stands alone in frame 1.
    world.run(1.0f);
    // The end of one cycle and the start of the next are the same moment; both fire, in that order.
    EXPECT_THAT(listener.heard, ElementsAre("1 NoteText start", "30 NoteText end", "30 NoteText start",
                                            "60 NoteText end", "60 NoteText start"));
}

TEST_F(AnimationClipTest, PingPongEventsFireThereAndBackAndOnceAtEachTurn) {
    ClipListener& listener = listen();
    animate({R"({"name": "Sway", "length": 1, "wrap": "pingPong", "events": [
        {"time": 0, "method": "NoteText", "argument": "left"},
        {"time": 0.25, "method": "NoteText", "argument": "middle"},
        {"time": 1, "method": "NoteText", "argument": "right"}]})"});
    // One and a half trips there and back. The way back passes 0.25 s at 2 - 0.25 = 1.75 s, which
    // is frame 105. The events at 0 and 1 s sit on the turns, where both directions meet, and
    // still fire a single time.
    world.run(3.0f);
    EXPECT_THAT(listener.heard, ElementsAre("1 NoteText left", "15 NoteText middle", "60 NoteText right",
                                            "105 NoteText middle", "120 NoteText left", "135 NoteText middle",
                                            "180 NoteText right"));
}

TEST_F(AnimationClipTest, EveryComponentWithTheMethodHearsTheEvent) {
    ClipListener& first = listen();
    ClipListener& second = listen();
    // On a child of the animator's object: curves reach down to it, events do not.
    ClipListener& onTheArm = arm.addComponent<ClipListener>();
    animate({R"({"name": "Clap", "length": 1, "events": [{"time": 0.5, "method": "Note"}]})"});
    world.run(1.0f);
    EXPECT_THAT(first.heard, ElementsAre("30 Note"));
    EXPECT_THAT(second.heard, ElementsAre("30 Note"));
    EXPECT_THAT(onTheArm.heard, IsEmpty());
}

TEST_F(AnimationClipTest, AnEventNoComponentHasIsReportedOnceAndPlayGoesOn) {
    ClipListener& listener = listen();
    // "Shovel" comes before "Note" in each cycle, so "Note" is heard only if the missing method
    // does not stop the events after it.
    animate({R"({"name": "Dig", "length": 0.5, "wrap": "loop",
        "curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.5, 1]]}],
        "events": [{"time": 0.1, "method": "Shovel"}, {"time": 0.2, "method": "Note"}]})"});
    // Two cycles reach "Shovel" twice, in frames 6 and 36, yet a single warning is expected below.
    world.run(1.0f);
    EXPECT_THAT(listener.heard, ElementsAre("12 Note", "42 Note"));
    EXPECT_THAT(
        warnings(world.log()),
        ElementsAre("The animation \"Dig\" of \"Farmer\" calls \"Shovel\", which no component of it has"));
    // 75 frames are 1.25 s, which is 0.25 s into the third cycle of 0.5 s, so the curve stands at
    // half of its way.
    world.step(15);
    EXPECT_NEAR(farmer.transform().localPosition().x, 0.5f, tolerance);
}

TEST_F(AnimationClipTest, AnEventThatPlaysAnotherStateEndsTheOldStatesEvents) {
    ClipListener& listener = listen();
    listener.playOnSwitch = "Rest";
    // Both events of "Run" are due in the same frame, "Switch" first by the file's order. "late"
    // must stay unheard because its state is over by the time its turn comes.
    Animator& animator = animate({R"({"name": "Run", "length": 1, "events": [
        {"time": 0.5, "method": "Switch"}, {"time": 0.5, "method": "NoteText", "argument": "late"}]})",
                                  R"({"name": "Rest", "length": 1, "events": [
        {"time": 0, "method": "NoteText", "argument": "resting"}]})"});
    world.run(1.0f);
    EXPECT_EQ(animator.currentState(), "Rest");
    // The new state's event at time 0 waits for the next frame, 31, and does not fire within the
    // frame that switched.
    EXPECT_THAT(listener.heard, ElementsAre("30 Switch", "31 NoteText resting"));
}

TEST_F(AnimationClipTest, ADisabledAnimatorNeitherPosesNorFiresAndTimeScaleZeroFreezesIt) {
    ClipListener& listener = listen();
    Animator& animator = animate({R"({"name": "Nod", "length": 1, "wrap": "loop",
        "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 0.5, "method": "Note"}]})"});
    world.step(15);
    animator.setEnabled(false);
    // A value the curve never gives, so any pose during the disabled frames would show. Those 60
    // frames would also have passed the event at 0.5 s.
    farmer.transform().setLocalPosition({0, 9, 0});
    world.step(60);
    EXPECT_EQ(farmer.transform().localPosition().y, 9.0f);
    EXPECT_THAT(listener.heard, IsEmpty());

    // The time scale is set before the animator is enabled again; otherwise the following frames
    // would move the clip on from 0.25 s.
    world.engine().time().setTimeScale(0.0f);
    animator.setEnabled(true);
    world.step(60);
    // With time standing still the animator still poses, for the time it has: the 9 is replaced by
    // 0.25. What stops is the clip's time, and with it the events.
    EXPECT_NEAR(farmer.transform().localPosition().y, 0.25f, tolerance);
    EXPECT_THAT(listener.heard, IsEmpty());

    world.engine().time().setTimeScale(1.0f);
    world.step(15);
    EXPECT_NEAR(farmer.transform().localPosition().y, 0.5f, tolerance);
    // Frames are counted while disabled and while frozen as well: 15 + 60 + 60 + 15 = 150,
    // although the clip itself has run for only 0.5 s.
    EXPECT_THAT(listener.heard, ElementsAre("150 Note"));
}

TEST_F(AnimationClipTest, AnActiveCurveThatSwitchesItsOwnObjectOffStopsItsEvents) {
    ClipListener& listener = listen();
    animate(
        {R"({"name": "Hide", "length": 1, "curves": [{"property": "active", "keys": [[0, true], [0.5, false]]}],
        "events": [{"time": 0.25, "method": "Note"}, {"time": 0.5, "method": "Note"}, {"time": 0.75, "method": "Note"}]})"});
    world.step(29);
    EXPECT_TRUE(farmer.activeSelf());
    // Frame 30 reaches both the key that switches the farmer off and an event. Curves are applied
    // first, so by the time of the event the object is inactive and the event is dropped.
    world.step();
    EXPECT_FALSE(farmer.activeSelf());
    // Long enough to pass the event at 0.75 s if the clip's time ran on while the object is off.
    world.step(30);
    EXPECT_THAT(listener.heard, ElementsAre("15 Note"));

    // Switched on again it takes up where it stopped, past 0.5 s, so its curve switches it off again
    // in its next frame, before the event at 0.75 s.
    farmer.setActive(true);
    world.step();
    EXPECT_FALSE(farmer.activeSelf());
    world.step(30);
    EXPECT_THAT(listener.heard, ElementsAre("15 Note"));
}

TEST_F(AnimationClipTest, APathOrRendererNotFoundIsReportedWhenTheStateStarts) {
    // Gives the hand a component of another kind, so the colour curve's warning is about the
    // missing renderer and not about a bare object.
    hand.addComponent<ClipListener>();
    Animator& animator = animate({R"({"name": "Reach", "length": 1, "curves": [
        {"path": "Arm/Finger", "property": "localPosition.x", "keys": [[0, 4]]},
        {"path": "Arm/Finger", "property": "localPosition.y", "keys": [[0, 4]]},
        {"path": "Arm/Hand", "property": "color.a", "keys": [[0, 0]]},
        {"path": "Arm", "property": "localPosition.x", "keys": [[0, 2]]}]})"});
    // Two curves share the missing path and two frames are run, yet each missing thing is reported
    // once. The curve on the arm plays regardless.
    world.step(2);
    EXPECT_EQ(arm.transform().localPosition().x, 2.0f);
    EXPECT_THAT(warnings(world.log()),
                ElementsAre("The animation \"Reach\" of \"Farmer\" finds no \"Arm/Finger\"",
                            "The animation \"Reach\" of \"Farmer\" finds no sprite renderer on \"Hand\""));

    // Once there, the missing part is found when the state starts again.
    world.create("Finger", &arm.transform());
    // Playing the state that is already current restarts it, and with that the search for its
    // paths is made again.
    animator.play("Reach");
    world.step();
    EXPECT_EQ(world.find("Farmer/Arm/Finger")->transform().localPosition(), Vec3(4, 4, 0));
    // Two warnings from the first start and one from the second: the finger is now found, but the
    // hand still has no sprite renderer.
    EXPECT_EQ(warnings(world.log()).size(), 3u);
}

TEST_F(AnimationClipTest, SceneFileAnimatorPlaysClipFilesFromTheContentFolder) {
    world.openSceneText(R"({"objects": [{"name": "Juicer", "components": [
        {"type": "Animator", "clips": ["animations/carrot-wiggle.json", "animations/juicer-spin.json"]}]}]})");
    Animator& juicer = *world.find("Juicer")->getComponent<Animator>();
    // The scene's own list decides the first state: its first clip plays without any call to
    // play().
    world.step(10);
    EXPECT_EQ(juicer.currentState(), "carrot-wiggle");
    juicer.play("juicer-spin");
    world.step();
    EXPECT_EQ(juicer.currentState(), "juicer-spin");
    EXPECT_EQ(juicer.clips[1]->wrap, WrapMode::Loop);
    EXPECT_THAT(warnings(world.log()), IsEmpty());
}

} // namespace
