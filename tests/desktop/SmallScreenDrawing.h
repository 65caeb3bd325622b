#pragma once
// A test world drawn through the engine's draw list by SDL's software renderer onto a 200 x 100
// canvas, on black, whose main camera sees one unit above and below the origin: world (x, y) is
// pixel (100 + 50 x, 50 + 50 y).

#include "DrawListRenderer.h"
#include "OffscreenFixture.h"
#include "PolylineScene.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop_testing {

class SmallScreenDrawing : public ::testing::Test {
protected:
    SmallScreenDrawing() {
        testing_support::useSmallScreen(world).backgroundColor = platform::Color::black();
    }

    void draw() {
        platform::buildDrawList(world.engine(), list);
        farmsdl::DrawListRenderer(screen.renderer(), screen.log).draw(list);
    }

    void expectColour(int x, int y, const std::string& hex, const char* what) {
        const Rgba pixel = screen.at(x, y);
        EXPECT_TRUE(near(pixel, hex))
            << what << " at (" << x << ", " << y << ") is " << describe(pixel) << ", not " << hex;
    }

    testing_support::TestWorld world;
    platform::DrawList list;
    Offscreen screen{200, 100};
};

} // namespace desktop_testing
