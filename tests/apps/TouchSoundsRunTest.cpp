// Every touch that does something answers with a sound, in each farm scene, headless: an item put
// down on the floor, one let go in mid-air (heard as it lands), one let go over the open character
// bar, where nothing takes it and no floor is under it (it goes home), the bar's button and the
// incubator's plus and minus buttons. Each scene also plays its own tune and no other.

#include "CaseName.h"
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

// 100 pixels a unit at 1920 x 1080, the camera's position in the middle; with the character bar
// open the camera is 3.2 lower.
Json soundedTouchAt(double t, const char* type, Vec2 world, float cameraY) {
    return {{"t", t},
            {"type", type},
            {"finger", 0},
            {"x", 960.0 + 100.0 * world.x},
            {"y", 540.0 + 100.0 * (world.y - cameraY)}};
}

enum class Gesture { drag, tap };

// One touch a second. A drag presses at `from`, moves for 0.25 s and lifts at `to` 0.35 s after the
// press; the drop is resolved 0.05 s later. A tap lifts 0.1 s after its press, and its button
// answers then. `heard` lists what the shared sound player plays after the press, until the next.
struct SoundedTouch {
    const char* what;
    Gesture gesture;
    Vec2 from;
    Vec2 to;
    float cameraY;
    std::vector<std::pair<double, const char*>> heard; // seconds after the press, clip
};

// A UI button's place in world units of the unpanned camera, for the pixel map above.
Vec2 uiButtonAt(double x, double y) {
    return {static_cast<float>((x - 960.0) / 100.0), static_cast<float>((y - 540.0) / 100.0)};
}

const Vec2 soundsBarButton = uiButtonAt(140, 105);
constexpr float soundsBarOpen = -3.2f;

struct SceneTouches {
    const char* scene;
    const char* tune;
    std::vector<SoundedTouch> touches;
};

const char* const tapClip = "sounds/tap.wav";
const char* const mooClip = "sounds/moo.wav";

// What a drop sounds, and when after the press: at once on the floor and on going home, as it
// lands when let go in the air (a half-second fall).
using DropSound = std::pair<double, const char*>;
const DropSound onTheFloor{0.4, "sounds/place.wav"};
const DropSound inTheAir{0.9, "sounds/place.wav"};
const DropSound goesHome{0.4, "sounds/whoosh.wav"};

SoundedTouch dropped(const char* what, Vec2 from, Vec2 to, DropSound sound, const char* pickUp = tapClip,
                     float cameraY = 0.0f) {
    return {what, Gesture::drag, from, to, cameraY, {{0.0, pickUp}, sound}};
}

SoundedTouch pressed(const char* what, Vec2 at) {
    return {what, Gesture::tap, at, at, 0.0f, {{0.1, tapClip}}};
}

const SceneTouches sceneTouches[] = {
    {"3.CropFieldScene",
     "sounds/crop-field-music.wav",
     {
         dropped("a seed put down on the floor", {-8.02f, 0.9f}, {-6.0f, -4.0f}, onTheFloor),
         dropped("a seed let go in the sky", {-5.98f, 0.9f}, {5.0f, 3.5f}, inTheAir),
         pressed("the bar's button", soundsBarButton),
         dropped("a seed let go over the open bar", {-8.02f, -1.7f}, {3.0f, -7.0f}, goesHome, tapClip,
                 soundsBarOpen),
     }},
    {"4.FarmHouseScene",
     "sounds/farm-house-music.wav",
     {
         dropped("the pie put down on the floor", {0.0f, -0.5f}, {-1.0f, -4.9f}, onTheFloor),
         dropped("a mug let go in the air", {1.8f, -0.5f}, {3.5f, 3.8f}, inTheAir),
         dropped("Rosa put down on the floor", {-5.2f, -3.0f}, {-3.0f, -4.5f}, onTheFloor),
         dropped("a folded dress let go in the air", {-7.6f, 1.9f}, {-3.5f, 3.8f}, inTheAir),
         pressed("the bar's button", soundsBarButton),
         dropped("a mug let go over the open bar", {-1.8f, -0.5f}, {3.0f, -7.0f}, goesHome, tapClip,
                 soundsBarOpen),
     }},
    {"5.CowBarnScene",
     "sounds/cow-barn-music.wav",
     {
         dropped("Daisy put down on the floor", {-7.8f, -2.3f}, {-2.0f, -4.0f}, onTheFloor, mooClip),
         dropped("Daisy let go in the air", {-2.0f, -3.1f}, {1.5f, 3.5f}, inTheAir, mooClip),
         dropped("a bottle put down on the floor", {-8.7f, 2.2f}, {-5.5f, -4.5f}, onTheFloor),
     }},
    {"7.HenShedIndoor",
     "sounds/hen-shed-music.wav",
     {
         dropped("an egg put down on the floor", {3.05f, -2.6f}, {-4.0f, -4.0f}, onTheFloor),
         dropped("an egg let go in the air", {-4.0f, -3.9f}, {-9.2f, 1.5f}, inTheAir),
         pressed("the days' minus", uiButtonAt(1230, 700)),
         pressed("the days' plus", uiButtonAt(1330, 700)),
         pressed("the temperature's minus", uiButtonAt(1230, 575)),
         pressed("the temperature's plus", uiButtonAt(1330, 575)),
     }},
    {"8.HenShedOutdoorScene",
     "sounds/hen-shed-outdoor-music.wav",
     {
         dropped("Hetty put down on the floor", {-6.2f, -1.1f}, {-4.0f, -4.0f}, onTheFloor,
                 "sounds/cluck.wav"),
         dropped("Rusty let go in the air", {3.6f, 0.3f}, {6.0f, 3.5f}, inTheAir, "sounds/crow.wav"),
         dropped("the grain sack put down on the floor", {-2.2f, -3.0f}, {-6.5f, -4.4f}, onTheFloor),
         pressed("the bar's button", soundsBarButton),
         dropped("Henny let go over the open bar", {-4.4f, -1.1f}, {3.0f, -7.0f}, goesHome,
                 "sounds/cluck.wav", soundsBarOpen),
     }},
};

// After the scene's first second and a half, when its restore and opening are over.
constexpr double firstSoundedTouch = 2.5;

double soundedPressTime(std::size_t index) {
    return firstSoundedTouch + static_cast<double>(index);
}

Json soundedTouchScript(const SceneTouches& row) {
    Json events = Json::array();
    for (std::size_t i = 0; i < row.touches.size(); ++i) {
        const SoundedTouch& touch = row.touches[i];
        const double t = soundedPressTime(i);
        events.push_back(soundedTouchAt(t, "down", touch.from, touch.cameraY));
        if (touch.gesture == Gesture::tap) {
            events.push_back(soundedTouchAt(t + 0.1, "up", touch.from, touch.cameraY));
            continue;
        }
        for (int step = 1; step <= 5; ++step)
            events.push_back(soundedTouchAt(
                t + 0.05 * step, "move",
                touch.from + (touch.to - touch.from) * (static_cast<float>(step) / 5.0f), touch.cameraY));
        events.push_back(soundedTouchAt(t + 0.35, "up", touch.to, touch.cameraY));
    }
    return events;
}

class TouchSoundsRunTest : public ::testing::TestWithParam<SceneTouches> {
protected:
    Json run() {
        const SceneTouches& row = GetParam();
        const auto dump = folder_.path() / "dump.json";
        const double seconds = soundedPressTime(row.touches.size());
        const RunResult result =
            runFarmplay(folder_,
                        {"--headless", "--scene", row.scene, "--seconds", std::to_string(seconds), "--input",
                         folder_.write("touches.json", soundedTouchScript(row).dump()).string(), "--dump",
                         dump.string(), "--data-dir", (folder_.path() / "data").string()},
                        {{"FARMPLAY_OFFLINE", "1"}});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.status == 0 ? Json::parse(contentsOf(dump)) : Json::object({{"sounds", Json::array()}});
    }

private:
    TemporaryFolder folder_;
};

TEST_P(TouchSoundsRunTest, EachTouchIsHeardAndTheScenePlaysItsOwnTune) {
    const SceneTouches& row = GetParam();
    const Json dump = run();
    const Json& sounds = dump.at("sounds");
    for (std::size_t i = 0; i < row.touches.size(); ++i) {
        const SoundedTouch& touch = row.touches[i];
        SCOPED_TRACE(touch.what);
        const double press = soundedPressTime(i);
        std::vector<std::pair<double, std::string>> heard;
        for (const Json& sound : sounds) {
            const double t = sound.at("t").get<double>();
            if (sound.at("source") == "Sound Manager" && t >= press - 1e-6 && t < press + 1.0 - 1e-6)
                heard.emplace_back(t - press, sound.at("clip").get<std::string>());
        }
        EXPECT_EQ(heard.size(), touch.heard.size()) << sounds.dump(1);
        if (heard.size() != touch.heard.size())
            continue;
        for (std::size_t k = 0; k < heard.size(); ++k) {
            EXPECT_NEAR(heard[k].first, touch.heard[k].first, 1e-6) << heard[k].second;
            EXPECT_EQ(heard[k].second, touch.heard[k].second);
        }
    }

    std::vector<Json> tunes;
    for (const Json& sound : sounds)
        if (sound.at("clip").get<std::string>().ends_with("-music.wav"))
            tunes.push_back(sound);
    ASSERT_EQ(tunes.size(), 1u) << "one tune, started once and never stopped";
    EXPECT_EQ(tunes[0].at("clip"), row.tune);
    EXPECT_EQ(tunes[0].at("action"), "play");
    EXPECT_EQ(tunes[0].at("source"), "Scene Music");
    EXPECT_TRUE(tunes[0].at("loop").get<bool>());
    EXPECT_DOUBLE_EQ(tunes[0].at("t").get<double>(), 0.0) << "from the scene's first frame";
}

INSTANTIATE_TEST_SUITE_P(Scenes, TouchSoundsRunTest, ::testing::ValuesIn(sceneTouches),
                         [](const auto& row) { return caseName(row.param.scene); });

} // namespace
