// A polyline built into the engine's draw list and drawn by SDL's software renderer: the pixels
// along it have the line's colour, those beside it the background.

#include "SmallScreenDrawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace desktop_testing;
using namespace platform;
using namespace testing_support;

class PolylineDrawingTest : public SmallScreenDrawing {
protected:
    PolylineRenderer& addLine(const std::vector<Vec3>& positions, float width) {
        return addPolyline(world, positions, width, width);
    }
};

TEST_F(PolylineDrawingTest, PixelsAlongTheLineHaveItsGradientsColour) {
    PolylineRenderer& line = addLine({{-1.6f, 0, 0}, {1.6f, 0, 0}}, 0.2f);
    line.colorGradient.setKeys({{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {{0, 1}});
    draw();
    expectColour(25, 50, "#f80008", "near the red start");
    expectColour(100, 53, "#800080", "half way, half red and half blue");
    expectColour(175, 47, "#0800f8", "near the blue end");
    expectColour(100, 58, "#000000", "above the line");
    expectColour(100, 42, "#000000", "below the line");
    expectColour(15, 50, "#000000", "before the start");
    EXPECT_TRUE(screen.lines.lines.empty());
}

TEST_F(PolylineDrawingTest, ABentLineIsDrawnWholeThroughItsCorners) {
    PolylineRenderer& line =
        addLine({{-1.5f, -0.6f, 0}, {0, 0.6f, 0}, {1.5f, -0.6f, 0}, {1.5f, -0.9f, 0}}, 0.16f);
    line.colorGradient.setKeys({{0, {0, 1, 0, 1}}}, {{0, 1}});
    draw();
    // Along each segment and at each corner, on the centre line.
    const std::vector<Vec2> along = {{-1.5f, -0.6f}, {-0.75f, 0},   {0, 0.6f},
                                     {0.75f, 0},     {1.5f, -0.6f}, {1.5f, -0.8f}};
    for (const Vec2 point : along)
        expectColour(int(100 + 50 * point.x), int(50 + 50 * point.y), "#00ff00", "on the line");
    expectColour(100, 30, "#000000", "under the peak");
    expectColour(100, 95, "#000000", "over the peak");
}

} // namespace
