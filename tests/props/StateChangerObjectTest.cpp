// Tap-to-change objects: a window whose curtains step through sprites and a clock whose
// animator steps through states, one look per tap, starting again after the last.

#include "PropStage.h"

#include "core/CameraController.h"
#include "props/StateChangerObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace prop_stage;
using farm::CameraController;
using farm::StateChangerObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Vec2 at{-2.0f, 1.0f};
const std::vector<std::string> sprites = {"art/items/apple.svg", "art/items/carrot.svg", "art/items/egg.svg"};
// Runs parallel to `states`: the clip at an index gives the animator state at the same index,
// named like the file without folder and extension. Change both lists together.
const std::vector<std::string> clips = {"animations/carrot-still.json", "animations/carrot-wiggle.json",
                                        "animations/juicer-idle.json"};
const std::vector<std::string> states = {"carrot-still", "carrot-wiggle", "juicer-idle"};

// `n` must not be larger than the list, as the index is not checked. With 0 the result is an empty
// array, which gives an object without looks.
Json firstOf(const std::vector<std::string>& list, std::size_t n) {
    Json looks = Json::array();
    for (std::size_t i = 0; i < n; ++i)
        looks.push_back(list[i]);
    return looks;
}

// A sprite-based window, authored showing the milk bottle, with the first `looks` sprites.
Json window(std::size_t looks, const Json& fields = Json::object()) {
    Json changer = {{"type", "StateChangerObject"},
                    {"isSpriteBased", true},
                    {"arrayOfSpritesToChangeWith", firstOf(sprites, looks)},
                    {"tappingSound", "sounds/tap.wav"}};
    // `fields` goes in last, so a test can add a key such as `touchCount` or replace one set
    // above.
    changer.update(fields);
    return Json::array({propObject("Window", at, changer,
                                   {{{"type", "SpriteRenderer"}, {"sprite", "art/items/milk-bottle.svg"}}})});
}

// An animator-based clock with the first `looks` clips as its looks; its animator knows them all.
Json clock(std::size_t looks, const Json& fields = Json::object()) {
    // A clock has no tapping sound unless `fields` brings one; the silent-tap check relies on
    // that.
    Json changer = {{"type", "StateChangerObject"}, {"arrayOfAnimatioinClips", firstOf(clips, looks)}};
    changer.update(fields);
    return Json::array(
        {propObject("Clock", at, changer, {{{"type", "Animator"}, {"clips", firstOf(clips, 3)}}})});
}

class StateChangerTest : public ::testing::Test {
protected:
    // The stage before goes first: a launch resets the statics the new one sets.
    void open(const Json& objects) {
        stage.reset();
        stage = std::make_unique<DragStage>(std::vector<std::string>{}, objects);
    }
    StateChangerObject& changer(const std::string& name) { return stage->get<StateChangerObject>(name); }
    std::string windowSprite() { return stage->sprite("Window").sprite->art; }

    // Any line logged above or beside the Info level fails the test. Only the stage opened last is
    // looked at, and the pointer is used unchecked, so every test of this fixture has to call
    // `open`.
    void TearDown() override {
        for (const LogLine& line : stage->world.log().lines)
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }

    std::unique_ptr<DragStage> stage;
};

// With n looks, taps from a fresh object show 0, 1, ..., n - 1, 0, 1, ... and leave the count at
// 1, 2, ..., n, 1, 2, ...
TEST_F(StateChangerTest, SpritesStepOnePerTapAndStartAgainAfterTheLast) {
    for (std::size_t n : {1u, 2u, 3u}) {
        open(window(n));
        // Twice round and one tap more, so the step from the last look to the first is seen twice.
        // With n = 2 the five taps show sprites 0, 1, 0, 1, 0 and leave the counts 1, 2, 1, 2, 1.
        // The count rests at n after the last look and falls back to 1, not 0, on the next tap.
        for (std::size_t taps = 1; taps <= 2 * n + 1; ++taps) {
            tap(*stage, at);
            EXPECT_EQ(windowSprite(), sprites[(taps - 1) % n]) << n << " looks, tap " << taps;
            EXPECT_EQ(changer("Window").touchCount, static_cast<int>((taps - 1) % n + 1))
                << n << " looks, tap " << taps;
        }
    }
}

TEST_F(StateChangerTest, TwoSpritesAfterFourTapsLeaveTheCountAtTwo) {
    open(window(2));
    for (int taps = 0; taps < 4; ++taps)
        tap(*stage, at);
    EXPECT_EQ(windowSprite(), sprites[1]);
    EXPECT_EQ(changer("Window").touchCount, 2);
}

TEST_F(StateChangerTest, AnimatorStatesStepOnePerTap) {
    open(clock(3));
    Animator& animator = stage->get<Animator>("Clock");
    for (int taps = 1; taps <= 4; ++taps) {
        tap(*stage, at);
        // The fourth tap gives (4 - 1) % 3 = 0, the first state again, which is why the count
        // below is 1.
        EXPECT_EQ(animator.currentState(), states[static_cast<std::size_t>((taps - 1) % 3)])
            << "tap " << taps;
    }
    EXPECT_EQ(changer("Clock").touchCount, 1);
}

TEST_F(StateChangerTest, EachTapPlaysTheTapSoundOnTheSharedPlayerAndBlocksPanning) {
    open(window(2));
    const std::size_t mark = stage->soundMark();
    // Press and lift are made apart here, because the block on panning holds only between them.
    stage->press(at);
    EXPECT_TRUE(CameraController::stop);
    stage->lift();
    EXPECT_FALSE(CameraController::stop);
    tap(*stage, at);
    // The one-shots come from the "Sound Manager" object and not from the window itself.
    EXPECT_THAT(stage->heardSince(mark),
                ElementsAre("one-shot tap on Sound Manager", "one-shot tap on Sound Manager"));

    open(clock(3));
    // `open` has replaced the stage, so the mark of the window's stage cannot be used for this
    // one.
    const std::size_t silent = stage->soundMark();
    tap(*stage, at);
    EXPECT_THAT(stage->heardSince(silent), IsEmpty()) << "no tapping sound, no sound";
}

TEST_F(StateChangerTest, AReplayedTapShowsTheSameLookAsARealOne) {
    open(window(3));
    // Calls the handler directly, with no press on the collider. Two calls show look 1 and leave
    // the count at 2, the same as two taps.
    changer("Window").OnMouseDown();
    changer("Window").OnMouseDown();
    EXPECT_EQ(windowSprite(), sprites[1]);
    EXPECT_EQ(changer("Window").touchCount, 2);
}

TEST_F(StateChangerTest, ACountBelowZeroFromTheFileStartsWithTheFirstLook) {
    // The count -4 is treated like 0: the tap shows sprite 0 and leaves 1, so a negative number
    // never serves as an index.
    open(window(3, {{"touchCount", -4}}));
    tap(*stage, at);
    EXPECT_EQ(windowSprite(), sprites[0]);
    EXPECT_EQ(changer("Window").touchCount, 1);
}

// A tap on an object without looks only blocks panning and plays its sound.
TEST_F(StateChangerTest, WithoutLooksATapChangesNothing) {
    // Covers both kinds of object. The clock has to be given a sound, since both must be heard
    // playing one.
    for (const Json& objects : {window(0), clock(0, {{"tappingSound", "sounds/tap.wav"}})}) {
        open(objects);
        const std::string name = objects[0]["name"];
        const std::size_t mark = stage->soundMark();
        stage->press(at);
        EXPECT_TRUE(CameraController::stop) << name;
        EXPECT_EQ(changer(name).touchCount, 0) << name;
        EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot tap on Sound Manager")) << name;
        stage->lift();
    }
    // The loop's last stage is still open and it holds the clock, so its animator can be asked
    // here. The window has to be opened again to see that it keeps its authored sprite.
    EXPECT_EQ(stage->get<Animator>("Clock").playCount(), 0);
    open(window(0));
    tap(*stage, at);
    EXPECT_EQ(windowSprite(), "art/items/milk-bottle.svg");
}

} // namespace
