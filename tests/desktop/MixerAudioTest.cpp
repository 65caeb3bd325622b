// Sound through SDL_mixer on SDL's dummy audio driver, which plays in real time to nowhere.

#include "MixerAudio.h"
#include "TestWorld.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using farmsdl::MixerAudio;
using platform::AudioClip;
using platform::ObjectId;
using testing_support::TemporaryFolder;

// Silence as 8-bit mono PCM at 8 kHz.
std::string silentWav(double seconds) {
    // One byte a sample, so this is also the length of the data in bytes: 30 s gives 240000 and
    // 0.02 s gives 160.
    const auto samples = static_cast<std::uint32_t>(seconds * 8000);
    // WAV numbers are stored with the lowest byte first: 8000 is 0x1F40, so four bytes of it are
    // 40 1F 00 00.
    auto word = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char(value >> (8 * i) & 0xFF);
        return out;
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make the 36. 8-bit samples are unsigned, so silence is the
    // middle value 0x80, not 0.
    return "RIFF" + word(36 + samples, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) +
           word(8000, 4) + word(8000, 4) + word(1, 2) + word(8, 2) + "data" + word(samples, 4) +
           std::string(samples, char(0x80));
}

AudioClip clipAt(const std::filesystem::path& file) {
    AudioClip clip;
    // `path` is the name the log is expected to give for the sound; `file` is where the bytes
    // really lie.
    clip.path = "sounds/" + file.filename().string();
    clip.file = file;
    clip.name = file.stem().string();
    return clip;
}

class MixerAudioTest : public ::testing::Test {
protected:
    // The driver is chosen before the audio is opened, since SDL reads the variable at that
    // moment. If opening fails, the assertion keeps the test's body from running on a null
    // `audio`.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        log.addSink(lines);
        std::string problem;
        audio = MixerAudio::open(log, problem);
        ASSERT_TRUE(audio) << problem;
        // The 30 s clips outlast any test here, so the counts of playing channels do not depend on
        // timing; only the short one is meant to end.
        longClip = clipAt(folder.write("long.wav", silentWav(30)));
        otherClip = clipAt(folder.write("other.wav", silentWav(30)));
        shortClip = clipAt(folder.write("short.wav", silentWav(0.02)));
    }

    TemporaryFolder folder;
    platform::Log log;
    platform::CapturingLogSink lines;
    // Declared after the log and its sink, so it is destroyed before them and the log it was
    // opened with outlives it.
    std::unique_ptr<MixerAudio> audio;
    AudioClip longClip, otherClip, shortClip;
    const ObjectId sourceA{1, 1}, sourceB{2, 1};
};

TEST_F(MixerAudioTest, EachSourcePlaysOneClipOnItsChannelAndOneShotsOverlap) {
    audio->play(sourceA, longClip, 0.5f, false);
    const int channelA = audio->channelOf(sourceA);
    ASSERT_GE(channelA, 0);
    // A volume of -1 only asks. 0.5 of SDL_mixer's 128 is 64, and the 0.25 further down is 32.
    EXPECT_EQ(Mix_Volume(channelA, -1), 64);

    audio->play(sourceA, otherClip, 1.0f, true);
    EXPECT_EQ(audio->channelOf(sourceA), channelA) << "the new clip replaces the old on the source's channel";
    // Channel -1 stands for all of them, so this counts every sound playing: the old clip has
    // stopped rather than played on beside the new.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Volume(channelA, -1), MIX_MAX_VOLUME);

    audio->play(sourceB, longClip, 0.25f, false);
    const int channelB = audio->channelOf(sourceB);
    ASSERT_GE(channelB, 0);
    EXPECT_NE(channelB, channelA);
    EXPECT_EQ(Mix_Volume(channelB, -1), 32);

    audio->playOneShot(sourceA, longClip, 1.0f);
    audio->playOneShot(sourceA, longClip, 1.0f);
    // One clip for each of the two sources and the two one-shots make four.
    EXPECT_EQ(Mix_Playing(-1), 4) << "one-shots take channels of their own";
    EXPECT_EQ(audio->channelOf(sourceA), channelA);

    audio->stop(sourceA);
    EXPECT_EQ(audio->channelOf(sourceA), -1);
    EXPECT_EQ(Mix_Playing(channelA), 0);
    EXPECT_EQ(Mix_Playing(-1), 3) << "the other source and the one-shots play on";
    // The source no longer owns a channel, so a second stop has nothing to end.
    audio->stop(sourceA);
    EXPECT_EQ(Mix_Playing(-1), 3) << "stopping twice";
}

// A source's clip that has ended leaves its channel free for others; stopping the source later
// must not cut off what plays there now.
TEST_F(MixerAudioTest, StoppingASourceWhoseClipEndedLeavesOtherSoundsAlone) {
    audio->play(sourceA, shortClip, 1.0f, false);
    const int channel = audio->channelOf(sourceA);
    ASSERT_GE(channel, 0);
    // The dummy driver plays in real time, so the end has to be waited for. It looks every 10 ms
    // and gives up after about 3 s rather than hang.
    for (int waited = 0; Mix_Playing(channel) && waited < 3000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(Mix_Playing(channel), 0) << "the short clip should have ended";
    EXPECT_EQ(audio->channelOf(sourceA), -1);

    audio->playOneShot(sourceB, longClip, 1.0f);
    audio->play(sourceB, longClip, 1.0f, true);
    // Makes sure one of the two new sounds really landed on the old channel; otherwise the stop
    // below would prove nothing.
    EXPECT_EQ(Mix_Playing(channel), 1) << "the free channel is in use again";
    audio->stop(sourceA);
    // Stopping by the remembered channel number would leave only one.
    EXPECT_EQ(Mix_Playing(-1), 2);
}

// At the end of a run every sound stops at once, loops and one-shots alike, and no source keeps
// a channel; the speakers still play what is asked of them after.
TEST_F(MixerAudioTest, HushingStopsEverySoundAndLeavesTheSpeakersUsable) {
    audio->play(sourceA, longClip, 1.0f, true);
    audio->play(sourceB, otherClip, 1.0f, false);
    audio->playOneShot(sourceA, longClip, 1.0f);
    ASSERT_EQ(Mix_Playing(-1), 3);

    audio->hush();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(audio->channelOf(sourceA), -1);
    EXPECT_EQ(audio->channelOf(sourceB), -1);

    audio->play(sourceA, otherClip, 1.0f, false);
    // Any channel will do; a channel at all shows that hushing did not close the audio.
    EXPECT_GE(audio->channelOf(sourceA), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(MixerAudioTest, ASoundThatDoesNotLoadIsReportedOnceAndPlaysNothing) {
    const AudioClip broken = clipAt(folder.write("broken.wav", "not a sound"));
    // Six attempts through both ways of playing must leave a single line in the log, or a sound
    // asked for often would flood it.
    for (int i = 0; i < 3; ++i) {
        audio->play(sourceA, broken, 1.0f, false);
        audio->playOneShot(sourceA, broken, 1.0f);
    }
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_NE(lines.lines[0].text.find("sounds/broken.wav"), std::string::npos) << lines.lines[0].text;
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(audio->channelOf(sourceA), -1);
}

TEST(MixerAudioOpenTest, WithoutADeviceNothingOpensAndTheReasonIsGiven) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The fixture is not used here, because its SetUp needs a driver that opens.
    platform::Log log;
    std::string problem;
    EXPECT_FALSE(MixerAudio::open(log, problem));
    EXPECT_FALSE(problem.empty());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
