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

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

void expectFinite(Vec3 v, const std::string& what) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        << what << ": " << ::testing::PrintToString(v);
}

struct ExtremeCase {
    const char* name;
    Vec2 pointer; // screen pixels the finger is dragged to first
    float BottomYLimit = -2.0f;
    float minScaling = 0.4f;
    float maxScaling = 1.0f;
};

TEST(ExtremeValuesTest, EveryPositionScaleAndCameraStaysFinite) {
    const ExtremeCase cases[] = {
        {"a scripted x of 1e300, which a float holds as infinity", {infinity, 540}},
        {"x = -3e38", {-3e38f, 540}},
        {"the largest float both ways", {largest, -largest}},
        {"infinity both ways", {infinity, -infinity}},
        {"minus infinity across", {-infinity, 300}},
        {"BottomYLimit 0", {960, 540}, 0.0f},
        {"BottomYLimit 1e-30", {960, 200}, 1e-30f},
        {"BottomYLimit -1e-30", {960, 200}, -1e-30f},
        {"scaling from -3e38 to 3e38", {960, 300}, -2.0f, -3e38f, 3e38f},
        {"scaling from the largest float down to its negative", {960, 300}, -2.0f, largest, -largest},
        {"huge scaling and a far finger", {infinity, -infinity}, 1e-30f, 3e38f, 3e38f},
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
        ASSERT_TRUE(farm::ItemMover::selectedItem);
        for (Vec2 pixels : path) {
            stage.world.input().touchMove(0, pixels);
            stage.world.step();
            expectFinite(toy.worldPosition(), "carried item's position");
            expectFinite(toy.localScale(), "carried item's scale");
        }
        stage.world.input().touchUp(0, c.pointer);
        stage.world.step(4);
        expectFinite(toy.worldPosition(), "dropped item's position");
        expectFinite(toy.localScale(), "dropped item's scale");

        mover.ChangeMyScaleAccordingToWorld(toy);
        expectFinite(toy.localScale(), "depth scale of the item at rest");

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
