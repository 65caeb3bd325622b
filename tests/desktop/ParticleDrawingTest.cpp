// Particle effects built into the engine's draw list and drawn by SDL's software renderer: each
// live particle shows as a square of its colour, or as its sprite, where it is in the world.

#include "SmallScreenDrawing.h"

#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace desktop_testing;
using namespace platform;
using namespace testing_support;

// The probes below work at 50 pixels a world unit with x = 0 at pixel 100, so a particle at x = -1
// is centred on pixel 50 and a size of 0.4 covers 20 pixels.
class ParticleDrawingTest : public SmallScreenDrawing {
protected:
    // One still particle at `at`, drawn `size` world units high.
    ParticleSystem& addStillParticle(Vec3 at, float size) {
        ParticleSystem& effect = world.create("Sparks").addComponent<ParticleSystem>();
        effect.transform().setLocalPosition(at);
        effect.startSpeed = 0.0f;
        effect.startLifetime = 10.0f;
        effect.startSize = effect.endSize = size;
        // One particle per frame's time, so a single step emits exactly one.
        effect.rateOverTime = 1.0f / TestWorld::frame;
        effect.play();
        return effect;
    }

    TemporaryFolder folder;
};

TEST_F(ParticleDrawingTest, AFlatParticleIsASquareOfItsColourWhereItIs) {
    ParticleSystem& effect = addStillParticle({-1, 0, 0}, 0.4f);
    effect.startColor = effect.endColor = {1, 0, 0, 1};
    world.step();
    // Stopping ends the emission but keeps the particle already alive, as the count shows.
    effect.stop();
    ASSERT_EQ(effect.particleCount(), 1);
    draw();
    expectColour(50, 50, "#ff0000", "at the particle");
    // The square reaches 10 pixels from its centre at (50, 50): 8 off is still inside, while 12
    // off, in the two probes after this, is background.
    expectColour(42, 58, "#ff0000", "inside its corner");
    expectColour(50, 62, "#000000", "above it");
    expectColour(38, 50, "#000000", "left of it");
    EXPECT_TRUE(screen.lines.lines.empty());
}

TEST_F(ParticleDrawingTest, ASpriteParticleShowsItsPictureTintedByItsColour) {
    auto picture = std::make_shared<Sprite>();
    picture->file =
        folder.write("spark.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)"
                                  R"(<rect x="0" y="0" width="10" height="20" fill="#ffffff"/>)"
                                  R"(<rect x="10" y="0" width="10" height="20" fill="#0000ff"/></svg>)");
    picture->art = "spark.svg";
    picture->pixelSize = {20, 20};
    ParticleSystem& effect = addStillParticle({1, 0, 0}, 0.4f);
    effect.sprite = picture;
    effect.startColor = effect.endColor = {0, 1, 0, 1};
    world.step();
    draw();
    // The picture spans x 140 to 160 with its halves meeting at 150. Tinting multiplies channel by
    // channel: white by green stays green, blue by green leaves nothing.
    expectColour(145, 50, "#00ff00", "the white half, tinted green");
    expectColour(155, 50, "#000000", "the blue half, tinted green, comes to black");
    expectColour(165, 50, "#000000", "beside the picture");
}

TEST_F(ParticleDrawingTest, AFadingParticleLetsWhatIsBehindItShowThrough) {
    ParticleSystem& effect = addStillParticle({0, 0, 0}, 0.4f);
    effect.startLifetime = 1.0f;
    effect.startColor = {1, 1, 1, 1};
    effect.endColor = {1, 1, 1, 0};
    world.step();
    // Stopped before the half second runs, or newer particles would pile up on this one and
    // brighten the pixel.
    effect.stop();
    world.run(0.5f);
    draw();
    // At 0.5 s of a 1 s life alpha is 0.5, and white over black gives 127.5, which rounds to 128,
    // or 0x80.
    expectColour(100, 50, "#808080", "half way through its life, half faded over black");
}

} // namespace
