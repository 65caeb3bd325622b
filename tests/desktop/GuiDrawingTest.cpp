// The immediate-mode pass drawn by SDL's software renderer: covers that blend over the frame,
// stretched over the whole canvas whatever its shape.

#include "DrawListRenderer.h"
#include "OffscreenFixture.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace desktop_testing;
using namespace testing_support;

// A cover over the whole screen in one colour at one depth, every frame.
class ScreenCover final : public Component {
public:
    Color color = Color::black();
    int depth = 0;
    // Left null unless a test sets it. The tests that leave it null expect the plain pass colour
    // over the whole rectangle.
    std::shared_ptr<const Sprite> picture;

protected:
    void onGui() override {
        GuiPass& pass = engine().gui();
        // Colour and depth are state of the pass, not arguments of drawTexture, so both are set
        // before the call.
        pass.color = color;
        pass.depth = depth;
        const Screen& screen = engine().screen();
        pass.drawTexture({{0, 0}, {float(screen.width), float(screen.height)}}, picture);
    }
};

// A world on white at the canvas's size, drawn once its frame has run.
class CoveredFrame {
public:
    // Canvas and engine screen get the same size, because the cover takes its rectangle from the
    // engine's screen while the colours are read from the canvas.
    CoveredFrame(int width, int height) : screen(width, height) {
        world.engine().screen() = {width, height};
        GameObject& camera = world.create("Main Camera");
        camera.transform().setLocalPosition({0, 0, -10});
        camera.addComponent<Camera>().backgroundColor = Color::white();
    }

    ScreenCover& cover(Color color, int depth) {
        auto& added = world.create("Cover").addComponent<ScreenCover>();
        added.color = color;
        added.depth = depth;
        return added;
    }

    // The world steps first, so that the cover's onGui has run before the draw list is built from
    // the engine.
    void draw() {
        world.step();
        DrawList list;
        buildDrawList(world.engine(), list);
        farmsdl::DrawListRenderer(screen.renderer(), screen.log).draw(list);
    }

    void expectColour(int x, int y, const std::string& hex, const std::string& what) {
        // A tolerance of 6 instead of the default 24 leaves room for rounding a half blend, but
        // not for a wrong one.
        desktop_testing::expectColour(screen, x, y, hex, what, 6);
    }

    TestWorld world;
    Offscreen screen;
};

TEST(GuiDrawingTest, HalfClearBlackOverWhiteReadsMidGreyOverTheWholeScreenAtEveryShape) {
    struct Shape {
        const char* what;
        int width, height;
    };
    for (const Shape& shape : {Shape{"4:3", 800, 600}, Shape{"16:9", 960, 540}, Shape{"20:9", 1000, 450}}) {
        CoveredFrame frame(shape.width, shape.height);
        // Half of white's 255 is 127.5, which is #808080 within the tolerance.
        frame.cover({0, 0, 0, 0.5f}, 0);
        frame.draw();
        // The last pixel is one less than the size: 800 x 600 gives 799 and 599. The four corners
        // catch a cover that falls short on either axis.
        const int right = shape.width - 1, top = shape.height - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, top}, {right, top}, {right / 2, top / 2}})
            frame.expectColour(x, y, "#808080", shape.what);
    }
}

TEST(GuiDrawingTest, TheLowestDepthIsDrawnOnTopOfTheUi) {
    CoveredFrame frame(200, 100);
    GameObject& canvas = frame.world.create("Canvas");
    canvas.addComponent<Canvas>().referenceResolution = {200, 100};
    GameObject& panel = frame.world.create("Panel", &canvas.transform());
    auto& rect = panel.addComponent<UiRect>();
    rect.anchor = {0, 0};
    rect.pivot = {0, 0};
    rect.position = {0, 0};
    // The panel fills only the left half of the 200 pixels, so x = 50 lies on it and x = 150 on
    // the bare background.
    rect.size = {100, 100};
    panel.addComponent<UiImage>().color = Color::fromHex("#0000ff").value();
    // Made first but at a higher depth: drawn under the red one.
    frame.cover({0, 1, 0, 1}, 10);
    // Half red over opaque green gives (127.5, 127.5, 0), which is #808000. In the opposite order
    // the green would hide the red and read #00ff00.
    frame.cover({1, 0, 0, 0.5f}, -1000);
    frame.draw();
    frame.expectColour(50, 50, "#808000", "half red over green, over the blue panel");
    frame.expectColour(150, 50, "#808000", "half red over green, over the background");
}

TEST(GuiDrawingTest, APictureIsStretchedOverTheScreenAndTintedByThePassColour) {
    CoveredFrame frame(300, 200);
    // Left half green, right half blue.
    const auto file = frame.world.folder().write(
        "halves.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
                      "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#00ff00\"/>"
                      "<rect x=\"2\" y=\"0\" width=\"2\" height=\"2\" fill=\"#0000ff\"/></svg>");
    // A 4 x 2 picture on 300 x 200 is scaled by 75 across and 100 up. Had it kept its shape it
    // would be 150 high, and the probes at y = 2 and y = 197 would find white.
    const auto halves = std::make_shared<Sprite>(spriteOf(file, {4, 2}));
    frame.cover({1, 1, 1, 0.5f}, 0).picture = halves;
    frame.draw();
    frame.expectColour(2, 2, "#80ff80", "half green over white at the far left");
    frame.expectColour(297, 197, "#8080ff", "half blue over white at the far right");
}

} // namespace
