// The farm house drawn headless at 1920 x 1080 (100 pixels a unit around the camera): a balloon's
// thread between its tie and its tip, and the arms of a character on the sofa, one drawn behind
// her and one in front of her as the sofa's clip says.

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

// Lily, picked up by her middle at her feet's (6.2, -3.5), is let go with her feet on the sofa
// by its middle seat at (10.2, -1.9); the scene is then panned 6 units to the right. The relax
// clip's events put her left arm one above her highest order and her right arm one below her
// lowest.
FarmHouseShot lilyOnTheSofa(const TemporaryFolder& folder) {
    Json script = Json::array();
    drag(script, 0.5, 1580, 390, 1980, 570);
    drag(script, 1.5, 1800, 1000, 1200, 1000);
    const auto shot = folder.path() / "shot.png";
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay({"--headless", "--scene", "4.FarmHouseScene", "--seconds", "2.5", "--input",
                     folder.write("input.json", script.dump()).string(), "--screenshot", shot.string(),
                     "--dump", dump.string(), "--data-dir", (folder.path() / "data").string()},
                    folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(dump);
    return {Picture::load(shot), Json::parse(in, nullptr, false)};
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

} // namespace
