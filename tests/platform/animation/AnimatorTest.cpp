// The animator's states (its controller's clips, in order), playing them by name, the time in
// the state, and animation clips read from content files.

#include "Near.h"
#include "TestWorld.h"
#include "Warnings.h"

#include "platform/animation/Animator.h"
#include "platform/content/ContentError.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A clip with a name and a length but neither curves nor events, enough for tests of states and
// their time. Without the loop flag it plays once.
std::shared_ptr<const AnimationClip> clip(const std::string& name, float length = 1.0f, bool loop = false) {
    auto made = std::make_shared<AnimationClip>();
    made->path = "animations/" + name + ".json";
    made->name = name;
    made->length = length;
    made->wrap = loop ? WrapMode::Loop : WrapMode::Once;
    return made;
}

// Notes the animator's state in its own start and first update.
class StateWatcher final : public Component {
public:
    // Must be set before the first step, because start() and update() use it directly.
    Animator* animator = nullptr;
    // Empty means that start() plays nothing and only looks.
    std::string playInStart;
    // Optional, so that a start or update that did not run can be told apart from an animator
    // without a state, whose name is "".
    std::optional<std::string> seenInStart, seenInFirstUpdate;

protected:
    void start() override {
        if (!playInStart.empty())
            animator->play(playInStart);
        // Read after play(), so it shows whether the new state is current at once or only from the
        // next frame.
        seenInStart = animator->currentState();
    }
    void update() override {
        // Later updates must not overwrite the first answer, which is the one the tests ask about.
        if (!seenInFirstUpdate)
            seenInFirstUpdate = animator->currentState();
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // Each call makes a new object with its own animator; the name is what its warnings carry. The
    // clips are in place before the world steps, so "Idle", the first, becomes the starting state.
    Animator& animator(const std::string& name = "Juicer") {
        auto& made = world.create(name).addComponent<Animator>();
        made.clips = {clip("Idle", 1.0f, true), clip("Open", 0.5f), clip("Close", 0.5f)};
        return made;
    }

    TestWorld world;
};

TEST_F(AnimatorTest, FirstClipIsTheStateBeforeTheFirstFrame) {
    // Made before the animator, so its start runs before the animator has set a state. The first
    // update is what counts here: by then the first clip must be the current state.
    auto& watcher = world.create("Watcher").addComponent<StateWatcher>();
    Animator& juicer = animator();
    watcher.animator = &juicer;
    world.step();
    EXPECT_EQ(watcher.seenInFirstUpdate, "Idle");
    EXPECT_EQ(juicer.currentState(), "Idle");
    // A state the animator takes up by itself is not counted; the count is of calls to play() that
    // succeeded.
    EXPECT_EQ(juicer.playCount(), 0);
    // The first frame already counts towards the state, so one step leaves it at one frame and not
    // at zero.
    EXPECT_NEAR(juicer.stateTime(), TestWorld::frame, tolerance);
    for (const char* state : {"Idle", "Open", "Close"})
        EXPECT_TRUE(juicer.hasState(state)) << state;
    // Names are matched by exact case, and the empty name, which currentState() gives when there
    // is no state, is not itself a state.
    EXPECT_FALSE(juicer.hasState("idle"));
    EXPECT_FALSE(juicer.hasState(""));
}

TEST_F(AnimatorTest, StatePlayedBeforeTheFirstFrameIsKept) {
    // Made before the animator, so its start runs first.
    auto& early = world.create("Early").addComponent<StateWatcher>();
    Animator& juicer = animator();
    early.animator = &juicer;
    early.playInStart = "Open";
    world.step();
    // play() takes effect immediately, even on an animator whose own start has not run yet.
    EXPECT_EQ(early.seenInStart, "Open");
    EXPECT_EQ(juicer.currentState(), "Open");
    // A count of 1 and "Open" still current mean that the animator's start left the played state
    // alone and did not put "Idle" in its place.
    EXPECT_EQ(juicer.playCount(), 1);

    // Made after it: the animator's own start has set the first state already.
    Animator& second = animator("Second");
    auto& late = world.create("Late").addComponent<StateWatcher>();
    late.animator = &second;
    late.playInStart = "Close";
    // One step runs the start of both new objects, the animator's first. "Close" then replaces the
    // "Idle" it had set, and the count stays 1 because that "Idle" was not played by a call.
    world.step();
    EXPECT_EQ(second.currentState(), "Close");
    EXPECT_EQ(second.playCount(), 1);
}

TEST_F(AnimatorTest, PlaySwitchesStateRestartsItsTimeAndCounts) {
    Animator& juicer = animator();
    world.run(0.5f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);

    juicer.play("Open");
    EXPECT_EQ(juicer.currentState(), "Open");
    // No frame has run since play(), so the time is exactly zero and needs no tolerance.
    EXPECT_EQ(juicer.stateTime(), 0.0f);
    EXPECT_EQ(juicer.playCount(), 1);
    world.run(0.25f);
    EXPECT_NEAR(juicer.stateTime(), 0.25f, tolerance);

    // The same state again starts it over.
    juicer.play("Open");
    // Restarting the current state is a full play: the 0.25 s are dropped and the count goes up,
    // rather than the call being ignored.
    EXPECT_EQ(juicer.stateTime(), 0.0f);
    EXPECT_EQ(juicer.playCount(), 2);
    juicer.play("Idle");
    EXPECT_EQ(juicer.currentState(), "Idle");
    EXPECT_EQ(juicer.playCount(), 3);
    EXPECT_THAT(warnings(world.log()), IsEmpty());
}

TEST_F(AnimatorTest, UnknownStateIsReportedAndChangesNothing) {
    Animator& juicer = animator();
    // Time is run both before and after "Open" is played, so a failed play() that reset the time
    // or fell back to the first clip would be seen below.
    world.run(0.5f);
    juicer.play("Open");
    world.run(0.25f);

    // A name that does not exist, one with the wrong case and an empty one. Each is reported
    // separately, which makes three warnings.
    for (const char* unknown : {"Fly", "open", ""})
        juicer.play(unknown);
    EXPECT_EQ(juicer.currentState(), "Open");
    EXPECT_NEAR(juicer.stateTime(), 0.25f, tolerance);
    EXPECT_EQ(juicer.playCount(), 1);
    const std::vector<std::string> reported = warnings(world.log());
    // Asserted rather than expected, because the entries are read by index next.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_THAT(reported[0], HasSubstr("Juicer"));
    EXPECT_THAT(reported[0], HasSubstr("\"Fly\""));
    EXPECT_THAT(reported[1], HasSubstr("\"open\""));

    // Without clips there is no state at all.
    auto& empty = world.create("Empty").addComponent<Animator>();
    world.step();
    // An animator without clips steps without a warning; it is the call to play() below that adds
    // the fourth.
    EXPECT_EQ(empty.currentState(), "");
    empty.play("Idle");
    EXPECT_EQ(empty.currentState(), "");
    EXPECT_EQ(warnings(world.log()).size(), 4u);
}

TEST_F(AnimatorTest, StateTimeRunsInGameTimeOnlyWhileEnabled) {
    Animator& juicer = animator();
    // Lets the animator start first, then play() sets its time to zero, so the sums below need not
    // include this frame.
    world.step();
    juicer.play("Idle");

    world.engine().time().setTimeScale(0.5f);
    // run() counts unscaled seconds, or it would not get through a second at scale zero. Here one
    // second at half speed adds 0.5 s to the state.
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);
    world.engine().time().setTimeScale(0.0f);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);
    world.engine().time().setTimeScale(1.0f);

    juicer.setEnabled(false);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);
    // Enabling goes on from the time that was kept: 0.5 + 0.25 = 0.75, with the disabled second
    // left out.
    juicer.setEnabled(true);
    world.run(0.25f);
    EXPECT_NEAR(juicer.stateTime(), 0.75f, tolerance);

    // Switching the whole object off acts like disabling the component: the time is held and
    // neither the state nor its progress is lost.
    juicer.gameObject().setActive(false);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.75f, tolerance);
    juicer.gameObject().setActive(true);
    world.run(0.25f);
    EXPECT_NEAR(juicer.stateTime(), 1.0f, tolerance);
    EXPECT_EQ(juicer.currentState(), "Idle");
}

TEST_F(AnimatorTest, SceneFileAnimatorHoldsItsClipsInOrder) {
    // These clips come from the content folder, so the names, length and wrap checked here depend
    // on those files and change with them.
    world.openSceneText(R"({"objects": [{"name": "Juicer", "components": [
        {"type": "Animator", "clips": ["animations/juicer-spin.json", "animations/juicer-idle.json"]}]}]})");
    Animator& juicer = *world.find("Juicer")->getComponent<Animator>();
    // The clips are read by index below, so a short list has to stop the test here.
    ASSERT_EQ(juicer.clips.size(), 2u);
    EXPECT_EQ(juicer.clips[0]->name, "juicer-spin");
    EXPECT_EQ(juicer.clips[1]->name, "juicer-idle");
    EXPECT_NEAR(juicer.clips[0]->length, 1.5f, tolerance);
    EXPECT_EQ(juicer.clips[0]->wrap, WrapMode::Loop);
    world.step();
    EXPECT_EQ(juicer.currentState(), "juicer-spin");

    // The first clip exists and the second does not, so the failure comes partway through loading
    // the object.
    EXPECT_THROW(world.openSceneText(R"({"objects": [{"name": "Broken", "components": [
        {"type": "Animator", "clips": ["animations/juicer-idle.json", "animations/missing.json"]}]}]})"),
                 ContentError);
    // A scene that fails to load leaves nothing of itself behind, and the objects of the scene
    // opened earlier stay in place.
    EXPECT_EQ(world.find("Broken"), nullptr);
    EXPECT_NE(world.find("Juicer"), nullptr);
}

class AnimatorClipFileTest : public ::testing::Test {
protected:
    // Declared before the assets, which take their path from it; the folder also outlives them,
    // since members are destroyed in reverse order.
    TemporaryFolder folder;
    Assets assets{folder.path()};
};

// A clip file and what should be read from it. The text is the whole file.
struct ClipCase {
    const char* file;
    const char* text;
    std::string name;
    float length;
    bool loop;
};

TEST_F(AnimatorClipFileTest, ReadsNameLengthAndLoopWithTheFileNameAsDefault) {
    // Each field may be left out: the name then comes from the file name without ".json", the
    // length is zero and the clip does not loop. "{}" is therefore a valid clip.
    const ClipCase cases[] = {
        {.file = "open.json",
         .text = R"({"name": "Open", "length": 1.25, "loop": true})",
         .name = "Open",
         .length = 1.25f,
         .loop = true},
        {.file = "wiggle.json",
         .text = R"({"length": 0.8})",
         .name = "wiggle",
         .length = 0.8f,
         .loop = false},
        {.file = "still.json", .text = R"({})", .name = "still", .length = 0.0f, .loop = false},
        {.file = "spin.json",
         .text = R"({"loop": true, "name": "Spin Fast", "length": 2})",
         .name = "Spin Fast",
         .length = 2.0f,
         .loop = true},
    };
    for (const ClipCase& c : cases) {
        // Written before the assets are asked for it, since the first request is what reads the
        // file.
        folder.write(std::string("animations/") + c.file, c.text);
        const auto loaded = assets.animationClip(std::string("animations/") + c.file);
        EXPECT_EQ(loaded->name, c.name) << c.file;
        EXPECT_NEAR(loaded->length, c.length, tolerance) << c.file;
        EXPECT_EQ(loaded->loops(), c.loop) << c.file;
        EXPECT_EQ(loaded->path, std::string("animations/") + c.file);
        // Asking again gives the same object, not an equal copy. Clips are shared this way, and a
        // file changed after its first loading is not read again by the same assets.
        EXPECT_EQ(assets.animationClip(std::string("animations/") + c.file), loaded);
    }
}

TEST_F(AnimatorClipFileTest, RefusesUnknownKeysWrongTypesAndBrokenFiles) {
    // A misspelt or unknown key is refused rather than skipped. 1e39 is a valid JSON number but
    // lies above the largest float, about 3.4e38, so it cannot become a length.
    const std::pair<const char*, const char*> cases[] = {
        {"unknown key", R"({"name": "Open", "speed": 2})"},
        {"name not a string", R"({"name": 3})"},
        {"length a string", R"({"length": "1.0"})"},
        {"length below zero", R"({"length": -1})"},
        {"length beyond a float", R"({"length": 1e39})"},
        {"loop a string", R"({"loop": "yes"})"},
        {"loop a number", R"({"loop": 1})"},
        {"an array", R"([{"name": "Open"}])"},
        {"a bare string", R"("Open")"},
        {"null", "null"},
        {"broken JSON", R"({"name": "Open",)"},
        {"empty file", ""},
    };
    int index = 0;
    for (const auto& [what, text] : cases) {
        // A path of its own for each text, so no case can be answered by something loaded for
        // another.
        const std::string path = "animations/bad" + std::to_string(index++) + ".json";
        folder.write(path, text);
        try {
            assets.animationClip(path);
            // Reached only when nothing was thrown. It records the failure and lets the loop go on
            // to the other cases.
            ADD_FAILURE() << what << " was accepted";
        } catch (const ContentError& error) {
            // The message has to name the file, as that is how its writer finds it among many.
            EXPECT_THAT(error.what(), HasSubstr(path)) << what;
        }
    }
    EXPECT_THROW(assets.animationClip("animations/missing.json"), ContentError);
}

TEST_F(AnimatorClipFileTest, ReadsCurvesWrapModesAndEvents) {
    // The first curve uses the three ways to write a key: time and value, the same with both
    // tangents, and an object with named fields. The events are out of order, with two pairs at
    // equal times, to test the sorting.
    folder.write("animations/wave.json", R"({"name": "Wave", "length": 2, "wrap": "pingPong",
        "curves": [
          {"path": "Arm/Hand", "property": "localRotation.z", "interpolation": "smooth",
           "keys": [[0, 0], [1, 30, 5, -5], {"time": 2, "value": 0, "inTangent": 1}]},
          {"property": "active", "keys": [[0, false], [0.5, true]]},
          {"property": "color.b", "interpolation": "stepped", "keys": [[0, 1], [2, 0.5]]},
          {"property": "sprite", "keys": [[0, null]]}],
        "events": [
          {"time": 1.5, "method": "ChangeLeftHandSorting", "argument": 1},
          {"time": 0.5, "method": "Say", "argument": "moo"},
          {"time": 1.5, "method": "ResetMyAnimatorEventValues"},
          {"time": 0.5, "method": "Grow", "argument": 0.5}]})");
    const auto wave = assets.animationClip("animations/wave.json");
    EXPECT_EQ(wave->name, "Wave");
    EXPECT_EQ(wave->wrap, WrapMode::PingPong);
    ASSERT_EQ(wave->curves.size(), 4u);
    const ClipCurve& turn = wave->curves[0];
    EXPECT_EQ(turn.path, "Arm/Hand");
    // A property such as "localRotation.z" is split into the value it belongs to and an index into
    // it: x, y, z are 0, 1, 2, and for colours b is 2 as well.
    EXPECT_EQ(turn.value, AnimatedValue::LocalRotation);
    EXPECT_EQ(turn.component, 2);
    EXPECT_EQ(turn.curve.interpolation, Interpolation::Smooth);
    ASSERT_EQ(turn.curve.keys.size(), 3u);
    EXPECT_EQ(turn.curve.keys[1].inTangent, 5.0f);
    EXPECT_EQ(turn.curve.keys[1].outTangent, -5.0f);
    EXPECT_EQ(turn.curve.keys[2].inTangent, 1.0f);
    // The key written as an object names just its in tangent; the other one becomes zero.
    EXPECT_EQ(turn.curve.keys[2].outTangent, 0.0f);
    // No path reads as the empty one, which stands for the animator's own object.
    EXPECT_EQ(wave->curves[1].path, "");
    // True and false cannot be blended, so a curve of them is stepped without being told. They are
    // stored as 1 and 0: at 0.75 s the key at 0.5 s gives 1.
    EXPECT_EQ(wave->curves[1].curve.interpolation, Interpolation::Stepped);
    EXPECT_EQ(wave->curves[1].curve.evaluate(0.75f), 1.0f);
    EXPECT_EQ(wave->curves[2].component, 2);
    // A null key is kept as an entry without a sprite, so the curve can take a picture away; it is
    // not dropped.
    EXPECT_EQ(wave->curves[3].sprites, std::vector<std::shared_ptr<const Sprite>>{nullptr});

    // Events in time order, equal times in the file's order, each argument of its own type.
    ASSERT_EQ(wave->events.size(), 4u);
    EXPECT_EQ(wave->events[0].method, "Say");
    // The type follows the JSON: text gives a string, 0.5 a float, 1 an int, and no argument the
    // empty value.
    EXPECT_EQ(wave->events[0].argument, MethodArgument(std::string("moo")));
    EXPECT_EQ(wave->events[1].argument, MethodArgument(0.5f));
    EXPECT_EQ(wave->events[2].method, "ChangeLeftHandSorting");
    EXPECT_EQ(wave->events[2].argument, MethodArgument(1));
    EXPECT_EQ(wave->events[3].time, 1.5f);
    EXPECT_EQ(wave->events[3].argument, MethodArgument());

    // "wrap" names a mode directly, while the older-looking form "loop" is a plain yes or no;
    // false gives the same mode as "once".
    for (const auto& [text, wrap] : {std::pair{R"({"wrap": "once"})", WrapMode::Once},
                                     std::pair{R"({"wrap": "loop"})", WrapMode::Loop},
                                     std::pair{R"({"wrap": "clampForever"})", WrapMode::ClampForever},
                                     std::pair{R"({"loop": false})", WrapMode::Once}}) {
        folder.write("animations/wrap.json", text);
        // New assets for each text, because the file is rewritten under one path and the fixture's
        // assets would keep returning the first clip loaded from it.
        EXPECT_EQ(Assets(folder.path()).animationClip("animations/wrap.json")->wrap, wrap) << text;
    }
}

TEST_F(AnimatorClipFileTest, ACurveHoldsItsEndsUnlessItsFileWrapsIt) {
    // The same keys twice, covering 0.5 s to 1 s of a 2 s clip, so there is clip time on both
    // sides where the curve's own wraps decide.
    folder.write("animations/nod.json", R"({"length": 2, "curves": [
        {"property": "localRotation.z", "keys": [[0.5, 0], [1, 10]]},
        {"property": "localRotation.z", "keys": [[0.5, 0], [1, 10]], "preWrap": "pingPong", "postWrap": "loop"}]})");
    const auto nod = assets.animationClip("animations/nod.json");
    ASSERT_EQ(nod->curves.size(), 2u);
    const AnimationCurve& held = nod->curves[0].curve;
    const AnimationCurve& wrapped = nod->curves[1].curve;
    EXPECT_EQ(held.preWrap, CurveWrap::Clamp);
    EXPECT_EQ(held.postWrap, CurveWrap::Clamp);
    EXPECT_NEAR(held.evaluate(0.25f), 0.0f, tolerance);
    EXPECT_NEAR(held.evaluate(1.75f), 10.0f, tolerance);
    // Ping-pong before the keys mirrors 0.25 s at 0.5 s to 0.75 s, halfway up, which gives 5.
    // After them, 1.75 s is 1.25 s past the first key; less two spans of 0.5 s that leaves 0.25 s,
    // again halfway.
    EXPECT_NEAR(wrapped.evaluate(0.25f), 5.0f, tolerance);
    EXPECT_NEAR(wrapped.evaluate(1.75f), 5.0f, tolerance);
}

// A clip that must be refused and the entry its message must point to, quotes included, so that
// "curves[0]" is not satisfied by a message about "curves[0].property".
struct BadClipCase {
    const char* what;
    const char* text;
    const char* entry; // named in the message
};

TEST_F(AnimatorClipFileTest, RefusesCurvesAndEventsItCannotPlay) {
    // A field that is present but wrong is named itself; one that is left out is reported on the
    // item that lacks it. Keys must rise strictly in time and lie within the clip, and of two keys
    // in conflict the later is named. Whole-number arguments must fit an int, which ends at
    // 2147483647.
    const BadClipCase cases[] = {
        {"unknown property", R"({"length": 1, "curves": [{"property": "localPosition.w", "keys": [[0, 0]]}]})",
         "\"curves[0].property\""},
        {"no property", R"({"length": 1, "curves": [{"keys": [[0, 0]]}]})", "\"curves[0]\""},
        {"unknown curve field", R"({"curves": [{"property": "active", "ease": 1, "keys": [[0, true]]}]})",
         "\"curves[0].ease\""},
        {"no keys", R"({"length": 1, "curves": [{"property": "color.r", "keys": []}]})", "\"curves[0]\""},
        {"keys left out", R"({"length": 1, "curves": [{"property": "color.r"}]})", "\"curves[0]\""},
        {"keys out of order",
         R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 0]]},
             {"property": "color.g", "keys": [[0.5, 0], [0.25, 1]]}]})",
         "\"curves[1].keys[1]\""},
        {"two keys at one time", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0.5, 0], [0.5, 1]]}]})",
         "\"curves[0].keys[1]\""},
        {"key after the end", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 0], [1.5, 1]]}]})",
         "\"curves[0].keys[1].time\""},
        {"key before the start", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[-0.1, 0]]}]})",
         "\"curves[0].keys[0].time\""},
        {"value beyond a float", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 1e39]]}]})",
         "\"curves[0].keys[0].value\""},
        {"tangent beyond a float",
         R"({"length": 1, "curves": [{"property": "color.r", "interpolation": "smooth", "keys": [[0, 0, 1e300, 0]]}]})",
         "\"curves[0].keys[0].inTangent\""},
        {"value a string", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, "red"]]}]})",
         "\"curves[0].keys[0].value\""},
        {"key of three", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 0, 1]]}]})",
         "\"curves[0].keys[0]\""},
        {"tangents on a linear curve", R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 0, 1, 1]]}]})",
         "\"curves[0].keys[0]\""},
        {"unknown key field",
         R"({"length": 1, "curves": [{"property": "color.r", "keys": [{"time": 0, "value": 0, "weight": 1}]}]})",
         "\"curves[0].keys[0].weight\""},
        {"unknown interpolation",
         R"({"length": 1, "curves": [{"property": "color.r", "interpolation": "cubic", "keys": [[0, 0]]}]})",
         "\"curves[0].interpolation\""},
        {"interpolated sprite",
         R"({"length": 1, "curves": [{"property": "sprite", "interpolation": "linear", "keys": [[0, null]]}]})",
         "\"curves[0].interpolation\""},
        {"missing picture", R"({"length": 1, "curves": [{"property": "sprite", "keys": [[0, "art/none.svg"]]}]})",
         "\"curves[0].keys[0].value\""},
        {"active flag a number", R"({"length": 1, "curves": [{"property": "active", "keys": [[0, 1]]}]})",
         "\"curves[0].keys[0].value\""},
        {"path with an empty step", R"({"curves": [{"path": "Arm//Hand", "property": "active", "keys": [[0, true]]}]})",
         "\"curves[0].path\""},
        {"path from the root", R"({"curves": [{"path": "/Arm", "property": "active", "keys": [[0, true]]}]})",
         "\"curves[0].path\""},
        {"curves not an array", R"({"curves": {"property": "active"}})", "\"curves\""},
        {"event after the end", R"({"length": 1, "events": [{"time": 2, "method": "Note"}]})", "\"events[0].time\""},
        {"event without time", R"({"length": 1, "events": [{"method": "Note"}]})", "\"events[0]\""},
        {"event without method", R"({"length": 1, "events": [{"time": 0}, {"time": 1}]})", "\"events[0]\""},
        {"event method empty", R"({"length": 1, "events": [{"time": 0, "method": ""}]})", "\"events[0]\""},
        {"argument a boolean", R"({"length": 1, "events": [{"time": 0, "method": "Note", "argument": true}]})",
         "\"events[0].argument\""},
        {"argument beyond an int", R"({"length": 1, "events": [{"time": 0, "method": "Note", "argument": 3000000000}]})",
         "\"events[0].argument\""},
        {"argument below an int",
         R"({"length": 1, "events": [{"time": 0, "method": "Note", "argument": -3000000000}]})",
         "\"events[0].argument\""},
        {"argument beyond a float", R"({"length": 1, "events": [{"time": 0, "method": "Note", "argument": 1e39}]})",
         "\"events[0].argument\""},
        {"unknown event field", R"({"length": 1, "events": [{"time": 0, "method": "Note", "target": "Arm"}]})",
         "\"events[0].target\""},
        {"unknown wrap", R"({"wrap": "bounce"})", "\"wrap\""},
        {"unknown curve wrap",
         R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 0]], "postWrap": "bounce"}]})",
         "\"curves[0].postWrap\""},
        {"curve wrap not a string",
         R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 0]], "preWrap": 1}]})",
         "\"curves[0].preWrap\""},
        {"loop and wrap both", R"({"loop": true, "wrap": "loop"})", "\"loop\""},
    };
    int index = 0;
    for (const BadClipCase& c : cases) {
        const std::string path = "animations/curves" + std::to_string(index++) + ".json";
        // Sprite keys are resolved within this folder too, which holds no pictures, so the case
        // with a missing picture fails on that key.
        folder.write(path, c.text);
        try {
            assets.animationClip(path);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path)) << c.what;
            // The whole message is printed on failure, because a wrong entry is easiest to
            // understand from what was reported in its place.
            EXPECT_THAT(error.what(), HasSubstr(c.entry)) << c.what << ": " << error.what();
        }
    }
}

} // namespace
