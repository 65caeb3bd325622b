// The farm house drawn headless at 1920 x 1080 (100 pixels a unit around the camera): a balloon's
// thread between its tie and its tip, the arms of a character on the sofa, one drawn behind her
// and one in front of her as the sofa's clip says, and the egg basket's eggs, drawn as big as the
// one it hands out.

#include "DesktopSupport.h"
#include "ScriptedTouches.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace desktop_testing;
using platform::Json;
using testing_support::TemporaryFolder;
using testing_support::touchAtPixels;

struct FarmHouseShot {
    std::optional<Picture> picture;
    Json dump;
};

// A press, five moves 0.05 s apart and the release 0.1 s after the last, in screen pixels.
void drag(Json& script, double t, double fromX, double fromY, double toX, double toY) {
    script.push_back(touchAtPixels(t, "down", fromX, fromY));
    for (int step = 1; step <= 5; ++step)
        script.push_back(touchAtPixels(t + 0.05 * step, "move", fromX + (toX - fromX) * step / 5.0,
                                       fromY + (toY - fromY) * step / 5.0));
    script.push_back(touchAtPixels(t + 0.35, "up", toX, toY));
}

// The last frame and the dump of the farm house played by the script for that many seconds.
FarmHouseShot farmHouseAfter(const TemporaryFolder& folder, const Json& script, const char* seconds) {
    const auto shot = folder.path() / "shot.png";
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay({"--headless", "--scene", "4.FarmHouseScene", "--seconds", seconds, "--input",
                     folder.write("input.json", script.dump()).string(), "--screenshot", shot.string(),
                     "--dump", dump.string(), "--data-dir", (folder.path() / "data").string()},
                    folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(dump);
    return {Picture::load(shot), Json::parse(in, nullptr, false)};
}

// Lily, picked up by her middle at her feet's (6.2, -3.5), is let go with her feet on the sofa
// by its middle seat at (10.2, -1.9); the scene is then panned 6 units to the right. The relax
// clip's events put her left arm one above her highest order and her right arm one below her
// lowest.
FarmHouseShot lilyOnTheSofa(const TemporaryFolder& folder) {
    Json script = Json::array();
    drag(script, 0.5, 1580, 390, 1980, 570);
    drag(script, 1.5, 1800, 1000, 1200, 1000);
    return farmHouseAfter(folder, script, "2.5");
}

const Json& object(const Json& dump, const std::string& path) {
    for (const Json& entry : dump.at("objects"))
        if (entry.at("path") == path)
            return entry;
    ADD_FAILURE() << "no object " << path;
    static const Json none = Json::object();
    return none;
}

struct Pixel {
    int x, y;
};

// World to screen pixels with the camera at `camera`.
Pixel pixelAt(float x, float y, const Json& camera) {
    return {int(std::lround(960.0 + 100.0 * (x - camera.at(0).get<double>()))),
            int(std::lround(540.0 + 100.0 * (y - camera.at(1).get<double>())))};
}

constexpr const char* threadColour = "#8a5230";
constexpr const char* armColour = "#ffd7b5";
constexpr const char* eggWhite = "#fffaf0";

TEST(FarmHouseScreenshotTest, TheThreadIsDrawnAndTheSofasClipPutsOneArmBehindAndOneInFront) {
    TemporaryFolder folder;
    const FarmHouseShot shot = lilyOnTheSofa(folder);
    ASSERT_TRUE(shot.picture) << "no PNG written";
    ASSERT_TRUE(shot.dump.is_object()) << "no readable dump";
    const Json& camera = object(shot.dump, "Main Camera").at("position");
    ASSERT_NEAR(camera.at(0).get<double>(), 6.0, 1e-3) << "the pan the pixels below are measured for";

    {
        SCOPED_TRACE("the red balloon's thread");
        const Json& tie = object(shot.dump, "Sofa/Balloon Tie Left").at("position");
        const Json& tip = object(shot.dump, "Red Balloon/Tip").at("position");
        // Low down the sofa (720) covers the thread (5); the balloon begins at the tip.
        for (double along : {0.3, 0.5, 0.7, 0.85}) {
            const float x =
                float(tie.at(0).get<double>() + along * (tip.at(0).get<double>() - tie.at(0).get<double>()));
            const float y =
                float(tie.at(1).get<double>() + along * (tip.at(1).get<double>() - tie.at(1).get<double>()));
            const Pixel on = pixelAt(x, y, camera);
            const Rgba pixel = shot.picture->at(on.x, on.y);
            EXPECT_TRUE(near(pixel, threadColour))
                << along << " of the way up, at (" << on.x << ", " << on.y << "): " << describe(pixel);
            const Rgba beside = shot.picture->at(on.x + 10, on.y);
            EXPECT_FALSE(near(beside, threadColour))
                << "a thin line, not a brown patch: " << describe(beside);
        }
    }

    const std::string lily = "Sofa/Seat 1/Lily";
    {
        SCOPED_TRACE("the dumped orders");
        const int body = object(shot.dump, lily).at("renderers").at(0).at("order");
        const int legs = object(shot.dump, lily + "/Legs").at("renderers").at(0).at("order");
        const int sweater = object(shot.dump, lily + "/Sweater").at("renderers").at(0).at("order");
        const int left =
            object(shot.dump, lily + "/SpriteMeshes/LeftArm_2").at("renderers").at(0).at("order");
        const int right =
            object(shot.dump, lily + "/SpriteMeshes/RightArm_2").at("renderers").at(0).at("order");
        EXPECT_GT(left, std::max({body, legs, sweater, right}));
        EXPECT_LT(right, std::min({body, legs, sweater}));
    }

    // Where the raised right arm leaves her shoulder it lies under her sweater and, higher up,
    // under her hair; her left forearm lies across the sweater.
    const struct {
        const char* what;
        float x, y; // world
        const char* colour;
    } probes[] = {
        {"the sweater over the right arm at the shoulder", 10.87f, 0.49f, "#5cc16a"},
        {"the hair over the raised right arm", 11.24f, 1.60f, "#ffcf3f"},
        {"the left forearm over the sweater", 9.72f, -0.15f, armColour},
    };
    for (const auto& probe : probes) {
        const Pixel at = pixelAt(probe.x, probe.y, camera);
        const Rgba pixel = shot.picture->at(at.x, at.y);
        EXPECT_TRUE(near(pixel, probe.colour)) << probe.what << " at (" << at.x << ", " << at.y << ") is "
                                               << describe(pixel) << ", not " << probe.colour;
    }
}

// The longest run of pixels of the colour along one row, over the rows and columns of a world box.
int widestRun(const Picture& picture, const Json& camera, float left, float bottom, float right, float top,
              const std::string& colour) {
    const Pixel low = pixelAt(left, bottom, camera), high = pixelAt(right, top, camera);
    int widest = 0;
    for (int y = low.y; y <= high.y; ++y) {
        int run = 0;
        for (int x = low.x; x <= high.x; ++x) {
            run = near(picture.at(x, y), colour, 6) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

// At the room's left end (the camera at -8.4) a tap on the basket hands out its white egg, let go
// beside it in the air: it comes down onto the floor. The white egg drawn in the basket's middle,
// above its rim, is as wide as the one handed out, lying on the floor.
TEST(FarmHouseScreenshotTest, TheBasketDrawsItsEggsAsBigAsTheOnesItHandsOut) {
    TemporaryFolder folder;
    Json script = Json::array();
    drag(script, 1.5, 540, 20, 1380, 20);
    drag(script, 2.2, 460, 280, 680, 440);
    const FarmHouseShot shot = farmHouseAfter(folder, script, "3.5");
    ASSERT_TRUE(shot.picture) << "no PNG written";
    ASSERT_TRUE(shot.dump.is_object()) << "no readable dump";
    const Json& scene = shot.dump;
    const Picture& picture = *shot.picture;
    const Json& camera = object(scene, "Main Camera").at("position");
    ASSERT_NEAR(camera.at(0).get<double>(), -8.4, 1e-3) << "the pan the pixels below are measured for";
    const Json& egg = object(scene, "Egg 0").at("position");
    ASSERT_NEAR(egg.at(1).get<double>(), -4.8, 1e-3) << "on the floor";

    const float eggX = egg.at(0).get<float>();
    const int handedOut = widestRun(picture, camera, eggX - 1.2f, -4.7f, eggX + 1.2f, -3.6f, eggWhite);
    const int drawn = widestRun(picture, camera, -14.6f, -2.8f, -12.2f, -1.5f, eggWhite);
    EXPECT_GT(handedOut, 140) << "the egg's own picture is 1.8 wide";
    EXPECT_GT(drawn, handedOut * 0.85)
        << "the basket's egg is " << drawn << " pixels wide, the egg " << handedOut;
}

} // namespace
