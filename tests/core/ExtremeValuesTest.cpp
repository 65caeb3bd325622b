// No input a finger or a script can give, and no tunable the run-time maths can meet, leaves an
// item or the camera at an infinite or not-a-number place or scale.

#include "DragStage.h"

#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace drag_stage;

// Feeds extreme pointer positions and tunables through a whole carry, a drop and a camera pan, and
// checks after the steps that nothing became infinite or not-a-number. Each case loads a fresh
// stage, sets the mover's tunables, then drives the toy and the camera along the same path of
// screen points. The path mixes the extreme point with ordinary ones, so a bad value that stays
// behind after the finger returns is caught too.
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

// A not-a-number fails isfinite just as an infinity does, whereas comparing against a limit would
// need both handled.
void expectFinite(Vec3 v, const std::string& what) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        << what << ": " << ::testing::PrintToString(v);
}

struct ExtremeCase {
    const char* name;
    Vec2 pointer; // screen pixels the finger is dragged to first
    // The depth scale depends on the height relative to this limit, so zero and values next to it
    // are the hard cases, above all at height 0.
    float BottomYLimit = -2.0f;
    // Both ends can be finite while their difference is not: 3e38 - (-3e38) exceeds the largest
    // float, about 3.4e38.
    float minScaling = 0.4f;
    float maxScaling = 1.0f;
};

TEST(ExtremeValuesTest, EveryPositionScaleAndCameraStaysFinite) {
    const ExtremeCase cases[] = {
        {.name = "a scripted x of 1e300, which a float holds as infinity", .pointer = {infinity, 540}},
        {.name = "x = -3e38", .pointer = {-3e38f, 540}},
        {.name = "the largest float both ways", .pointer = {largest, -largest}},
        {.name = "infinity both ways", .pointer = {infinity, -infinity}},
        {.name = "minus infinity across", .pointer = {-infinity, 300}},
        {.name = "BottomYLimit 0", .pointer = {960, 540}, .BottomYLimit = 0.0f},
        {.name = "BottomYLimit 1e-30", .pointer = {960, 200}, .BottomYLimit = 1e-30f},
        {.name = "BottomYLimit -1e-30", .pointer = {960, 200}, .BottomYLimit = -1e-30f},
        {.name = "scaling from -3e38 to 3e38",
         .pointer = {960, 300},
         .BottomYLimit = -2.0f,
         .minScaling = -3e38f,
         .maxScaling = 3e38f},
        {.name = "scaling from the largest float down to its negative",
         .pointer = {960, 300},
         .BottomYLimit = -2.0f,
         .minScaling = largest,
         .maxScaling = -largest},
        {.name = "huge scaling and a far finger",
         .pointer = {infinity, -infinity},
         .BottomYLimit = 1e-30f,
         .minScaling = 3e38f,
         .maxScaling = 3e38f},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DragStage stage{{}, Json::array({itemObject("Toy", {-2, 1}, 10)})};
        auto& mover = stage.get<farm::ItemMover>("Item Mover");
        mover.BottomYLimit = c.BottomYLimit;
        mover.minScaling = c.minScaling;
        mover.maxScaling = c.maxScaling;
        Transform& toy = stage.transform("Toy");
        Transform& camera = stage.transform("Main Camera");
        // The finger's own spot, then the middle of the screen (height 0), below and above it.
        const std::vector<Vec2> path = {c.pointer, {960, 540}, {960, 100}, {960, 1000}, c.pointer};

        stage.press({-2, 1});
        // The carry must really have begun; otherwise the toy would stay at rest and its checks
        // would pass without testing anything.
        ASSERT_TRUE(farm::ItemMover::selectedItem);
        for (Vec2 pixels : path) {
            // Pixels go straight to the input, since the extreme values are meant as screen
            // positions, not as world places.
            stage.world.input().touchMove(0, pixels);
            stage.world.step();
            expectFinite(toy.worldPosition(), "carried item's position");
            expectFinite(toy.localScale(), "carried item's scale");
        }
        stage.world.input().touchUp(0, c.pointer);
        // The drop runs a few frames after the lift, so the toy is checked once those have passed.
        stage.world.step(4);
        expectFinite(toy.worldPosition(), "dropped item's position");
        expectFinite(toy.localScale(), "dropped item's scale");

        mover.ChangeMyScaleAccordingToWorld(toy);
        expectFinite(toy.localScale(), "depth scale of the item at rest");

        // A new touch away from the carried path starts the pan, and the same points now drive the
        // camera.
        stage.world.input().touchDown(0, {1800, 100});
        stage.world.step();
        for (Vec2 pixels : path) {
            stage.world.input().touchMove(0, pixels);
            stage.world.step();
            expectFinite(camera.worldPosition(), "panned camera");
        }
        stage.world.input().touchUp(0, c.pointer);
        stage.world.step();
        expectFinite(camera.worldPosition(), "camera after the pan");
    }
}

} // namespace
