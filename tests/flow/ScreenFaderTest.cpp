// The cover every scene opens under: its clock at one pass a frame, how it draws, and closing again.

#include "CatalogueStage.h"

#include "flow/ScreenFader.h"
#include "platform/render/GuiPass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace catalogue_stage;
using farm::ScreenFader;

// Checks the opacity of the cover against frame counts, and the drawing it leaves in the GUI pass.
// The constructor opens a scene with one textured fader but steps no frame, so every test begins
// at opacity 1. At a speed of 0.8 and 60 frames a second, a step changes the opacity by 0.8 / 60.
class ScreenFaderTest : public SceneFlowTest {
protected:
    ScreenFaderTest() {
        Json cover = fader();
        cover["components"][0]["FadingTexture"] = "art/door.svg";
        content.writeScene("3.CropFieldScene", {{"objects", {cover}}});
        engine().openScene("3.CropFieldScene");
    }
    ScreenFader& screenFader() { return *ScreenFader::instance.get(); }
    const std::vector<platform::GuiDrawing>& drawings() { return engine().gui().drawings(); }
};

TEST_F(ScreenFaderTest, EachSceneOpensCoveredAndDrawsTheCoverOverTheWholeScreenOnTop) {
    EXPECT_FLOAT_EQ(screenFader().opacity(), 1.0f);
    step();
    ASSERT_EQ(drawings().size(), 1u);
    const platform::GuiDrawing& cover = drawings().front();
    EXPECT_NEAR(cover.color.a, 1.0f - 0.8f / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cover.color.r, 1.0f);
    EXPECT_EQ(cover.depth, -1000);
    EXPECT_EQ(cover.sprite, screenFader().FadingTexture);
    ASSERT_TRUE(cover.sprite);
    EXPECT_FLOAT_EQ(cover.rect.min.x, 0.0f);
    EXPECT_FLOAT_EQ(cover.rect.min.y, 0.0f);
    EXPECT_FLOAT_EQ(cover.rect.max.x, float(engine().screen().width));
    EXPECT_FLOAT_EQ(cover.rect.max.y, float(engine().screen().height));
}

TEST_F(ScreenFaderTest, TheCoverClearsInOneAndAQuarterSecondsAndClosesAgainAsFast) {
    const struct {
        // The opacity after n frames is 1 - n * 0.8 / 60: 0.6 at frame 30, one last step's worth
        // at 74, and 0 at 75. Frame 120 shows that it holds at 0 and does not go negative.
        int frame;
        float opacity;
    } clock[] = {{30, 0.6f}, {60, 0.2f}, {74, 0.8f / 60.0f}, {75, 0.0f}, {120, 0.0f}};
    int done = 0;
    for (const auto& mark : clock) {
        step(mark.frame - done);
        done = mark.frame;
        EXPECT_NEAR(screenFader().opacity(), mark.opacity, 1e-4f) << "frame " << mark.frame;
    }
    EXPECT_TRUE(drawings().empty());

    // Direction 1 closes the cover from 0: 30 frames bring 0.4, 45 more reach 1, and the last 30
    // show that it stays there.
    screenFader().sceneLoaded(1);
    step(30);
    EXPECT_NEAR(screenFader().opacity(), 0.4f, 1e-4f);
    step(45);
    EXPECT_NEAR(screenFader().opacity(), 1.0f, 1e-4f);
    step(30);
    EXPECT_FLOAT_EQ(screenFader().opacity(), 1.0f);
}

TEST_F(ScreenFaderTest, ThePausedGameHoldsTheCover) {
    step(30);
    engine().time().setTimeScale(0.0f);
    step(60);
    EXPECT_NEAR(screenFader().opacity(), 0.6f, 1e-4f);
    ASSERT_EQ(drawings().size(), 1u);
    EXPECT_NEAR(drawings().front().color.a, 0.6f, 1e-4f);
}

TEST_F(ScreenFaderTest, TheNewestFaderIsTheOneTheSceneReaches) {
    // Kept for comparing addresses only, since its scene is replaced on the next line.
    ScreenFader* first = ScreenFader::instance.get();
    engine().openScene("3.CropFieldScene");
    EXPECT_NE(ScreenFader::instance.get(), nullptr);
    EXPECT_NE(ScreenFader::instance.get(), first);
}

} // namespace
