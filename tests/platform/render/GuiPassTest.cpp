// The immediate-mode pass: what components draw in onGui, and where the frame's draw list puts it.

#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace testing_support;

// The fixture gives the engine this screen size, and the expected rectangles and picture scale are
// worked out from the same numbers.
constexpr int guiWidth = 400, guiHeight = 300;

struct GuiRequest {
    Color color;
    int depth = 0;
    std::shared_ptr<const Sprite> sprite;
};

// Shorthand for a full-screen request; without a sprite the drawing is a flat colour.
GuiRequest cover(Color color, int depth, std::shared_ptr<const Sprite> sprite = nullptr) {
    return {color, depth, std::move(sprite)};
}

// Draws its requests over the whole screen in every onGui step while `drawing` is set.
class GuiPainter final : public Component {
public:
    std::vector<GuiRequest> requests;
    bool drawing = true;
    bool throwAfterFirst = false;
    int steps = 0;

protected:
    void onGui() override {
        // Counted before the `drawing` check, so a step that draws nothing still shows up in the
        // count.
        ++steps;
        if (!drawing)
            return;
        GuiPass& pass = engine().gui();
        const ScreenRect whole{{0, 0}, {float(engine().screen().width), float(engine().screen().height)}};
        for (const GuiRequest& request : requests) {
            // Colour and depth are state of the pass that drawTexture picks up, so they have to be
            // set before the call, anew for each request.
            pass.color = request.color;
            pass.depth = request.depth;
            pass.drawTexture(whole, request.sprite);
            // Throwing after the first drawTexture leaves one drawing already recorded and the
            // later requests never made.
            if (throwAfterFirst)
                throw std::runtime_error("the cover broke");
        }
    }
};

// Notes the colour and depth the pass has when its step begins, then draws with them.
class GuiInheritor final : public Component {
public:
    Color seenColor;
    // Starts at a value the pass should not have, so an expected depth of 0 proves that the step
    // ran.
    int seenDepth = 99;

protected:
    void onGui() override {
        seenColor = engine().gui().color;
        seenDepth = engine().gui().depth;
        engine().gui().drawTexture({{10, 10}, {20, 20}}, nullptr);
    }
};

// Text commands carry their colour themselves, while other kinds keep it in their vertices. The
// first vertex stands for the whole command, which suits drawings of one flat colour.
Color firstColourOf(const DrawList& list, const DrawCommand& command) {
    return command.kind == DrawKind::Text ? command.color : list.vertices[command.firstVertex].color;
}

class GuiPassTest : public testing::Test {
protected:
    GuiPassTest() { world.engine().screen() = {guiWidth, guiHeight}; }

    // Makes a new object on each call, so calling it twice gives two components whose onGui steps
    // run one after the other. The returned reference lets a test change the painter between
    // frames.
    GuiPainter& painter(std::vector<GuiRequest> requests) {
        auto& added = world.create("Painter").addComponent<GuiPainter>();
        added.requests = std::move(requests);
        return added;
    }

    // Builds a fresh list from what the last world.step() left behind. The onGui steps run in
    // world.step(), so a test has to step before calling this.
    DrawList drawn() {
        DrawList list;
        buildDrawList(world.engine(), list);
        return list;
    }

    TestWorld world;
};

TEST_F(GuiPassTest, DrawingsComeAfterWorldAndUiByDepthDescendingWithTheOverlayLast) {
    GameObject& camera = world.create("Main Camera");
    camera.transform().setLocalPosition({0, 0, -10});
    camera.addComponent<Camera>();
    auto& sprite = world.create("Apple").addComponent<SpriteRenderer>();
    sprite.sprite = world.assets().sprite({"art/items/apple.svg"});
    sprite.color = {0.1f, 0, 0, 1};
    GameObject& canvas = world.create("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = world.create("Panel", &canvas.transform());
    panel.addComponent<UiRect>();
    panel.addComponent<UiImage>().color = {0.2f, 0, 0, 1};
    // Equal depths keep the order they were asked in, across components too.
    painter({cover({0, 0.1f, 0, 1}, 5), cover({0, 0.2f, 0, 1}, -1000), cover({0, 0.3f, 0, 1}, 5)});
    painter({cover({0, 0.4f, 0, 1}, 0), cover({0, 0.5f, 0, 1}, 5)});
    world.step();

    DrawList list = drawn();
    // The overlay is not part of buildDrawList; it appends to the finished list, which is why it
    // ends up on top even of depth -1000.
    ServiceOverlay overlay;
    overlay.advance(0.0, guiWidth, guiHeight);
    overlay.showBanner(BannerPosition::Top, BannerSize::Smart, "Murrel banner");
    overlay.draw(list);

    std::vector<float> reds, greens;
    for (const DrawCommand& command : list.commands) {
        const Color color = firstColourOf(list, command);
        if (command.kind == DrawKind::Triangles && color.g == 0.0f && color.r > 0.0f && color.r < 0.5f)
            reds.push_back(color.r);
        if (command.kind == DrawKind::Triangles && color.r == 0.0f && color.g > 0.0f)
            greens.push_back(color.g);
    }
    EXPECT_EQ(reds, (std::vector<float>{0.1f, 0.2f})) << "the world, then the UI";
    EXPECT_EQ(greens, (std::vector<float>{0.1f, 0.3f, 0.5f, 0.4f, 0.2f}));
    // Two red commands, five from the pass and two from the overlay make nine. The check is fatal
    // because the subtraction below is unsigned and would wrap on a shorter list.
    ASSERT_GE(list.commands.size(), 9u);
    // Counted from the end: five pass commands and two overlay commands. Index firstGui + 4 is
    // therefore the last drawing of the pass. If the banner came to need another command, this 7
    // would have to change with it.
    const std::size_t firstGui = list.commands.size() - 7;
    EXPECT_EQ(firstColourOf(list, list.commands[firstGui - 1]).r, 0.2f) << "the UI right before the pass";
    EXPECT_EQ(firstColourOf(list, list.commands[firstGui + 4]).g, 0.2f)
        << "depth -1000 lies on top of the pass";
    EXPECT_EQ(list.commands.back().kind, DrawKind::Text);
    EXPECT_EQ(list.commands.back().text, "Murrel banner") << "the overlay goes over everything";
}

TEST_F(GuiPassTest, AFullScreenDrawingIsTwoTrianglesOverTheWholeScreenInItsColour) {
    const auto apple = world.assets().sprite({"art/items/apple.svg"});
    painter({cover({1, 1, 1, 0.5f}, 0, apple)});
    world.step();
    const DrawList list = drawn();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& cover = list.commands.front();
    EXPECT_EQ(cover.sprite, apple.get());
    // The scale is the drawn height over the sprite's own pixel height, here 300 divided by
    // pixelSize.y.
    EXPECT_FLOAT_EQ(cover.pictureScale, float(guiHeight) / apple->pixelSize.y);
    ASSERT_EQ(cover.vertexCount, 6u);
    // Both corners start far beyond the opposite end, so the first vertex replaces them and the
    // loop ends with the bounding box.
    Vec2 low(1e9f), high(-1e9f);
    for (std::uint32_t v = 0; v < 6; ++v) {
        const DrawVertex& vertex = list.vertices[cover.firstVertex + v];
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
        EXPECT_EQ(vertex.color.a, 0.5f);
    }
    EXPECT_EQ(low, Vec2(0, 0));
    EXPECT_EQ(high, Vec2(guiWidth, guiHeight));
}

TEST_F(GuiPassTest, TheDrawingsAreAskedForAnewEachFrame) {
    GuiPainter& black = painter({cover(Color::black(), 0)});
    world.step();
    EXPECT_EQ(drawn().commands.size(), 1u);
    // The component stays enabled and gets its step but asks for nothing, so an empty list shows
    // that the pass was cleared between frames.
    black.drawing = false;
    world.step();
    EXPECT_TRUE(drawn().commands.empty()) << "last frame's drawing is gone";
    EXPECT_EQ(black.steps, 2);

    black.drawing = true;
    // Unlike `drawing`, this takes away the step itself, so the count stays at 2.
    black.setEnabled(false);
    world.step();
    EXPECT_TRUE(drawn().commands.empty()) << "a switched-off component has no onGui step";
    EXPECT_EQ(black.steps, 2);
}

TEST_F(GuiPassTest, EachComponentStartsWithWhiteAtDepthZero) {
    // Created first, so it leaves half-clear red and depth -1000 on the pass just before the next
    // component's step.
    painter({cover({1, 0, 0, 0.5f}, -1000)});
    auto& next = world.create("Next").addComponent<GuiInheritor>();
    world.step();
    EXPECT_EQ(next.seenDepth, 0);
    EXPECT_EQ(next.seenColor.r, 1.0f);
    EXPECT_EQ(next.seenColor.g, 1.0f);
    EXPECT_EQ(next.seenColor.a, 1.0f);
    ASSERT_EQ(world.engine().gui().drawings().size(), 2u);
    // drawings() keeps the order of asking: the -1000 drawing sits at index 0 although the depth-0
    // one is drawn before it. Sorting by depth shows up only in the draw list.
    EXPECT_EQ(world.engine().gui().drawings()[1].depth, 0);
}

TEST_F(GuiPassTest, DrawingsThatShowNothingAreLeftOut) {
    struct Case {
        const char* what;
        Color color;
        ScreenRect rect;
    };
    const Case cases[] = {
        {"fully clear", {0, 0, 0, 0}, {{0, 0}, {guiWidth, guiHeight}}},
        {"below clear", {1, 1, 1, -0.5f}, {{0, 0}, {guiWidth, guiHeight}}},
        {"no width", Color::black(), {{10, 0}, {10, guiHeight}}},
        {"no height", Color::black(), {{0, 20}, {guiWidth, 20}}},
    };
    for (const Case& test : cases) {
        // The pass is used on its own, without a world or a frame, so what drawTexture filters out
        // is seen directly.
        GuiPass pass;
        pass.color = test.color;
        pass.drawTexture(test.rect, nullptr);
        EXPECT_TRUE(pass.drawings().empty()) << test.what;
    }
    // The other side of the limit: a small positive alpha and a one-pixel rectangle must still be
    // kept.
    GuiPass pass;
    pass.color = {0, 0, 0, 0.01f};
    pass.drawTexture({{0, 0}, {1, 1}}, nullptr);
    EXPECT_EQ(pass.drawings().size(), 1u) << "barely visible still draws";
}

TEST_F(GuiPassTest, AComponentThatThrowsIsReportedAndTheFrameGoesOn) {
    GuiPainter& broken = painter({cover({0, 0, 1, 1}, 3), cover({0, 1, 0, 1}, 3)});
    broken.throwAfterFirst = true;
    painter({cover({1, 0, 0, 1}, 1)});
    GameObject& doomed = world.create("Doomed");
    // The destroy is merely queued here, so taking a reference to the object afterwards is still
    // valid. The step carries it out after the onGui steps, which makes the cleared reference a
    // sign that the frame ran past the throw.
    world.engine().destroy(doomed);
    const Ref<GameObject> watch = &doomed;
    world.step();

    const auto& drawings = world.engine().gui().drawings();
    // One drawing from the broken component, blue and made before its throw, plus the red one from
    // the second painter. The broken one's green request is never reached.
    ASSERT_EQ(drawings.size(), 2u) << "what came before the throw stays, and the next component draws";
    EXPECT_EQ(drawings[0].color.b, 1.0f);
    EXPECT_EQ(drawings[1].color.r, 1.0f);
    EXPECT_FALSE(watch) << "the frame went on to its destroys";
    // Counted before the second step, in which the component throws again.
    const auto errors =
        std::count_if(world.log().lines.begin(), world.log().lines.end(), [](const LogLine& line) {
            return line.level == LogLevel::Error && line.text.find("onGui") != std::string::npos &&
                   line.text.find("the cover broke") != std::string::npos;
        });
    EXPECT_EQ(errors, 1);
    world.step();
    EXPECT_EQ(broken.steps, 2) << "it keeps its step in later frames";
}

} // namespace
