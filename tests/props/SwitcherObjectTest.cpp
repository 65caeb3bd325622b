// Object switches: each tap on the lamp switches its glow and beam on or off, with the tap
// sound on the switch's own audio source.

#include "PropStage.h"

#include "core/CameraController.h"
#include "props/SwitcherObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace prop_stage;
using farm::CameraController;
using farm::SwitcherObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Vec2 lamp{2.0f, 2.0f};

// Glow and beam are separate objects at the top level, found through their ids "glow" and "beam",
// and start inactive. `others` adds components to the lamp itself, such as an audio source of its
// own.
Json lampScene(const Json& fields = Json::object(), const Json& others = Json::array()) {
    Json switcher = {{"type", "SwitcherObject"},
                     {"arrayOfToTurnOn", {"#glow", "#beam"}},
                     {"tappingSound", "sounds/tap.wav"}};
    switcher.update(fields);
    return Json::array({propObject("Lamp", lamp, switcher, others),
                        {{"id", "glow"}, {"name", "Glow"}, {"active", false}},
                        {{"id", "beam"}, {"name", "Beam"}, {"active", false}}});
}

class SwitcherTest : public ::testing::Test {
protected:
    explicit SwitcherTest(const Json& objects = lampScene()) : stage({}, objects) {}

    SwitcherObject& switcher() { return stage.get<SwitcherObject>("Lamp"); }
    // `lit` and `dark` are both false when just one of the two objects is active, so checking both
    // catches a switch that reaches only part of its list.
    bool lit() { return stage.object("Glow").activeSelf() && stage.object("Beam").activeSelf(); }
    bool dark() { return !stage.object("Glow").activeSelf() && !stage.object("Beam").activeSelf(); }

    DragStage stage;
};

TEST_F(SwitcherTest, GetsAQuietLoopingSourceOfItsOwnAndATriggerCollider) {
    // The scene data gives the lamp neither an audio source nor a trigger collider, so what is
    // found here was set up by the switch when the scene started.
    const auto sources = stage.object("Lamp").getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(switcher().audioSourceObject.get(), sources[0]);
    EXPECT_FALSE(sources[0]->playOnStart);
    EXPECT_TRUE(sources[0]->loop);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.3f);
    EXPECT_TRUE(stage.get<BoxCollider2D>("Lamp").isTrigger);
}

TEST(SwitcherSource, ASwitchWithASourceKeepsIt) {
    // The volume 0.8 differs from the 0.3 of a source the switch makes itself, so the test can
    // tell the authored source from a new one. The count of one shows that no second source was
    // added beside it.
    DragStage stage(
        {}, lampScene(Json::object(), {{{"type", "AudioSource"}, {"volume", 0.8}, {"playOnStart", false}}}));
    const auto sources = stage.object("Lamp").getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(stage.get<SwitcherObject>("Lamp").audioSourceObject.get(), sources[0]);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.8f);
}

TEST_F(SwitcherTest, EachTapTurnsTheObjectsOnOrOffWithTheTapSound) {
    for (int taps = 1; taps <= 4; ++taps) {
        const std::size_t mark = stage.soundMark();
        tap(stage, lamp);
        // Odd taps switch on and even ones off. The sound is the same one-shot both ways, played
        // on the lamp's own source.
        const bool on = taps % 2 == 1;
        EXPECT_EQ(lit(), on) << "tap " << taps;
        EXPECT_EQ(dark(), !on) << "tap " << taps;
        EXPECT_EQ(switcher().touchCount, !on) << "tap " << taps;
        EXPECT_THAT(stage.heardSince(mark), ElementsAre("one-shot tap on Lamp")) << "tap " << taps;
    }
}

TEST_F(SwitcherTest, APressBlocksPanningUntilItsLift) {
    stage.press(lamp);
    EXPECT_TRUE(CameraController::stop);
    stage.lift();
    EXPECT_FALSE(CameraController::stop);
}

TEST_F(SwitcherTest, APressBesideTheSwitchDoesNothing) {
    const std::size_t mark = stage.soundMark();
    // The box is 1 wide and so reaches 0.5 to each side of the lamp; a press 0.6 away just misses
    // it.
    tap(stage, lamp + Vec2(0.6f, 0.0f));
    EXPECT_TRUE(dark());
    // Still the starting value: true means that the next tap switches on.
    EXPECT_TRUE(switcher().touchCount);
    EXPECT_THAT(stage.heardSince(mark), IsEmpty());
}

TEST_F(SwitcherTest, ATapReplayedWithoutAPointerDoesWhatARealTapDoes) {
    const std::size_t mark = stage.soundMark();
    switcher().OnMouseDown();
    EXPECT_TRUE(lit());
    EXPECT_FALSE(switcher().touchCount);
    // No lift follows the direct call, so the block on panning stays.
    EXPECT_TRUE(CameraController::stop);
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("one-shot tap on Lamp"));
}

TEST(SwitcherStart, ASwitchSetOffInTheFileSwitchesOffFirst) {
    // With the flag false the first tap takes the off branch. The glow is made active by hand,
    // since it starts inactive and switching off would otherwise leave nothing to see.
    DragStage stage({}, lampScene({{"touchCount", false}}));
    stage.object("Glow").setActive(true);
    tap(stage, lamp);
    EXPECT_FALSE(stage.object("Glow").activeSelf());
    EXPECT_TRUE(stage.get<SwitcherObject>("Lamp").touchCount);
}

} // namespace
