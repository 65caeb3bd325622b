/*
 * Checks the overlay that lies over the game: what it adds to the draw list and which pointer
 * events it keeps from the game. The fixture makes it the input's capture, so presses are offered
 * to it first and world.step() then shows what is left for the game. Closing a panel has two
 * stages: lifting on the close button takes the panel away, and the overlay's next advance() calls
 * onClose.
 */
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/input/Input.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

constexpr int overlayWidth = 800, overlayHeight = 600;

// Sets only the title. The tests close such a panel without letting time pass, so they rely on the
// default delay letting the button work at once.
ServiceOverlay::Panel interstitial() {
    ServiceOverlay::Panel panel;
    panel.title = "Murrel interstitial";
    return panel;
}

Vec2 middleOf(const ScreenRect& box) {
    return 0.5f * (box.min + box.max);
}

class ServiceOverlayTest : public testing::Test {
protected:
    ServiceOverlayTest() {
        useRecordingServices();
        world.engine().screen() = {overlayWidth, overlayHeight};
        world.input().setCapture(&overlay);
        // Passes no time, but gives the overlay its screen size before anything is drawn or
        // pressed.
        overlay.advance(0.0, overlayWidth, overlayHeight);
    }
    ~ServiceOverlayTest() override {
        // The overlay is declared after the world and so destroyed before it. Clearing the capture
        // keeps the input from pointing at an overlay that is gone.
        world.input().setCapture(nullptr);
        useRecordingServices();
    }

    // The overlay draws into the list after the scene, so its commands lie on top. The scene here
    // is empty, which leaves the overlay's commands alone in the list.
    DrawList drawn() {
        DrawList list;
        buildDrawList(world.engine(), list);
        overlay.draw(list);
        return list;
    }

    TestWorld world;
    ServiceOverlay overlay;
};

TEST_F(ServiceOverlayTest, TheBannerIsAStripAcrossTheTopWithItsLabelDrawnLast) {
    overlay.showBanner(BannerPosition::Top, BannerSize::Smart, "Murrel banner");
    const DrawList list = drawn();
    // Needed before the subtraction below: the size is unsigned and would wrap for a shorter list.
    ASSERT_GE(list.commands.size(), 2u);
    const DrawCommand& strip = list.commands[list.commands.size() - 2];
    const DrawCommand& label = list.commands.back();
    EXPECT_EQ(strip.kind, DrawKind::Triangles);
    EXPECT_EQ(strip.sprite, nullptr);
    ASSERT_EQ(strip.vertexCount, 6u);
    // Each bound starts at the opposite edge, so the vertices can only pull it towards the true
    // box. Y grows upwards: the strip must touch 600 and stay above 480, a fifth of the height at
    // most.
    float low = float(overlayHeight), high = 0, left = float(overlayWidth), right = 0;
    for (std::uint32_t v = strip.firstVertex; v < strip.firstVertex + strip.vertexCount; ++v) {
        low = std::min(low, list.vertices[v].position.y);
        high = std::max(high, list.vertices[v].position.y);
        left = std::min(left, list.vertices[v].position.x);
        right = std::max(right, list.vertices[v].position.x);
    }
    EXPECT_EQ(high, float(overlayHeight));
    EXPECT_GT(low, 0.8f * float(overlayHeight));
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, float(overlayWidth));
    EXPECT_EQ(label.kind, DrawKind::Text);
    EXPECT_EQ(label.text, "Murrel banner");

    overlay.hideBanner();
    EXPECT_TRUE(drawn().commands.empty()) << "an empty scene draws nothing of its own";
}

TEST_F(ServiceOverlayTest, APanelCoversTheScreenOverTheBannerAndShowsItsCloseButtonWhenDue) {
    overlay.showBanner(BannerPosition::Top, BannerSize::Smart, "Murrel banner");
    ServiceOverlay::Panel video = interstitial();
    video.kind = ServiceOverlay::PanelKind::Video;
    video.title = "Kesto video";
    video.closeAfterSeconds = 5.0;
    video.lengthSeconds = 10.0;
    ASSERT_TRUE(overlay.showPanel(std::move(video)));
    EXPECT_FALSE(overlay.showPanel(interstitial())) << "one panel at a time";

    auto texts = [&] {
        std::vector<std::string> found;
        for (const DrawCommand& command : drawn().commands)
            if (command.kind == DrawKind::Text)
                found.push_back(command.text);
        return found;
    };
    // 5.0 - 1.5 leaves 3.5 seconds, which the label rounds up to 4. The next step brings the time
    // to exactly 5.0, and reaching the delay is enough for the X.
    overlay.advance(1.5, overlayWidth, overlayHeight);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Murrel banner", "Kesto video", "Close in 4"}));
    overlay.advance(3.5, overlayWidth, overlayHeight);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Murrel banner", "Kesto video", "X"}));
    // The backdrop after the banner covers the whole screen.
    const DrawList list = drawn();
    // Commands 0 and 1 are the banner's strip and label. The first and third vertices are opposite
    // corners of the backdrop.
    const DrawCommand& backdrop = list.commands[2];
    EXPECT_EQ(list.vertices[backdrop.firstVertex].position, Vec2(0.0f));
    EXPECT_EQ(list.vertices[backdrop.firstVertex + 2].position, Vec2(overlayWidth, overlayHeight));
}

// The game's state must not see a press that closed a panel, nor any other press on it; a finger
// that was down before the panel came is still the game's to lift.
TEST_F(ServiceOverlayTest, WhileAPanelShowsThePointerGoesToItAndNotToTheGame) {
    bool closed = false;
    ServiceOverlay::Panel panel = interstitial();
    panel.onClose = [&](double) { closed = true; };
    // Stepped once before the panel comes, so the game already knows this finger and has to be
    // told when it lifts.
    world.input().touchDown(1, {100, 100});
    world.step();
    ASSERT_EQ(world.input().touchCount(), 1);
    ASSERT_TRUE(overlay.showPanel(std::move(panel)));

    const Vec2 close =
        middleOf(ServiceOverlay::layout(overlayWidth, overlayHeight, BannerPosition::Top).close);
    // A finger and the mouse both press the button, and the game may see neither.
    world.input().touchDown(0, close);
    world.input().mouseDown(close);
    world.step();
    EXPECT_EQ(world.input().touchCount(), 1) << "only the finger from before";
    EXPECT_FALSE(world.input().mouseButtonDown());
    // Whichever of these lifts closes the panel, both stay hidden: a pointer whose press the
    // overlay took remains the overlay's until it is lifted, even with the panel gone.
    world.input().touchUp(0, close);
    world.input().mouseUp(close);
    world.input().touchUp(1, {120, 100});
    world.step();
    EXPECT_FALSE(world.input().mouseButtonUp());
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().touch(0).fingerId, 1);
    EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(overlay.panelShown());
    EXPECT_FALSE(closed) << "the answer waits for the overlay's frame";
    overlay.advance(0.016, overlayWidth, overlayHeight);
    EXPECT_TRUE(closed);

    // The finger that was hidden before is free again after its lift. Finger 1 has ended, so the
    // one touch counted is this new press.
    world.input().touchDown(0, close);
    world.step();
    EXPECT_EQ(world.input().touchCount(), 1) << "with the panel gone, presses are the game's again";
}

TEST_F(ServiceOverlayTest, APressThatSlidesOffTheCloseButtonOrIsCancelledClosesNothing) {
    ASSERT_TRUE(overlay.showPanel(interstitial()));
    const Vec2 close =
        middleOf(ServiceOverlay::layout(overlayWidth, overlayHeight, BannerPosition::Top).close);
    // Three gestures with one finger, each ended before the next begins: lifted off the button,
    // cancelled on it, and pressed elsewhere but lifted on it. Press and lift must both be on the
    // button to close the panel.
    world.input().touchDown(0, close);
    world.input().touchUp(0, {10, 10});
    world.input().touchDown(0, close);
    world.input().touchCancel(0);
    world.input().touchDown(0, {10, 10});
    world.input().touchUp(0, close);
    EXPECT_TRUE(overlay.panelShown());
}

} // namespace
