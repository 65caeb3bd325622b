/*
 * Follows particle effects from emission through motion and death to the draw list and the scene
 * file. Most tests set an effect's fields, call play, let a TestWorld run for a number of seconds
 * and then count or inspect the live particles. Time moves only when the world steps, so the
 * expected counts can be worked out from rate, cycle length and lifetime. The drawing tests build
 * a draw list after the step and compare vertices, bounds and order, and the last ones load
 * effects from scene text, both valid and faulty.
 */
#include "PolylineScene.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/content/ContentError.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// An effect whose particles outlive every test's run unless the test says otherwise.
ParticleSystem& addEffect(TestWorld& world, const std::string& name = "Sparks", Transform* parent = nullptr) {
    ParticleSystem& effect = world.create(name, parent).addComponent<ParticleSystem>();
    // Lifetime and cycle are far longer than the runs below, so counts equal what was sent out
    // unless a test shortens them. The effect does not play by itself; tests call play when they
    // are ready.
    effect.startLifetime = 100.0f;
    effect.duration = 100.0f;
    return effect;
}

// Copies the positions, so a snapshot stays as it was while the effect moves on and can be
// compared with a later one.
std::vector<Vec3> positionsOf(const ParticleSystem& effect) {
    std::vector<Vec3> positions;
    for (const Particle& particle : effect.particles())
        positions.push_back(particle.position);
    return positions;
}

// A world with one effect at the origin, sending out the default ten particles a second.
class ParticleSystemTest : public ::testing::Test {
protected:
    void makeOneShot(float seconds) {
        effect.loop = false;
        effect.duration = seconds;
    }

    // Sends out one particle and follows it for `seconds`, after `meanwhile` has run.
    Particle sendOneAndWatch(float seconds, const std::function<void()>& meanwhile = {}) {
        // Rate times frame time is 1, so the single step below owes exactly one particle.
        effect.rateOverTime = 1.0f / TestWorld::frame;
        effect.play();
        world.step();
        // Stopped before `meanwhile` and the long run, so no second particle can appear. A stopped
        // effect keeps moving the one that lives.
        effect.stop();
        if (meanwhile)
            meanwhile();
        world.run(seconds);
        EXPECT_EQ(effect.particleCount(), 1);
        // The EXPECT above does not end the function, so an empty list has to be handled here; the
        // caller then gets a default particle and not an out-of-range read.
        return effect.particles().empty() ? Particle{} : effect.particles()[0];
    }

    // Must be declared before `effect`, whose initialiser creates its object in this world.
    TestWorld world;
    ParticleSystem& effect = addEffect(world);
};

// A frame seldom owes a whole number of particles, so the remainder has to be carried. At rate 7
// and 0.3 s a frame owes 2.1; five frames owe 10.5, which gives 10 particles with half a one still
// pending. Rounding in each frame would drop emission at 2.5 a second altogether, as a 60th of a
// second owes about 0.04.
TEST(ParticleEmissionTest, EmissionFollowsTheRateCarryingFractionsFromFrameToFrame) {
    struct Case {
        const char* what;
        float rate, dt, seconds;
        int expected;
    };
    const Case cases[] = {
        {.what = "ten a second at 60 frames a second",
         .rate = 10.0f,
         .dt = 1.0f / 60.0f,
         .seconds = 1.0f,
         .expected = 10},
        {.what = "less than one a frame adds up",
         .rate = 2.5f,
         .dt = 1.0f / 60.0f,
         .seconds = 2.0f,
         .expected = 5},
        {.what = "several a frame", .rate = 90.0f, .dt = 1.0f / 30.0f, .seconds = 0.5f, .expected = 45},
        {.what = "a slow frame owes whole and part particles",
         .rate = 7.0f,
         .dt = 0.3f,
         .seconds = 1.5f,
         .expected = 10},
        {.what = "a rate of 0 sends out nothing",
         .rate = 0.0f,
         .dt = 1.0f / 60.0f,
         .seconds = 1.0f,
         .expected = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world, so neither particles nor carried fractions pass from one
        // case to the next.
        TestWorld world;
        ParticleSystem& effect = addEffect(world);
        effect.rateOverTime = c.rate;
        effect.play();
        world.run(c.seconds, c.dt);
        EXPECT_EQ(effect.particleCount(), c.expected);
        // Holds for rate 0 too: emitting means that the cycle is running, not that particles
        // appear.
        EXPECT_TRUE(effect.isEmitting());
    }
}

// Ten particles leave between about 0.1 s and 1 s and live for 2 s each. At 2 s the oldest has
// still 0.1 s to go, at 2.9 s the last one is alive, and at 3.1 s none is. The effect counts as
// alive for as long as it emits or has particles.
TEST_F(ParticleSystemTest, AOneShotCycleEndsAndTheEffectDiesWithItsLastParticle) {
    makeOneShot(1.0f);
    effect.startLifetime = 2.0f;
    effect.play();
    world.run(0.5f);
    EXPECT_TRUE(effect.isEmitting());
    world.run(0.5f);
    EXPECT_FALSE(effect.isEmitting()) << "the cycle is over";
    EXPECT_EQ(effect.particleCount(), 10);
    world.run(1.0f);
    EXPECT_EQ(effect.particleCount(), 10) << "nothing more is sent out, nothing has died yet";
    EXPECT_TRUE(effect.isAlive());
    world.run(0.9f);
    EXPECT_TRUE(effect.isAlive()) << "the last particle, sent out at 1 s, lives to 3 s";
    world.run(0.2f);
    EXPECT_EQ(effect.particleCount(), 0);
    EXPECT_FALSE(effect.isAlive());

    effect.play();
    world.run(1.0f);
    EXPECT_EQ(effect.particleCount(), 10) << "a one-shot plays again from the start";
}

// At ten a second each half-second cycle owes five particles. A fraction lost at a cycle's end
// would leave fewer than 20 after four of them.
TEST_F(ParticleSystemTest, ALoopingEffectGoesOnCycleAfterCycle) {
    effect.duration = 0.5f;
    effect.play();
    world.run(2.0f);
    EXPECT_TRUE(effect.isEmitting());
    EXPECT_EQ(effect.particleCount(), 20) << "four cycles, none of them short";
}

// 1.2 s in all is past the end of a 1 s cycle. Had the second play restarted it at 0.6 s, the
// effect would still be emitting here and would have sent out 12.
TEST_F(ParticleSystemTest, PlayingWhilePlayingDoesNotRestartTheCycle) {
    makeOneShot(1.0f);
    effect.play();
    world.run(0.6f);
    effect.play();
    world.run(0.6f);
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_EQ(effect.particleCount(), 10);
}

TEST_F(ParticleSystemTest, StoppingEndsEmissionAndLetsLiveParticlesFinish) {
    // Just short of a second, so that deaths fall halfway between the emission times 0.1 s apart
    // and the counts don't hang on rounding. At 2 s the particles sent from 1.1 s on are alive,
    // which makes ten.
    effect.startLifetime = 0.95f;
    effect.play();
    world.run(2.0f);
    ASSERT_EQ(effect.particleCount(), 10) << "a second's worth live at once";
    const std::vector<Vec3> before = positionsOf(effect);

    effect.stop();
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_TRUE(effect.isAlive());
    EXPECT_EQ(positionsOf(effect), before) << "stopping leaves the particles where they are";
    // Now at 2.5 s: the particle sent at 1.5 s died at 2.45 s, so those from 1.6 s to 2.0 s
    // remain. The last of them dies at 2.95 s, before the next check at 3.05 s.
    world.run(0.5f);
    EXPECT_EQ(effect.particleCount(), 5) << "the older half has died, none came after";
    world.run(0.55f);
    EXPECT_EQ(effect.particleCount(), 0);
    EXPECT_FALSE(effect.isAlive());

    effect.play();
    world.run(0.5f);
    EXPECT_TRUE(effect.isEmitting());
    EXPECT_EQ(effect.particleCount(), 5);
}

// Burst is the parent of Sparks and Spare, and Smoke hangs below Sparks. Three levels show that
// calls reach beyond direct children, and the inactive Spare shows what they pass over.
class ParticleFamilyTest : public ::testing::Test {
protected:
    ParticleFamilyTest()
        : parent(addEffect(world, "Burst")), child(addEffect(world, "Sparks", &parent.transform())),
          grandchild(addEffect(world, "Smoke", &child.transform())),
          switchedOff(addEffect(world, "Spare", &parent.transform())) {
        switchedOff.gameObject().setActive(false);
    }

    // The order is parent, child, grandchild, switched-off one; the expected lists below are read
    // that way.
    std::vector<bool> emitting() const {
        return {parent.isEmitting(), child.isEmitting(), grandchild.isEmitting(), switchedOff.isEmitting()};
    }

    // Declaration order matters: the world comes first, and each parent before its children,
    // because the initialisers use the earlier members.
    TestWorld world;
    ParticleSystem& parent;
    ParticleSystem& child;
    ParticleSystem& grandchild;
    ParticleSystem& switchedOff;
};

// Goes through both calls with and without their argument. By default they take in the effects
// below; passing false keeps them to the one they are called on.
TEST_F(ParticleFamilyTest, PlayAndStopReachTheEffectsOfChildObjectsWhenAsked) {
    parent.play();
    EXPECT_EQ(emitting(), (std::vector<bool>{true, true, true, false}))
        << "an effect switched off does not play";
    child.stop();
    EXPECT_EQ(emitting(), (std::vector<bool>{true, false, false, false})) << "stop reaches down, never up";
    parent.stop(false);
    EXPECT_EQ(emitting(), (std::vector<bool>{false, false, false, false}));
    parent.play(false);
    EXPECT_EQ(emitting(), (std::vector<bool>{true, false, false, false}));
    // Brings the child and grandchild back to life, so that the parent's stop has something to
    // reach at every level.
    child.play();
    parent.stop();
    EXPECT_EQ(emitting(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ParticleFamilyTest, SwitchingAnEffectOffClearsItAndPlayOnAwakeStartsItOnSwitchingOn) {
    parent.rateOverTime = 10.0f;
    parent.play(false);
    world.run(1.0f);
    ASSERT_EQ(parent.particleCount(), 10);
    // Switching off drops the ten live particles, unlike stop, which lets them finish. That is why
    // the effect is no longer alive at once, without a step.
    parent.gameObject().setActive(false);
    EXPECT_FALSE(parent.isAlive());
    parent.gameObject().setActive(true);
    EXPECT_FALSE(parent.isEmitting()) << "without playOnAwake it waits to be played";

    // Set while the object is still inactive, since the flag takes effect at the moment of
    // switching on. No play call and no step is needed.
    switchedOff.playOnAwake = true;
    switchedOff.gameObject().setActive(true);
    EXPECT_TRUE(switchedOff.isEmitting());
}

TEST_F(ParticleSystemTest, LiveParticlesAreCappedWhateverTheRate) {
    // A million a second owes over 16000 particles in one 60th of a second, more than the cap lets
    // live.
    effect.rateOverTime = 1e6f;
    effect.play();
    world.step();
    EXPECT_EQ(effect.particleCount(), ParticleSystem::maximumParticles);
    world.run(1.0f);
    EXPECT_EQ(effect.particleCount(), ParticleSystem::maximumParticles);

    TestWorld fresh;
    ParticleSystem& burst = addEffect(fresh);
    burst.rateOverTime = 1e6f;
    burst.startLifetime = 0.5f;
    burst.play();
    fresh.step();
    // With the rate at 0 any new particle could come only from a saved-up debt. After 0.6 s the
    // first batch, living 0.5 s, is gone, so a count of 0 shows that the excess was discarded.
    burst.rateOverTime = 0.0f;
    fresh.run(0.6f);
    EXPECT_EQ(burst.particleCount(), 0) << "what the cap held back is dropped, not saved up for later";
    EXPECT_TRUE(burst.isEmitting());
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheEmittersUpDirectionAndStayInTheWorld) {
    effect.transform().setLocalPosition({1, 2, 0});
    // A quarter turn about z takes up, (0, 1), to (-1, 0). From x = 1 at speed 2 for one second
    // the particle ends at x = -1, with y unchanged at 2.
    effect.transform().setLocalEulerAngles({0, 0, 90});
    effect.spreadDegrees = 0.0f;
    effect.startSpeed = 2.0f;
    // The emitter is moved once the particle is out; its position is kept in world space and must
    // not follow.
    const Particle particle = sendOneAndWatch(1.0f, [&] { effect.transform().setLocalPosition({5, 5, 0}); });
    EXPECT_NEAR(particle.position.x, 1.0f - 2.0f, 1e-3f) << "turned a quarter left, up points left";
    EXPECT_NEAR(particle.position.y, 2.0f, 1e-3f) << "the emitter moved away; the particle did not follow";
}

TEST_F(ParticleSystemTest, ParticlesFallUnderGravity) {
    effect.startSpeed = 0.0f;
    effect.gravity = 9.8f;
    // The tolerance leaves room for stepwise integration: at 60 steps a second a simple Euler step
    // is off by about 0.5 * 9.8 / 60 = 0.08 after one second.
    EXPECT_NEAR(sendOneAndWatch(1.0f).position.y, -0.5f * 9.8f, 0.1f) << "half g t squared";
}

TEST_F(ParticleSystemTest, TheSpreadFansDirectionsOutEvenlyEitherSideOfUp) {
    // The angle covers the whole fan, so directions reach 45 degrees to either side of up.
    effect.spreadDegrees = 90.0f;
    // 6000 a second gives 100 particles in a single 60th of a second, enough for a rough look at
    // the spread.
    effect.rateOverTime = 6000.0f;
    effect.play();
    world.step();
    effect.stop();
    ASSERT_EQ(effect.particleCount(), 100);
    int left = 0;
    float widest = 0.0f;
    for (const Particle& particle : effect.particles()) {
        EXPECT_NEAR(glm::length(particle.velocity), 1.0f, 1e-4f);
        // The angle from straight up, positive to the left: x is negated and y passed second, so a
        // velocity of (0, 1) gives 0 and (-1, 0) gives 90.
        const float degrees = glm::degrees(std::atan2(-particle.velocity.x, particle.velocity.y));
        widest = std::max(widest, std::abs(degrees));
        left += degrees > 0.0f;
    }
    // The directions are random, so the checks are loose: none outside the fan, at least one close
    // to its edge, and neither side with more than about two thirds.
    EXPECT_LE(widest, 45.0f + 1e-3f);
    EXPECT_GT(widest, 40.0f);
    EXPECT_GT(left, 30);
    EXPECT_LT(left, 70);
}

TEST(ParticleEmissionTest, TheSameSeedGivesTheSameParticles) {
    // Builds everything anew on each call, so the two runs share no state and start from the same
    // seed. The positions are then compared exactly, which a single extra random draw would upset.
    auto runOnce = [] {
        TestWorld world;
        ParticleSystem& effect = addEffect(world);
        effect.spreadDegrees = 120.0f;
        effect.rateOverTime = 30.0f;
        effect.play();
        world.run(1.0f);
        return positionsOf(effect);
    };
    const std::vector<Vec3> first = runOnce();
    EXPECT_EQ(first.size(), 30u);
    EXPECT_EQ(runOnce(), first);
}

TEST_F(ParticleSystemTest, TheEffectRunsOnScaledGameTime) {
    effect.play();
    world.engine().time().setTimeScale(0.5f);
    // Two seconds at half speed are one second of game time, hence ten particles and not twenty.
    world.run(2.0f);
    EXPECT_EQ(effect.particleCount(), 10);
    const std::vector<Vec3> before = positionsOf(effect);
    world.engine().time().setTimeScale(0.0f);
    world.run(1.0f);
    EXPECT_EQ(positionsOf(effect), before) << "at time scale 0 the effect stands still";
}

TEST_F(ParticleSystemTest, SizeAndColourGoFromStartToEndOverEachParticlesLife) {
    effect.startSize = 0.2f;
    effect.endSize = 0.6f;
    effect.startColor = {1, 0, 0, 1};
    effect.endColor = {0, 0, 1, 0};
    // The last two values are age and lifetime. Sizes and colours depend on their quotient, here
    // 0, 0.5 and 1: halfway, the size is 0.2 + 0.5 * (0.6 - 0.2) = 0.4.
    const Particle young{{}, {}, 0.0f, 2.0f}, halfway{{}, {}, 1.0f, 2.0f}, old{{}, {}, 2.0f, 2.0f};
    EXPECT_FLOAT_EQ(effect.sizeOf(young), 0.2f);
    EXPECT_FLOAT_EQ(effect.sizeOf(halfway), 0.4f);
    EXPECT_FLOAT_EQ(effect.sizeOf(old), 0.6f);
    EXPECT_EQ(effect.colorOf(halfway), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(effect.drawnSize(0.4f), Vec2(0.4f, 0.4f)) << "a square without a sprite";
    auto wide = std::make_shared<Sprite>();
    // The size sets the height and the width follows the picture's shape: 40 x 20 pixels at size
    // 0.4 gives 0.8 x 0.4.
    wide->pixelSize = {40, 20};
    effect.sprite = wide;
    EXPECT_EQ(effect.drawnSize(0.4f), Vec2(0.8f, 0.4f)) << "the sprite's shape";
}

class ParticleDrawListTest : public ::testing::Test {
protected:
    ParticleDrawListTest() { useSmallScreen(world); }

    // Rebuilds the shared list and returns a reference to it, so a result from an earlier call
    // changes with the next one.
    const DrawList& draw() {
        buildDrawList(world.engine(), list);
        return list;
    }

    TestWorld world;
    DrawList list;
};

// On the small screen world (x, y) is pixel (100 + 50 x, 50 + 50 y).
TEST_F(ParticleDrawListTest, EachLiveParticleIsAQuadOfItsSizeAndColour) {
    ParticleSystem& effect = addEffect(world);
    effect.transform().setLocalPosition({0.5f, -0.2f, 0});
    effect.startSpeed = 0.0f;
    effect.startSize = 0.4f;
    effect.startColor = effect.endColor = {0, 1, 0, 0.5f};
    // Two particles in one step. With no speed they lie on the same spot, so the box around both
    // is that of one, while the command holds two quads of six vertices.
    effect.rateOverTime = 120.0f;
    effect.play();
    world.step();
    ASSERT_EQ(effect.particleCount(), 2);
    const DrawList& drawn = draw();
    ASSERT_EQ(drawn.commands.size(), 1u);
    const DrawCommand& command = drawn.commands[0];
    EXPECT_EQ(command.sprite, nullptr) << "flat squares without a sprite";
    ASSERT_EQ(command.vertexCount, 12u);
    Vec2 low(1e9f), high(-1e9f);
    for (std::uint32_t v = command.firstVertex; v < command.firstVertex + command.vertexCount; ++v) {
        low = glm::min(low, drawn.vertices[v].position);
        high = glm::max(high, drawn.vertices[v].position);
        EXPECT_EQ(drawn.vertices[v].color, Color(0, 1, 0, 0.5f));
    }
    // The centre (0.5, -0.2) is pixel (125, 40), and half the size, 0.2 units, is 10 pixels. That
    // gives 115 to 135 across and 30 to 50 down.
    EXPECT_NEAR(low.x, 115.0f, 1e-3f);
    EXPECT_NEAR(low.y, 30.0f, 1e-3f);
    EXPECT_NEAR(high.x, 135.0f, 1e-3f);
    EXPECT_NEAR(high.y, 50.0f, 1e-3f);

    // Bounds are in world units and take in the particle's size: 0.2 to either side of the centre.
    EXPECT_LT(glm::distance(effect.bounds().min(), Vec3(0.3f, -0.4f, 0)), 1e-5f);
    EXPECT_LT(glm::distance(effect.bounds().max(), Vec3(0.7f, 0.0f, 0)), 1e-5f);

    // Moves the emitter to pixel 350 after emission. A quad drawn relative to the emitter would
    // move away with it.
    effect.transform().setLocalPosition({5, 0, 0});
    effect.stop();
    world.step();
    EXPECT_EQ(draw().commands.size(), 1u) << "the particles stay where they were sent out";
}

TEST_F(ParticleDrawListTest, ParticlesOffTheScreenOrNoneAtAllDrawNothing) {
    ParticleSystem& idle = addEffect(world);
    ParticleSystem& far = addEffect(world, "Far");
    // At x = 10 its particle lands around pixel 600, far off the small screen. The count is
    // checked first, so the empty list is due to culling and not to a lack of particles.
    far.transform().setLocalPosition({10, 0, 0});
    far.rateOverTime = 60.0f;
    far.play();
    world.step();
    ASSERT_EQ(far.particleCount(), 1);
    EXPECT_TRUE(draw().commands.empty());
    EXPECT_EQ(idle.bounds().size, Vec3(0.0f)) << "a point at the emitter";
}

// The effects are created out of order, so creation order cannot give the right result by chance.
// Within the default layer the order is 1, 2, 3; the last effect has -5 but sits in a higher
// layer, and the layer decides before the order does.
TEST_F(ParticleDrawListTest, EffectsAreDrawnInSortingOrderAmongSprites) {
    auto picture = std::make_shared<Sprite>();
    picture->pixelSize = {10, 10};
    SpriteRenderer& ground = world.create("Ground").addComponent<SpriteRenderer>();
    ground.sprite = picture;
    ground.sortingOrder = 2;
    auto spark = std::make_shared<Sprite>();
    spark->pixelSize = {8, 8};
    ParticleSystem& above = addEffect(world, "Above");
    above.sprite = spark;
    above.sortingOrder = 3;
    ParticleSystem& below = addEffect(world, "Below");
    below.sortingOrder = 1;
    ParticleSystem& onTop = addEffect(world, "On top");
    onTop.setSortingLayerName("Drag_Layer");
    onTop.sortingOrder = -5;
    for (ParticleSystem* effect : {&above, &below, &onTop}) {
        effect->rateOverTime = 60.0f;
        effect->play();
    }
    world.step();
    std::vector<const Sprite*> drawn;
    for (const DrawCommand& command : draw().commands)
        drawn.push_back(command.sprite);
    // The two effects without a picture show up as null at both ends, around the sprite and the
    // spark.
    EXPECT_EQ(drawn, (std::vector<const Sprite*>{nullptr, picture.get(), spark.get(), nullptr}));
    // A particle 0.2 units high covers 10 pixels at 50 pixels a unit, and the picture is 8 high,
    // so the scale is 1.25.
    EXPECT_FLOAT_EQ(list.commands[2].pictureScale, 0.2f * 50.0f / 8.0f)
        << "the sprite is rastered for the largest particle";
}

// Nearly all values here are unusual ones, so a field that was not read would stand out. Colours
// come in two forms: hex text without alpha, which is read as opaque, and a list of four numbers.
TEST(ParticleSceneFileTest, ASceneFileDeclaresAnEffect) {
    TestWorld world;
    world.openSceneText(R"({"objects": [
        {"name": "Sparks", "components": [{"type": "ParticleSystem", "duration": 2, "loop": false,
            "playOnAwake": true, "rateOverTime": 25, "startLifetime": 0.5, "startSpeed": 3, "spreadDegrees": 360,
            "gravity": -1, "startSize": 0.1, "endSize": 0, "startColor": "#ff0000", "endColor": [0, 0, 1, 0],
            "sprite": null, "sortingLayer": "Character_Layer", "sortingOrder": 7}]},
        {"name": "Plain", "components": [{"type": "ParticleSystem"}]}]})");
    const ParticleSystem& effect = *world.find("Sparks")->getComponent<ParticleSystem>();
    EXPECT_EQ(effect.duration, 2.0f);
    EXPECT_FALSE(effect.loop);
    EXPECT_EQ(effect.rateOverTime, 25.0f);
    EXPECT_EQ(effect.startLifetime, 0.5f);
    EXPECT_EQ(effect.startSpeed, 3.0f);
    EXPECT_EQ(effect.spreadDegrees, 360.0f);
    EXPECT_EQ(effect.gravity, -1.0f);
    EXPECT_EQ(effect.startSize, 0.1f);
    EXPECT_EQ(effect.endSize, 0.0f);
    EXPECT_EQ(effect.startColor, Color(1, 0, 0, 1));
    EXPECT_EQ(effect.endColor, Color(0, 0, 1, 0));
    EXPECT_EQ(effect.sortingLayerName(), "Character_Layer");
    EXPECT_EQ(effect.sortingOrder, 7);
    // No step has run since loading, so playOnAwake takes effect while the scene is being opened.
    EXPECT_TRUE(effect.isEmitting()) << "played on awake";
    EXPECT_FALSE(world.find("Plain")->getComponent<ParticleSystem>()->isEmitting());
}

TEST(ParticleSceneFileTest, BadValuesFailTheLoadNamingTheField) {
    struct Case {
        const char* field;
        // Raw JSON text that is pasted into the scene as it stands, which is why the colour name
        // brings its own quotes.
        const char* value;
        const char* problem;
    };
    const Case cases[] = {
        {"duration", "0", "above 0"},
        {"duration", "-1", "above 0"},
        {"startLifetime", "0", "above 0"},
        {"rateOverTime", "-1", "0 or more"},
        {"rateOverTime", "1e7", "out of range"},
        {"spreadDegrees", "400", "lies in 0..360"},
        {"spreadDegrees", "-5", "lies in 0..360"},
        {"startSize", "-0.1", "0 or more"},
        {"endSize", "-1", "0 or more"},
        {"startColor", "\"orange\"", "colour"},
        {"loop", "1", "true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        TestWorld world;
        try {
            world.openSceneText(std::string(R"({"objects": [{"name": "Sparks", "components": [
                {"type": "ParticleSystem", ")") +
                                c.field + "\": " + c.value + "}]}]}");
            // Reached only if no exception came, which is itself the failure. An exception of
            // another type is not caught here and fails the test as well.
            ADD_FAILURE() << "the file loaded";
        } catch (const ContentError& error) {
            // The message has to name the object, the field and the problem, so that someone
            // editing a scene can find the bad value.
            EXPECT_THAT(error.what(), HasSubstr("\"Sparks\""));
            EXPECT_THAT(error.what(), HasSubstr("\"" + std::string(c.field) + "\""));
            EXPECT_THAT(error.what(), HasSubstr(c.problem));
        }
        // Checked after the throw: the object must not stay in the scene although its name was
        // read before the bad component value.
        EXPECT_TRUE(world.scene().roots().empty()) << "nothing half-built stays behind";
    }
}

} // namespace
