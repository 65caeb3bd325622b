// Audio sources against the recording backend, and the lengths read from WAV and Ogg Vorbis
// headers. The sound files are made here, byte by byte, so each damage is exactly the one named.

#include "TestWorld.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ContentError.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = RecordingAudio::Kind;

// Bytes come out lowest first and bits above the requested width are dropped, so 22050 (0x5622) in
// four bytes becomes 22 56 00 00. The width must stay at 8 or below, because shifting a 64-bit
// value by 64 is undefined.
std::string littleEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// One RIFF chunk, padded to an even length as the format wants.
std::string chunk(const std::string& id, const std::string& payload) {
    // The size field counts the payload without its pad byte: a 3-byte payload writes 3 and takes
    // up 8 + 3 + 1 = 12 bytes. A reader that trusts the size alone lands one byte short of the
    // next chunk.
    std::string out = id + littleEndian(payload.size(), 4) + payload;
    if (payload.size() % 2)
        out.push_back('\0');
    return out;
}

// The byte rate is passed in rather than worked out here, so that a test can write a header with a
// rate of zero. The payload is the plain 16-byte form; for stereo 16-bit the block size comes out
// as 2 * 16 / 8 = 4 bytes.
std::string formatChunk(int rate, int channels, int bits, std::uint32_t byteRate) {
    return chunk("fmt ", littleEndian(1, 2) + littleEndian(channels, 2) + littleEndian(rate, 4) +
                             littleEndian(byteRate, 4) + littleEndian(channels * bits / 8, 2) +
                             littleEndian(bits, 2));
}

// The RIFF size covers the four bytes of "WAVE" and the chunks, but not the tag and size field
// ahead of them. A file with a 24-byte format chunk and 200 bytes of data writes 4 + 24 + 208 =
// 236 and is 244 bytes long.
std::string riff(const std::string& chunks) {
    return "RIFF" + littleEndian(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// A PCM WAV of silence; `before` goes ahead of the format chunk, `between` ahead of the data.
std::string wav(int rate, int channels, int bits, int frames, const std::string& before = {},
                const std::string& between = {}) {
    // One frame holds a sample for each channel. For 44100 stereo 16-bit frames that is 4 bytes a
    // frame, 176400 bytes of data and a byte rate of 176400, hence exactly one second.
    const std::uint32_t frameBytes = std::uint32_t(channels * bits / 8);
    return riff(before + formatChunk(rate, channels, bits, std::uint32_t(rate) * frameBytes) + between +
                chunk("data", std::string(std::size_t(frames) * frameBytes, '\0')));
}

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, no reflection, starting at 0.
std::uint32_t oggChecksum(const std::string& page) {
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        // Without reflection the highest bit goes first, so each byte enters at the top of the
        // register and the loop shifts left, folding in the polynomial whenever a set bit falls
        // out.
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One Ogg page holding one packet. Type 2 opens the stream, 4 ends it.
std::string oggPage(int type, std::uint64_t granule, std::uint32_t sequence, const std::string& packet) {
    // A packet's length is written as a run of 255s closed by one value below 255, so 600 bytes
    // give 255, 255, 90. An exact multiple of 255 still needs the closing value, which is then 0.
    // The count of these values has to fit in one byte, which limits a packet to 65024 bytes here.
    std::string lacing(packet.size() / 255, char(255));
    lacing.push_back(char(packet.size() % 255));
    std::string page = "OggS" + std::string(1, '\0') + std::string(1, char(type)) + littleEndian(granule, 8) +
                       littleEndian(0x5eed, 4) + littleEndian(sequence, 4) + littleEndian(0, 4) +
                       std::string(1, char(lacing.size())) + lacing + packet;
    // The checksum is taken over the whole page while its own field still holds four zeros, and
    // only then written in. The field sits at offset 22: 4 for the tag, 1 for the version, 1 for
    // the type, 8 for the granule and 4 each for the serial and sequence numbers.
    const std::string crc = littleEndian(oggChecksum(page), 4);
    page.replace(22, 4, crc);
    return page;
}

// The packet is 30 bytes long: 7 for the type and name, 4 for the version, 1 for the channels, 4
// for the rate, 12 for three bit rates and 2 to close it. Only the middle, nominal bit rate is
// given.
std::string vorbisIdentification(std::uint32_t rate, int channels = 1) {
    return "\x01vorbis" + littleEndian(0, 4) + std::string(1, char(channels)) + littleEndian(rate, 4) +
           littleEndian(0, 4) + littleEndian(96000, 4) + littleEndian(0, 4) + "\xb8\x01";
}

// A Vorbis stream's pages: identification, comments, then audio up to `samples`.
std::string oggVorbis(std::uint32_t rate, std::uint64_t samples, const std::string& identification = {}) {
    std::string audio;
    // The bytes follow a fixed formula, so every run gets the same file. Neighbours always differ,
    // so the tag "OggS" cannot turn up inside the audio, and a search for the last tag finds the
    // last page.
    for (int i = 0; i < 600; ++i)
        audio.push_back(char((i * 37 + 11) % 251));
    // The header pages carry granule 0, the first audio page half the samples and the last page
    // all of them. A reader that stopped at the first audio page would report half the length, 0.5
    // instead of 1 second for 44100 samples at 44100.
    return oggPage(2, 0, 0, identification.empty() ? vorbisIdentification(rate) : identification) +
           oggPage(0, 0, 1, "\x03vorbis" + littleEndian(0, 4) + littleEndian(0, 4) + "\x01") +
           oggPage(0, samples / 2, 2, audio) + oggPage(4, samples, 3, audio.substr(0, 300));
}

class AudioLengthTest : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        return folder.write(name, bytes);
    }
    TemporaryFolder folder;
};

struct LengthCase {
    const char* what;
    std::string bytes;
    float seconds;
};

TEST_F(AudioLengthTest, WavLengthIsTheDataOverTheByteRate) {
    // The 8-bit case has 2001 data bytes and therefore a pad byte; counting it would give 2002 /
    // 8000, which is 0.000125 too long and well outside the tolerance. Both extra chunks have odd
    // payloads too, so their padding must be skipped to find the next chunk. The extended format
    // chunk has 18 bytes instead of 16, and its length is 8000 / 32000 = 0.25.
    const LengthCase cases[] = {
        {"mono 16-bit", wav(22050, 1, 16, 11025), 0.5f},
        {"stereo 16-bit", wav(44100, 2, 16, 44100), 1.0f},
        {"mono 8-bit, odd data length", wav(8000, 1, 8, 2001), 2001.0f / 8000.0f},
        {"chunks around the format",
         wav(11025, 1, 16, 2756, chunk("LIST", "INFOISFT\x03\0\0\0abc"), chunk("fact", "xyz")),
         2756.0f / 11025.0f},
        {"extended format chunk",
         riff(chunk("fmt ", littleEndian(1, 2) + littleEndian(1, 2) + littleEndian(16000, 4) +
                                littleEndian(32000, 4) + littleEndian(2, 2) + littleEndian(16, 2) +
                                littleEndian(0, 2)) +
              chunk("data", std::string(8000, '\0'))),
         0.25f},
        {"empty data", wav(44100, 1, 16, 0), 0.0f},
    };
    for (const LengthCase& c : cases) {
        std::string problem;
        const auto length = readAudioLength(file("sound.wav", c.bytes), problem);
        // This has to be an ASSERT, since the next line dereferences the optional. It ends the
        // whole test, so later cases are not tried after a failure here.
        ASSERT_TRUE(length.has_value()) << c.what << ": " << problem;
        EXPECT_NEAR(*length, c.seconds, 1e-6f) << c.what;
    }
}

TEST_F(AudioLengthTest, OggLengthIsTheLastGranuleOverTheSampleRate) {
    const LengthCase cases[] = {
        {"a second at 44100", oggVorbis(44100, 44100), 1.0f},
        {"three quarters at 48000", oggVorbis(48000, 36000), 0.75f},
        {"a short one at 22050", oggVorbis(22050, 2205), 0.1f},
    };
    for (const LengthCase& c : cases) {
        std::string problem;
        const auto length = readAudioLength(file("sound.ogg", c.bytes), problem);
        ASSERT_TRUE(length.has_value()) << c.what << ": " << problem;
        EXPECT_NEAR(*length, c.seconds, 1e-6f) << c.what;
    }
}

struct DamageCase {
    const char* what;
    std::string bytes;
};

TEST_F(AudioLengthTest, DamagedAndForeignFilesAreRefusedWithAReason) {
    const std::string good = wav(22050, 1, 16, 100);
    const std::string ogg = oggVorbis(44100, 44100);
    std::string randomBytes;
    // A formula instead of a random generator, so a failure can be repeated. The first byte is 13,
    // which starts neither "RIFF" nor "OggS".
    for (int i = 0; i < 512; ++i)
        randomBytes.push_back(char((i * 7919 + 13) % 256));
    // The granule begins 6 bytes into a page, after the tag, version and type. All ones is the
    // value Ogg uses for a page on which no packet ends, so the last page gives no position to
    // take a length from.
    std::string endlessGranule = ogg;
    endlessGranule.replace(endlessGranule.rfind("OggS") + 6, 8, std::string(8, char(0xFF)));

    // The cuts are placed by layout. 12 + 8 + 6 keeps the RIFF header, the chunk header and 6 of
    // the 16 format bytes; 28 + 10 keeps the first Ogg page's header, with its single lacing
    // value, and 10 of the 30 identification bytes.
    const DamageCase cases[] = {
        {"empty", ""},
        {"only the RIFF tag", "RIFF"},
        {"RIFF header cut short", good.substr(0, 10)},
        {"RIFF of something else", "RIFF" + littleEndian(4, 4) + "AVI "},
        {"format chunk cut short", good.substr(0, 12 + 8 + 6)},
        {"no data chunk", riff(formatChunk(22050, 1, 16, 44100))},
        {"data before the format", riff(chunk("data", "abcd") + formatChunk(22050, 1, 16, 44100))},
        {"zero byte rate", riff(formatChunk(22050, 1, 16, 0) + chunk("data", "abcd"))},
        {"format chunk too small", riff(chunk("fmt ", "abcdefgh") + chunk("data", "abcd"))},
        {"chunk size running past the end", riff("LIST" + littleEndian(0x7FFFFFF0u, 4) + "abcd")},
        {"random bytes", randomBytes},
        {"text", "this is not a sound at all, just words\n"},
        {"only the Ogg tag", "OggS"},
        {"Ogg without Vorbis", "OggS" + randomBytes},
        {"Ogg Opus", oggPage(2, 0, 0, "OpusHead" + std::string(11, '\1')) + oggPage(4, 48000, 1, "abc")},
        {"Ogg cut inside the identification header", ogg.substr(0, 28 + 10)},
        {"Vorbis with a zero sample rate", oggVorbis(0, 44100)},
        {"Vorbis whose last page has no position", endlessGranule},
    };
    for (const DamageCase& c : cases) {
        // A fresh string for each case, so a reason left by an earlier file cannot stand in for a
        // missing one.
        std::string problem;
        EXPECT_FALSE(readAudioLength(file("damaged.bin", c.bytes), problem).has_value()) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }

    std::string problem;
    EXPECT_FALSE(readAudioLength(folder.path() / "missing.wav", problem).has_value());
    EXPECT_THAT(problem, HasSubstr("cannot be opened"));
}

TEST_F(AudioLengthTest, DamagedChunkSizeIsNotTakenAsABufferToFill) {
    // A 40-byte file whose format chunk claims 4 GB: refused at once, without reserving any of it.
    const auto damaged =
        file("huge.wav", riff("fmt " + littleEndian(0xFFFFFFF0u, 4) + std::string(16, '\1')));
    // The steady clock is used because it does not jump when the system time is changed. The bound
    // is loose enough for a slow machine, yet meant to catch a reader that fills a buffer of the
    // claimed size.
    const auto began = std::chrono::steady_clock::now();
    std::string problem;
    EXPECT_FALSE(readAudioLength(damaged, problem).has_value());
    EXPECT_FALSE(problem.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(500));
}

TEST_F(AudioLengthTest, AssetsNameAClipAfterItsFileAndRefuseBadOnes) {
    file("sounds/moo.wav", wav(22050, 1, 16, 22050));
    file("sounds/cluck.ogg", oggVorbis(44100, 22050));
    file("sounds/broken.wav", riff(formatChunk(22050, 1, 16, 0) + chunk("data", "abcd")));
    file("sounds/words.ogg", "not a sound");
    Assets assets(folder.path());

    const auto moo = assets.audioClip("sounds/moo.wav");
    EXPECT_EQ(moo->name, "moo");
    EXPECT_EQ(moo->path, "sounds/moo.wav");
    EXPECT_NEAR(moo->length, 1.0f, 1e-6f);
    // This compares the handles, not the contents: asking twice for the same path must give the
    // one clip already loaded.
    EXPECT_EQ(assets.audioClip("sounds/moo.wav"), moo);
    const auto cluck = assets.audioClip("sounds/cluck.ogg");
    EXPECT_EQ(cluck->name, "cluck");
    EXPECT_NEAR(cluck->length, 0.5f, 1e-6f);

    // The last path climbs out of the content folder. Each message has to repeat the path as it
    // was asked for, and an exception of another type would escape the catch and fail the test.
    for (const char* bad :
         {"sounds/broken.wav", "sounds/words.ogg", "sounds/missing.wav", "../sounds/moo.wav"}) {
        try {
            assets.audioClip(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(bad));
        }
    }
}

TEST_F(AudioLengthTest, TheGamesOwnSoundsAllHaveALength) {
    Assets assets(contentFolder());
    // Every entry of the folder is loaded as a clip, so a file of another kind placed there makes
    // audioClip throw and fails the test. The bounds catch lengths that were read but make no
    // sense.
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder() / "sounds")) {
        const std::string path = "sounds/" + entry.path().filename().string();
        const auto clip = assets.audioClip(path);
        EXPECT_GT(clip->length, 0.05f) << path;
        EXPECT_LT(clip->length, 30.0f) << path;
    }
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The clip is made in memory with the length the test needs. Its path is only a label here,
    // and no such file has to exist.
    static std::shared_ptr<const AudioClip> clip(const std::string& name, float length) {
        auto made = std::make_shared<AudioClip>();
        made->name = name;
        made->path = "sounds/" + name + ".wav";
        made->length = length;
        return made;
    }
    // The fields are set after the component is added, which is early enough because playOnStart
    // is acted on in the first step, not on creation. Sources made here must therefore be set up
    // before the world is stepped.
    AudioSource& source(const std::string& name, std::shared_ptr<const AudioClip> sound,
                        bool playOnStart = false, Transform* parent = nullptr) {
        auto& made = world.create(name, parent).addComponent<AudioSource>();
        made.clip = std::move(sound);
        made.playOnStart = playOnStart;
        return made;
    }
    RecordingAudio& recorded() { return world.engine().recordedAudio(); }
    // Reducing the entries to their kinds lets one matcher check both count and order. Tests
    // assert on it before indexing, so a missing entry ends the test instead of reading past the
    // vector.
    std::vector<Kind> kinds() {
        std::vector<Kind> found;
        for (const auto& entry : recorded().entries)
            found.push_back(entry.kind);
        return found;
    }

    TestWorld world;
};

TEST_F(AudioSourceTest, PlayOneShotAndStopReachTheBackend) {
    AudioSource& moo = source("Cow", clip("moo", 2.0f));
    moo.volume = 0.5f;
    moo.loop = true;
    // With game time stopped, the 30 steps still have to show up as 0.5 seconds in the recorded
    // entry, that is 1/60 second each.
    world.engine().time().setTimeScale(0.0f);
    world.step(30);

    moo.play();
    // The scale given to a one-shot multiplies the source's volume: 0.5 * 0.5 = 0.25 here, and 0.5
    // in the next call, which leaves the scale at its default. The source's loop setting does not
    // carry over.
    moo.playOneShot(*clip("tap", 0.1f), 0.5f);
    moo.playOneShot(*clip("tap", 0.1f));
    moo.stop();

    const auto& entries = recorded().entries;
    ASSERT_THAT(kinds(), ElementsAre(Kind::Play, Kind::OneShot, Kind::OneShot, Kind::Stop));
    EXPECT_EQ(entries[0].source, moo.objectId());
    EXPECT_EQ(entries[0].clip, "moo");
    EXPECT_FLOAT_EQ(entries[0].volume, 0.5f);
    EXPECT_TRUE(entries[0].loop);
    // Real time, which runs on while the game stands still.
    EXPECT_NEAR(entries[0].seconds, 0.5, 1e-6);
    EXPECT_EQ(entries[1].clip, "tap");
    EXPECT_FLOAT_EQ(entries[1].volume, 0.25f);
    EXPECT_FALSE(entries[1].loop);
    EXPECT_FLOAT_EQ(entries[2].volume, 0.5f);
    EXPECT_EQ(entries[3].source, moo.objectId());
    EXPECT_EQ(recorded().timesStarted("moo"), 1u);
    EXPECT_EQ(recorded().timesStarted("tap"), 2u);
    EXPECT_EQ(recorded().timesStarted("baa"), 0u);
}

TEST_F(AudioSourceTest, PlayOnStartPlaysBeforeTheFirstFrameOnlyWhenSet) {
    // Looks at the sources in the first frame it sees.
    struct Listener final : Component {
        AudioSource* source = nullptr;
        // Holds the answer from the first update only. Being optional, it also tells "never
        // updated" apart from "updated while silent", so the comparison with true fails in both
        // cases.
        std::optional<bool> playingInFirstUpdate;
        void update() override {
            if (!playingInFirstUpdate)
                playingInFirstUpdate = source->isPlaying();
        }
    };
    auto& listener = world.create("Listener").addComponent<Listener>();
    AudioSource& music = source("Music", nullptr, true);
    AudioSource& quiet = source("Quiet", clip("baa", 1.0f), false);
    AudioSource& empty = source("Empty", nullptr, true);
    // The clip can be given after the source is added, up to its first frame.
    music.clip = clip("tune", 5.0f);
    listener.source = &music;
    EXPECT_THAT(recorded().entries, IsEmpty());

    world.step();
    ASSERT_THAT(kinds(), ElementsAre(Kind::Play));
    EXPECT_EQ(recorded().entries[0].source, music.objectId());
    EXPECT_EQ(recorded().entries[0].clip, "tune");
    EXPECT_EQ(listener.playingInFirstUpdate, true);
    world.step(10);
    // Ten more frames add nothing, so the start happens once. Empty has playOnStart set but no
    // clip, and leaves no entry either.
    EXPECT_EQ(recorded().entries.size(), 1u);
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(AudioSourceTest, SceneFileSourcesPlayTheirSound) {
    world.openSceneText(R"({"objects": [
        {"name": "Juicer", "components": [
            {"type": "AudioSource", "clip": "sounds/machine-hum.wav", "loop": true, "volume": 0.5}]},
        {"name": "Bell", "components": [
            {"type": "AudioSource", "clip": "sounds/chime.wav", "playOnStart": false}]}
    ]})");
    // Juicer does not mention playOnStart and is expected to play, while Bell switches it off and
    // only has its clip loaded.
    world.step();
    ASSERT_EQ(recorded().entries.size(), 1u);
    const auto& entry = recorded().entries[0];
    EXPECT_EQ(entry.kind, Kind::Play);
    EXPECT_EQ(entry.clip, "machine-hum");
    EXPECT_FLOAT_EQ(entry.volume, 0.5f);
    EXPECT_TRUE(entry.loop);
    EXPECT_EQ(entry.source, world.find("Juicer")->getComponent<AudioSource>()->objectId());
    EXPECT_EQ(world.find("Bell")->getComponent<AudioSource>()->clip->name, "chime");
}

TEST_F(AudioSourceTest, SoundFieldWithABadFileFailsTheLoad) {
    // The world gets a content folder of its own, holding a copy of the project file, so that a
    // broken sound can lie in it without touching the game's content.
    TemporaryFolder content;
    std::filesystem::copy_file(contentFolder() / "project.json", content.path() / "project.json");
    content.write("sounds/broken.wav", riff(formatChunk(22050, 1, 16, 0) + chunk("data", "abcd")));
    TestWorld local(content.path());

    // One file is damaged, one is missing and one path is absolute and leads out of the content
    // folder. The error must name the object, the field and the path, so the author of a scene can
    // find the line.
    for (const char* path : {"sounds/broken.wav", "sounds/missing.wav", "/etc/passwd"}) {
        const std::string scene = std::string(R"({"objects": [{"name": "Radio", "components": [
            {"type": "AudioSource", "clip": ")") +
                                  path + R"("}]}]})";
        try {
            local.openSceneText(scene);
            ADD_FAILURE() << path << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr("Radio")) << path;
            EXPECT_THAT(error.what(), HasSubstr("clip")) << path;
            EXPECT_THAT(error.what(), HasSubstr(path));
        }
        // A load that fails must not leave the object behind half built.
        EXPECT_EQ(local.find("Radio"), nullptr);
    }
    EXPECT_THROW(
        local.openSceneText(R"({"objects": [{"components": [{"type": "AudioSource", "clip": 7}]}]})"),
        ContentError);
}

TEST_F(AudioSourceTest, SwitchingTheSourceOffStopsIt) {
    AudioSource& own = source("Own", clip("hum", 10.0f), true);
    GameObject& parent = world.create("Parent");
    AudioSource& child = source("Child", clip("tick", 10.0f), true, &parent.transform());
    AudioSource& component = source("Component", clip("buzz", 10.0f), true);
    AudioSource& doomed = source("Doomed", clip("pop", 10.0f), true);
    world.step();
    // Drops the Play entries of the first step, so the indices below count the stops alone.
    recorded().entries.clear();

    own.gameObject().setActive(false);
    parent.setActive(false);
    component.setEnabled(false);
    // Destruction waits for the next step, so this stop is recorded after the three immediate
    // ones. After that step the reference is dangling and must not be used.
    world.engine().destroy(doomed.gameObject());
    world.step();
    ASSERT_THAT(kinds(), ElementsAre(Kind::Stop, Kind::Stop, Kind::Stop, Kind::Stop));
    EXPECT_EQ(recorded().entries[0].source, own.objectId());
    EXPECT_EQ(recorded().entries[1].source, child.objectId());
    EXPECT_EQ(recorded().entries[2].source, component.objectId());
    EXPECT_FALSE(own.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    EXPECT_FALSE(component.isPlaying());

    // Switched off, a source stays silent when told to play: nothing would stop it later.
    own.play();
    child.play();
    component.play();
    component.playOneShot(*clip("tap", 0.1f));
    EXPECT_EQ(recorded().entries.size(), 4u);
    EXPECT_FALSE(own.isPlaying());
    EXPECT_FALSE(component.isPlaying());

    // Back on, a source does not start over by itself.
    own.gameObject().setActive(true);
    parent.setActive(true);
    // The step gives playOnStart a chance to fire a second time, which it must not do. Only own is
    // played afterwards, taking the count from 4 to 5.
    world.step();
    EXPECT_EQ(recorded().entries.size(), 4u);
    own.play();
    EXPECT_EQ(recorded().entries.size(), 5u);
}

TEST_F(AudioSourceTest, IsPlayingLastsTheClipsLengthInRealTime) {
    AudioSource& moo = source("Cow", clip("moo", 0.5f));
    world.step();
    EXPECT_FALSE(moo.isPlaying());
    moo.play();
    EXPECT_TRUE(moo.isPlaying());
    world.run(0.25f);
    EXPECT_TRUE(moo.isPlaying());
    // The game standing still does not hold the sound.
    world.engine().time().setTimeScale(0.0f);
    // The clip lasts 0.5 seconds. Together with the first 0.25 this makes 0.45, still playing, and
    // the next run reaches 0.55, which is past the end.
    world.run(0.2f);
    EXPECT_TRUE(moo.isPlaying());
    world.run(0.1f);
    EXPECT_FALSE(moo.isPlaying());

    // Playing again counts from the new start.
    moo.play();
    world.run(0.4f);
    // By the last check 0.8 seconds have passed since the first start but only 0.4 since this one,
    // so the sound still counts as playing.
    moo.play();
    world.run(0.4f);
    EXPECT_TRUE(moo.isPlaying());
    moo.stop();
    EXPECT_FALSE(moo.isPlaying());

    moo.loop = true;
    moo.play();
    // Thirty seconds are sixty times the clip's length, so only the loop setting can keep it
    // playing. The one-shot afterwards must not end the loop.
    world.run(30.0f, 0.25f);
    EXPECT_TRUE(moo.isPlaying());
    moo.playOneShot(*clip("tap", 0.1f));
    EXPECT_TRUE(moo.isPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipPlayDoesNothing) {
    AudioSource& silent = source("Silent", nullptr);
    world.step();
    silent.play();
    EXPECT_FALSE(silent.isPlaying());
    // Stopping a source that never started is not passed on to the backend, so the record stays
    // empty.
    silent.stop();
    EXPECT_THAT(recorded().entries, IsEmpty());

    // One-shots bring their own clip.
    silent.playOneShot(*clip("tap", 0.1f), 0.8f);
    ASSERT_THAT(kinds(), ElementsAre(Kind::OneShot));
    EXPECT_FLOAT_EQ(recorded().entries[0].volume, 0.8f);
    // A one-shot does not count as the source playing; isPlaying follows play() and stop() alone.
    EXPECT_FALSE(silent.isPlaying());
}

} // namespace
