// The animator's states (its controller's clips, in order), playing them by name, the time in
// the state, and animation clips read from content files.

#include "TestWorld.h"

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

constexpr float tolerance = 1e-4f;

std::shared_ptr<const AnimationClip> clip(const std::string& name, float length = 1.0f, bool loop = false) {
    auto made = std::make_shared<AnimationClip>();
    made->path = "animations/" + name + ".json";
    made->name = name;
    made->length = length;
    made->wrap = loop ? WrapMode::Loop : WrapMode::Once;
    return made;
}

std::vector<std::string> warnings(const CapturingLogSink& log) {
    std::vector<std::string> found;
    for (const LogLine& line : log.lines)
        if (line.level == LogLevel::Warning)
            found.push_back(line.text);
    return found;
}

// Notes the animator's state in its own start and first update.
class StateWatcher final : public Component {
public:
    Animator* animator = nullptr;
    std::string playInStart;
    std::optional<std::string> seenInStart, seenInFirstUpdate;

protected:
    void start() override {
        if (!playInStart.empty())
            animator->play(playInStart);
        seenInStart = animator->currentState();
    }
    void update() override {
        if (!seenInFirstUpdate)
            seenInFirstUpdate = animator->currentState();
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    Animator& animator(const std::string& name = "Juicer") {
        auto& made = world.create(name).addComponent<Animator>();
        made.clips = {clip("Idle", 1.0f, true), clip("Open", 0.5f), clip("Close", 0.5f)};
        return made;
    }

    TestWorld world;
};

TEST_F(AnimatorTest, FirstClipIsTheStateBeforeTheFirstFrame) {
    auto& watcher = world.create("Watcher").addComponent<StateWatcher>();
    Animator& juicer = animator();
    watcher.animator = &juicer;
    world.step();
    EXPECT_EQ(watcher.seenInFirstUpdate, "Idle");
    EXPECT_EQ(juicer.currentState(), "Idle");
    EXPECT_EQ(juicer.playCount(), 0);
    EXPECT_NEAR(juicer.stateTime(), TestWorld::frame, tolerance);
    for (const char* state : {"Idle", "Open", "Close"})
        EXPECT_TRUE(juicer.hasState(state)) << state;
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
    EXPECT_EQ(early.seenInStart, "Open");
    EXPECT_EQ(juicer.currentState(), "Open");
    EXPECT_EQ(juicer.playCount(), 1);

    // Made after it: the animator's own start has set the first state already.
    Animator& second = animator("Second");
    auto& late = world.create("Late").addComponent<StateWatcher>();
    late.animator = &second;
    late.playInStart = "Close";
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
    EXPECT_EQ(juicer.stateTime(), 0.0f);
    EXPECT_EQ(juicer.playCount(), 1);
    world.run(0.25f);
    EXPECT_NEAR(juicer.stateTime(), 0.25f, tolerance);

    // The same state again starts it over.
    juicer.play("Open");
    EXPECT_EQ(juicer.stateTime(), 0.0f);
    EXPECT_EQ(juicer.playCount(), 2);
    juicer.play("Idle");
    EXPECT_EQ(juicer.currentState(), "Idle");
    EXPECT_EQ(juicer.playCount(), 3);
    EXPECT_THAT(warnings(world.log()), IsEmpty());
}

TEST_F(AnimatorTest, UnknownStateIsReportedAndChangesNothing) {
    Animator& juicer = animator();
    world.run(0.5f);
    juicer.play("Open");
    world.run(0.25f);

    for (const char* unknown : {"Fly", "open", ""})
        juicer.play(unknown);
    EXPECT_EQ(juicer.currentState(), "Open");
    EXPECT_NEAR(juicer.stateTime(), 0.25f, tolerance);
    EXPECT_EQ(juicer.playCount(), 1);
    const std::vector<std::string> reported = warnings(world.log());
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_THAT(reported[0], HasSubstr("Juicer"));
    EXPECT_THAT(reported[0], HasSubstr("\"Fly\""));
    EXPECT_THAT(reported[1], HasSubstr("\"open\""));

    // Without clips there is no state at all.
    auto& empty = world.create("Empty").addComponent<Animator>();
    world.step();
    EXPECT_EQ(empty.currentState(), "");
    empty.play("Idle");
    EXPECT_EQ(empty.currentState(), "");
    EXPECT_EQ(warnings(world.log()).size(), 4u);
}

TEST_F(AnimatorTest, StateTimeRunsInGameTimeOnlyWhileEnabled) {
    Animator& juicer = animator();
    world.step();
    juicer.play("Idle");

    world.engine().time().setTimeScale(0.5f);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);
    world.engine().time().setTimeScale(0.0f);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);
    world.engine().time().setTimeScale(1.0f);

    juicer.setEnabled(false);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.5f, tolerance);
    juicer.setEnabled(true);
    world.run(0.25f);
    EXPECT_NEAR(juicer.stateTime(), 0.75f, tolerance);

    juicer.gameObject().setActive(false);
    world.run(1.0f);
    EXPECT_NEAR(juicer.stateTime(), 0.75f, tolerance);
    juicer.gameObject().setActive(true);
    world.run(0.25f);
    EXPECT_NEAR(juicer.stateTime(), 1.0f, tolerance);
    EXPECT_EQ(juicer.currentState(), "Idle");
}

TEST_F(AnimatorTest, SceneFileAnimatorHoldsItsClipsInOrder) {
    world.openSceneText(R"({"objects": [{"name": "Juicer", "components": [
        {"type": "Animator", "clips": ["animations/juicer-spin.json", "animations/juicer-idle.json"]}]}]})");
    Animator& juicer = *world.find("Juicer")->getComponent<Animator>();
    ASSERT_EQ(juicer.clips.size(), 2u);
    EXPECT_EQ(juicer.clips[0]->name, "juicer-spin");
    EXPECT_EQ(juicer.clips[1]->name, "juicer-idle");
    EXPECT_NEAR(juicer.clips[0]->length, 1.5f, tolerance);
    EXPECT_EQ(juicer.clips[0]->wrap, WrapMode::Loop);
    world.step();
    EXPECT_EQ(juicer.currentState(), "juicer-spin");

    EXPECT_THROW(world.openSceneText(R"({"objects": [{"name": "Broken", "components": [
        {"type": "Animator", "clips": ["animations/juicer-idle.json", "animations/missing.json"]}]}]})"),
                 ContentError);
    EXPECT_EQ(world.find("Broken"), nullptr);
    EXPECT_NE(world.find("Juicer"), nullptr);
}

class AnimatorClipFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    Assets assets{folder.path()};
};

struct ClipCase {
    const char* file;
    const char* text;
    std::string name;
    float length;
    bool loop;
};

TEST_F(AnimatorClipFileTest, ReadsNameLengthAndLoopWithTheFileNameAsDefault) {
    const ClipCase cases[] = {
        {"open.json", R"({"name": "Open", "length": 1.25, "loop": true})", "Open", 1.25f, true},
        {"wiggle.json", R"({"length": 0.8})", "wiggle", 0.8f, false},
        {"still.json", R"({})", "still", 0.0f, false},
        {"spin.json", R"({"loop": true, "name": "Spin Fast", "length": 2})", "Spin Fast", 2.0f, true},
    };
    for (const ClipCase& c : cases) {
        folder.write(std::string("animations/") + c.file, c.text);
        const auto loaded = assets.animationClip(std::string("animations/") + c.file);
        EXPECT_EQ(loaded->name, c.name) << c.file;
        EXPECT_NEAR(loaded->length, c.length, tolerance) << c.file;
        EXPECT_EQ(loaded->loops(), c.loop) << c.file;
        EXPECT_EQ(loaded->path, std::string("animations/") + c.file);
        EXPECT_EQ(assets.animationClip(std::string("animations/") + c.file), loaded);
    }
}

TEST_F(AnimatorClipFileTest, RefusesUnknownKeysWrongTypesAndBrokenFiles) {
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
        const std::string path = "animations/bad" + std::to_string(index++) + ".json";
        folder.write(path, text);
        try {
            assets.animationClip(path);
            ADD_FAILURE() << what << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path)) << what;
        }
    }
    EXPECT_THROW(assets.animationClip("animations/missing.json"), ContentError);
}

} // namespace
