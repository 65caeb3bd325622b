// Particle switches: a water tap whose drops (with the splash under them) and running-water sound
// start and stop with each tap, and a sprinkler that plays them once per tap.

#include "PropStage.h"

#include "platform/render/ParticleSystem.h"
#include "props/SwitcherObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace prop_stage;
using farm::SwitcherObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const Vec2 waterTap{-3.0f, 2.0f};

// The tap's effect "Drops" and its child effect "Splash", of `seconds` a cycle.
class ParticleSwitchTest : public ::testing::Test {
protected:
    // The effects are made in code after the scene is up, so the switch gets its list here and not
    // from the scene data. Only "Drops" is put in the list; "Splash" is just its child, so the
    // checks on it show that starting and stopping reach child effects as well.
    explicit ParticleSwitchTest(bool looping = true)
        : stage({}, Json::array({propObject("Tap", waterTap,
                                            {{"type", "SwitcherObject"},
                                             {"isParticleSystemBased", true},
                                             {"isParticleLoopBased", looping},
                                             {"tappingSound", "sounds/whoosh.wav"}})})) {
        GameObject& dropsObject = stage.world.create("Drops", &stage.transform("Tap"));
        drops = &dropsObject.addComponent<ParticleSystem>();
        drops->duration = 0.5f;
        splash = &stage.world.create("Splash", &dropsObject.transform()).addComponent<ParticleSystem>();
        switcher().arrayOfParticleSystems = {drops};
        stage.world.step();
    }

    SwitcherObject& switcher() { return stage.get<SwitcherObject>("Tap"); }
    // `running` and `still` are not opposites: when only one of the two effects emits, both return
    // false. The looping test therefore checks both after each tap.
    bool running() { return drops->isEmitting() && splash->isEmitting(); }
    bool still() { return !drops->isEmitting() && !splash->isEmitting(); }

    DragStage stage;
    ParticleSystem* drops = nullptr;
    ParticleSystem* splash = nullptr;
};

TEST_F(ParticleSwitchTest, ALoopingSwitchStartsAndStopsItsEffectsAndSoundInTurn) {
    for (int taps = 1; taps <= 3; ++taps) {
        // Taken anew for each tap, so that `heardSince` lists only what this tap caused.
        const std::size_t mark = stage.soundMark();
        tap(stage, waterTap);
        // Taps 1 and 3 switch on, tap 2 switches off. `touchCount` is a flag here: it is false
        // after a tap that switched on and true after one that switched off, so it tells what the
        // next tap will do.
        const bool on = taps % 2 == 1;
        EXPECT_EQ(running(), on) << "tap " << taps;
        EXPECT_EQ(still(), !on) << "tap " << taps;
        EXPECT_EQ(switcher().touchCount, !on) << "tap " << taps;
        if (on) {
            EXPECT_THAT(stage.heardSince(mark), ElementsAre("play whoosh looping on Tap")) << "tap " << taps;
            EXPECT_EQ(switcher().audioSourceObject->clip->name, "whoosh");
        } else {
            EXPECT_THAT(stage.heardSince(mark), ElementsAre("stop on Tap")) << "tap " << taps;
            // Switching off clears the clip as well as stopping the source.
            EXPECT_EQ(switcher().audioSourceObject->clip, nullptr);
        }
    }
}

class OneShotParticleSwitchTest : public ParticleSwitchTest {
protected:
    OneShotParticleSwitchTest() : ParticleSwitchTest(false) {}
};

TEST_F(OneShotParticleSwitchTest, EveryTapPlaysTheEffectsOnceAndTheSoundForTheFirstEffectsDuration) {
    const std::size_t mark = stage.soundMark();
    tap(stage, waterTap);
    EXPECT_TRUE(running());
    EXPECT_TRUE(switcher().touchCount) << "saved as true, so nothing is replayed";
    // The first effect lasts 0.5 s. After 0.4 s the sound still plays; 0.2 s more passes the end
    // of the wait, and the stop must have come by then.
    stage.world.run(0.4f);
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("play whoosh looping on Tap"));
    stage.world.run(0.2f);
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("play whoosh looping on Tap", "stop on Tap"));
    EXPECT_EQ(switcher().audioSourceObject->clip, nullptr);

    // A second tap starts the effects again and does not switch them off, and the flag stays true:
    // without looping there is no off state to alternate with.
    tap(stage, waterTap);
    EXPECT_TRUE(switcher().touchCount);
    EXPECT_TRUE(drops->isEmitting());
}

TEST_F(OneShotParticleSwitchTest, EachTapsWaitStopsTheSoundAtItsOwnEnd) {
    tap(stage, waterTap);
    // The first tap's wait ends about 0.5 s after it. The second tap comes at about 0.3 s and the
    // clock then runs to about 0.55 s, so the stop heard is the first wait's; the second's is due
    // at about 0.8 s.
    stage.world.run(0.3f);
    const std::size_t mark = stage.soundMark();
    tap(stage, waterTap);
    stage.world.run(0.25f);
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("play whoosh looping on Tap", "stop on Tap"))
        << "the first tap's wait ends and stops the second tap's sound";

    // The third tap comes at about 0.55 s and would end at about 1.05 s, but the run to about 0.8
    // s already reaches the second tap's stop.
    tap(stage, waterTap);
    stage.world.run(0.25f);
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("play whoosh looping on Tap", "stop on Tap",
                                                    "play whoosh looping on Tap", "stop on Tap"))
        << "the second tap's wait stops the third tap's sound before its own wait is over";
}

} // namespace
