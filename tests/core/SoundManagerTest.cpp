// The scene's shared sound player: overlapping effects on one source, one loop at a time on
// the other.

#include "DragStage.h"

#include "platform/audio/Audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace drag_stage;
using farm::SoundManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays clips through the scene's sound manager and checks the result against the audio log that
// the engine records. Each test gets a fresh DragStage, and sounds() looks the manager up through
// SoundManager::instance at the moment of the call, so it follows a change of instance. The log
// names the call, the clip and the object in the order they happened: effects appear on Sound
// Manager, loops on its child Loop Source.
class SoundManagerTest : public ::testing::Test {
protected:
    farm::SoundClip clip(const std::string& name) {
        return stage.world.assets().audioClip("sounds/" + name + ".wav");
    }
    SoundManager& sounds() { return *SoundManager::instance; }
    AudioSource& loopSource() { return stage.get<AudioSource>("Sound Manager/Loop Source"); }

    DragStage stage;
};

TEST_F(SoundManagerTest, EffectsInTheSameFrameAreAllHeard) {
    sounds().PlayEffect(clip("tap"));
    sounds().PlayEffect(clip("pop"));
    EXPECT_THAT(stage.heardSince(),
                ElementsAre("one-shot tap on Sound Manager", "one-shot pop on Sound Manager"));
    const auto& entries = stage.world.engine().recordedAudio().entries;
    // The world is not run between the two calls, so equal times show that the second effect did
    // not wait for the first.
    EXPECT_EQ(entries[0].seconds, entries[1].seconds);
    EXPECT_FLOAT_EQ(entries[0].volume, 0.9f) << "at the effect source's volume";
}

TEST_F(SoundManagerTest, EffectsPlayOverTheLoop) {
    sounds().PlayLoop(clip("machine-hum"));
    sounds().PlayEffect(clip("chime"));
    EXPECT_THAT(stage.heardSince(),
                ElementsAre("play machine-hum looping on Loop Source", "one-shot chime on Sound Manager"));
    EXPECT_TRUE(loopSource().isPlaying());
}

TEST_F(SoundManagerTest, ANewLoopReplacesTheOldOne) {
    sounds().PlayLoop(clip("machine-hum"));
    stage.world.run(0.5f);
    sounds().PlayLoop(clip("music-box"));
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Loop Source",
                                                "play music-box looping on Loop Source"));
    EXPECT_EQ(loopSource().clip, clip("music-box"));
    EXPECT_TRUE(loopSource().isPlaying());
}

TEST_F(SoundManagerTest, StoppingWhenNothingLoopsIsSilent) {
    sounds().StopLoop();
    EXPECT_THAT(stage.heardSince(), IsEmpty());

    sounds().PlayLoop(clip("machine-hum"));
    sounds().StopLoop();
    // The first stop has already cleared the clip, so this one must add no second "stop" line.
    sounds().StopLoop();
    EXPECT_THAT(stage.heardSince(),
                ElementsAre("play machine-hum looping on Loop Source", "stop on Loop Source"));
    EXPECT_EQ(loopSource().clip, nullptr);
    EXPECT_FALSE(loopSource().isPlaying());
}

TEST_F(SoundManagerTest, NoEffectPlaysWhileAHushLastsAndTheLoopIsLeftAlone) {
    {
        const SoundManager::Hush hush;
        {
            // The inner hush ends before "pop" is played, so its end must not lift the outer one.
            const SoundManager::Hush inner;
            sounds().PlayEffect(clip("tap"));
        }
        sounds().PlayEffect(clip("pop"));
        sounds().PlayLoop(clip("machine-hum"));
    }
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Loop Source"));
    sounds().PlayEffect(clip("chime"));
    // heardSince() gives the log from the start again, so the loop's line is expected a second
    // time.
    EXPECT_THAT(stage.heardSince(),
                ElementsAre("play machine-hum looping on Loop Source", "one-shot chime on Sound Manager"));
}

TEST_F(SoundManagerTest, TheLastSoundManagerMadeIsTheInstance) {
    // Taken before the second manager exists, because sounds() would afterwards return the new
    // one.
    SoundManager& first = sounds();
    auto& second = stage.world.create("Second Sound Manager").addComponent<SoundManager>();
    EXPECT_EQ(SoundManager::instance.get(), &second);
    EXPECT_NE(SoundManager::instance.get(), &first);
}

} // namespace
