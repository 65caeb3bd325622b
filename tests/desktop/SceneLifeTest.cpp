// A farm scene left alone still lives: something in it moves between two frames seconds apart
// (clouds, blinking animals, a dripping tap, birds and butterflies), so the picture a child
// watches is never frozen.

#include "CaseName.h"
#include "DesktopSupport.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace desktop_testing;
using testing_support::RowName;
using testing_support::TemporaryFolder;

struct LivingScene {
    const char* name;
    const char* scene;
};

// The last frame of the scene left alone for that long, at 1920 x 1080.
std::optional<Picture> aloneFor(const TemporaryFolder& folder, const char* scene, const char* seconds) {
    const auto shot = folder.path() / (std::string("alone-") + seconds + ".png");
    const RunResult run = runFarmplay({"--headless", "--scene", scene, "--seconds", seconds, "--screenshot",
                                       shot.string(), "--data-dir", (folder.path() / "data").string()},
                                      folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return Picture::load(shot);
}

int differingPixels(const Picture& a, const Picture& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const Rgba p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24)
                ++differing;
        }
    return differing;
}

class SceneLifeTest : public ::testing::TestWithParam<LivingScene> {};

TEST_P(SceneLifeTest, FramesSecondsApartDifferWithNoTouch) {
    TemporaryFolder folder;
    const auto early = aloneFor(folder, GetParam().scene, "4.05");
    const auto late = aloneFor(folder, GetParam().scene, "6.6");
    ASSERT_TRUE(early && late);
    ASSERT_EQ(early->width(), late->width());
    // Every other pixel of every other row: a blink or a drop is a few hundred of them.
    EXPECT_GT(differingPixels(*early, *late), 40);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLifeTest,
                         ::testing::Values(LivingScene{"crop field", "3.CropFieldScene"},
                                           LivingScene{"farm house", "4.FarmHouseScene"},
                                           LivingScene{"cow barn", "5.CowBarnScene"},
                                           LivingScene{"horse stable", "6.HorseStableScene"},
                                           LivingScene{"hen shed", "7.HenShedIndoor"},
                                           LivingScene{"hen yard", "8.HenShedOutdoorScene"}),
                         RowName());

} // namespace
