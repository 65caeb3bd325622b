// The hen shed drawn headless at 1920 x 1080 (100 pixels a unit, the camera at the origin) while
// the child's script runs: the incubator shut and glowing behind its eggs while it hatches, then
// open with a chick on its spots and one carried onto the floor.

#include "DesktopSupport.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace desktop_testing;
using platform::Json;
using testing_support::TemporaryFolder;

const std::filesystem::path henShedScript =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "apps" / "fixtures" / "child-hen-shed.json";

struct Shot {
    std::optional<Picture> picture;
    Json dump;
};

Shot henShedAt(const TemporaryFolder& folder, double seconds) {
    const auto shot = folder.path() / "shot.png";
    const auto dump = folder.path() / "dump.json";
    const RunResult run =
        runFarmplay({"--headless", "--scene", "7.HenShedIndoor", "--seconds", std::to_string(seconds),
                     "--input", henShedScript.string(), "--screenshot", shot.string(), "--dump",
                     dump.string(), "--data-dir", (folder.path() / "data").string()},
                    folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(dump);
    return {Picture::load(shot), Json::parse(in, nullptr, false)};
}

Rgba pixelAt(const Picture& picture, float x, float y) {
    return picture.at(int(std::lround(960.0 + 100.0 * x)), int(std::lround(540.0 + 100.0 * y)));
}

// Where the probes look, in world units.
constexpr float glowX = -3.3f, glowY = 1.2f;             // the lamp's bright middle, beside the egg in spot 2
constexpr float eggX = -2.55f, eggY = 0.8f;              // the middle of the egg in spot 2, behind the glass
constexpr float doorFrameX = -5.85f, doorFrameY = 2.45f; // the top of the left door's frame when shut
constexpr float buttonRingX = 2.8f, buttonRingY = -0.45f; // the start or stop button's ring
constexpr float chickBodyY = 0.26f;                       // a hatched chick's body on its spot
constexpr float spotX[] = {-6.75f, -4.65f, -2.55f, -0.45f};

TEST(IncubatorScreenshotTest, WhileItHatchesTheDoorsAreShutTheLampGlowsAndTheStopButtonShows) {
    TemporaryFolder folder;
    const Shot hatching = henShedAt(folder, 7.3);
    ASSERT_TRUE(hatching.picture) << "no PNG written";
    const Picture& picture = *hatching.picture;
    // The bright middle of the glow seen through the tinted glass.
    const Rgba glow = pixelAt(picture, glowX, glowY);
    EXPECT_TRUE(near(glow, "#ecedbc")) << describe(glow);
    // The glow lights the eggs from behind: it is not drawn over them.
    const Rgba egg = pixelAt(picture, eggX, eggY);
    EXPECT_TRUE(near(egg, "#eaefec")) << "the egg in spot 2: " << describe(egg);
    const Rgba frame = pixelAt(picture, doorFrameX, doorFrameY);
    EXPECT_TRUE(near(frame, "#7a8ea6")) << describe(frame);
    const Rgba ring = pixelAt(picture, buttonRingX, buttonRingY);
    EXPECT_TRUE(near(ring, "#ffc107")) << describe(ring);
}

TEST(IncubatorScreenshotTest, OnceOpenTheChicksSitOnTheirSpotsAndTheCarriedOneOnTheFloor) {
    TemporaryFolder folder;
    const Shot opened = henShedAt(folder, 12.6);
    ASSERT_TRUE(opened.picture) << "no PNG written";
    ASSERT_TRUE(opened.dump.is_object()) << "no readable dump";
    const Picture& picture = *opened.picture;
    for (int i = 0; i < 3; ++i) {
        const Rgba body = pixelAt(picture, spotX[i], chickBodyY);
        EXPECT_TRUE(near(body, "#ffd92e")) << "the chick on spot " << i << ": " << describe(body);
    }
    const Rgba frame = pixelAt(picture, doorFrameX, doorFrameY);
    EXPECT_FALSE(near(frame, "#7a8ea6")) << "the left door is open: " << describe(frame);
    const Rgba glow = pixelAt(picture, glowX, glowY);
    // Lit, the glow's middle would show there through the open doors, near #fff0a0.
    EXPECT_TRUE(near(glow, "#ffe9b8", 12)) << "the lamp is off, the back unlit: " << describe(glow);
    const Rgba ring = pixelAt(picture, buttonRingX, buttonRingY);
    EXPECT_TRUE(near(ring, "#4caf50")) << describe(ring);

    for (const Json& entry : opened.dump.at("objects"))
        if (entry.at("path") == "Chick") {
            const Json& at = entry.at("position");
            // The chick's body lies 0.22 below its middle, on the floor it fell onto.
            const Rgba body = pixelAt(picture, at.at(0).get<float>(), at.at(1).get<float>() - 0.22f);
            EXPECT_TRUE(near(body, "#ffd92e")) << "the carried chick: " << describe(body);
            return;
        }
    ADD_FAILURE() << "no chick carried onto the floor";
}

} // namespace
