// The engine's own UI between the finger and the scene: a press on a real button is the
// button's, not the touch dispatcher's, whether or not the button can be pressed.

#include "TestWorld.h"

#include "core/MainScript.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using farm::MainScript;

// Counts what the scene hears from the dispatcher and what the button says.
class Heard final : public Component {
public:
    // Neither counter is ever reset, so a test that taps several times must expect running totals.
    int downs = 0;
    int clicks = 0;

    void onDown(Vec3) { ++downs; }
    void onClicked() { ++clicks; }

protected:
    // OnMouseDown is static and outlives any one world, so the listener added here has to be
    // removed with the same object and method in onDisable.
    void onEnable() override { MainScript::OnMouseDown.add(this, &Heard::onDown); }
    void onDisable() override { MainScript::OnMouseDown.remove(this, &Heard::onDown); }
};

// A dispatcher over a background, and a canvas with a 400 x 200 button whose bottom left corner
// is at (100, 100) of the 1920 x 1080 screen.
class ButtonWorld {
public:
    // Builds the scene, the button and the listener, then runs one frame so that the first touch
    // meets a world already under way. Passing null to setUi leaves the engine's own UI to answer
    // ui().
    explicit ButtonWorld(bool interactable) {
        world.engine().setUi(nullptr);
        world.openSceneText(R"({"objects": [
            {"id": "bg", "name": "Background",
             "components": [{"type": "SpriteRenderer", "sprite": "art/example/farm-panorama.svg"}]},
            {"name": "Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#bg"}]}]})");
        GameObject& canvas = world.create("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& panel = world.create("Button", &canvas.transform());
        auto& rect = panel.addComponent<UiRect>();
        // With anchor and pivot both at zero, position runs from the canvas's bottom left corner
        // to the button's, so the button covers x 100 to 500 and y 100 to 300.
        rect.anchor = {0.0f, 0.0f};
        rect.pivot = {0.0f, 0.0f};
        rect.position = {100.0f, 100.0f};
        rect.size = {400.0f, 200.0f};
        panel.addComponent<UiImage>();
        button = &panel.addComponent<UiButton>();
        button->interactable = interactable;
        // The listener sits on an object of its own, so it goes on counting presses when a test
        // switches the button off.
        heard = &world.create("Listener").addComponent<Heard>();
        button->onClick.add(heard, &Heard::onClicked);
        world.step();
    }

    // Press, move and release each get a frame of their own, so the UI sees them as separate
    // events; for a plain tap the move goes nowhere. Counts are read after the two frames that
    // follow the release.
    void tap(Vec2 down, Vec2 up) {
        world.input().touchDown(0, down);
        world.step();
        world.input().touchMove(0, up);
        world.step();
        world.input().touchUp(0, up);
        world.step(2);
    }

    TestWorld world;
    // Both point at components that belong to the world and are good only while their objects
    // exist.
    UiButton* button = nullptr;
    Heard* heard = nullptr;
};

// Where the press starts decides whether the scene hears it; a click needs the press and the
// release both on the button. A press at (300, 200) lifted at (900, 700) therefore gives neither.
TEST(UiTouchTest, AButtonTakesThePressesOnItAndLeavesTheRestToTheScene) {
    struct Case {
        const char* what;
        bool interactable;
        Vec2 down, up;
        int downs, clicks;
    };
    // The edges belong to the button: (100, 100) and (500, 300) still click, while x = 99 or y =
    // 301, one pixel further out, goes to the scene.
    const Case cases[] = {
        {.what = "a tap in the button's middle",
         .interactable = true,
         .down = {300, 200},
         .up = {300, 200},
         .downs = 0,
         .clicks = 1},
        {.what = "a tap on its bottom left corner",
         .interactable = true,
         .down = {100, 100},
         .up = {100, 100},
         .downs = 0,
         .clicks = 1},
        {.what = "a tap on its top right corner",
         .interactable = true,
         .down = {500, 300},
         .up = {500, 300},
         .downs = 0,
         .clicks = 1},
        {.what = "a tap just left of it",
         .interactable = true,
         .down = {99, 200},
         .up = {99, 200},
         .downs = 1,
         .clicks = 0},
        {.what = "a tap just above it",
         .interactable = true,
         .down = {300, 301},
         .up = {300, 301},
         .downs = 1,
         .clicks = 0},
        {.what = "a tap far from it",
         .interactable = true,
         .down = {1500, 800},
         .up = {1500, 800},
         .downs = 1,
         .clicks = 0},
        {.what = "a press on it lifted outside",
         .interactable = true,
         .down = {300, 200},
         .up = {900, 700},
         .downs = 0,
         .clicks = 0},
        {.what = "a press outside lifted on it",
         .interactable = true,
         .down = {900, 700},
         .up = {300, 200},
         .downs = 1,
         .clicks = 0},
        {.what = "a tap on a button that cannot be pressed",
         .interactable = false,
         .down = {300, 200},
         .up = {300, 200},
         .downs = 0,
         .clicks = 0},
        {.what = "a tap beside a button that cannot be pressed",
         .interactable = false,
         .down = {1500, 800},
         .up = {1500, 800},
         .downs = 1,
         .clicks = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case starts both counts at zero.
        ButtonWorld w(c.interactable);
        // Holds for the disabled button too: it is still found under the finger, which is why it
        // swallows the press without clicking.
        EXPECT_TRUE(w.world.engine().ui().widgetUnder({300, 200}));
        w.tap(c.down, c.up);
        EXPECT_EQ(w.heard->downs, c.downs) << "presses the scene heard";
        EXPECT_EQ(w.heard->clicks, c.clicks) << "clicks";
    }
}

// A tap does not leave the button selected, so the next touch on the scene is heard.
TEST(UiTouchTest, AfterAClickTheNextTouchOnTheSceneIsHeard) {
    ButtonWorld w(true);
    w.tap({300, 200}, {300, 200});
    ASSERT_EQ(w.heard->clicks, 1);
    EXPECT_FALSE(w.world.engine().ui().hasSelection());
    w.tap({1500, 800}, {1500, 800});
    // This one press is the second tap's, since the first began on the button and was kept from
    // the scene.
    EXPECT_EQ(w.heard->downs, 1);
    EXPECT_EQ(w.heard->clicks, 1);
}

TEST(UiTouchTest, AButtonSwitchedOffNoLongerGuards) {
    ButtonWorld w(true);
    w.button->gameObject().setActive(false);
    // Checked before any further frame runs, so switching the object off has to take effect on the
    // hit test at once.
    EXPECT_FALSE(w.world.engine().ui().widgetUnder({300, 200}));
    w.tap({300, 200}, {300, 200});
    EXPECT_EQ(w.heard->downs, 1);
    EXPECT_EQ(w.heard->clicks, 0);
}

} // namespace

// A popup over the button: from shown to hidden only the buttons of the popup last shown click,
// and no press anywhere reaches the scene; one destroyed with its scene holds nothing up.
TEST(UiTouchTest, WhileAPopupIsUpOnlyItsOwnButtonsTakePresses) {
    ButtonWorld w(true);
    GameObject& canvas = *w.world.find("Canvas");
    // Makes a popup with a close button and a listener, without showing it. The listener is
    // created outside the popup, so it survives when the popup is destroyed, and its click count
    // can be read throughout.
    const auto popupWithButton = [&](const std::string& name, Vec2 at) -> std::pair<GameObject*, Heard*> {
        GameObject& popup = w.world.create(name, &canvas.transform());
        auto& rect = popup.addComponent<UiRect>();
        rect.anchor = rect.pivot = {0.0f, 0.0f};
        rect.position = at;
        rect.size = {300.0f, 200.0f};
        popup.addComponent<UiImage>();
        GameObject& close = w.world.create(name + " Close", &popup.transform());
        auto& closeRect = close.addComponent<UiRect>();
        closeRect.size = {100.0f, 100.0f};
        close.addComponent<UiImage>();
        auto& heard = w.world.create(name + " Listener").addComponent<Heard>();
        close.addComponent<UiButton>().onClick.add(&heard, &Heard::onClicked);
        return {&popup, &heard};
    };
    const auto [question, questionHeard] = popupWithButton("Question", {1000.0f, 500.0f});
    const auto [notice, noticeHeard] = popupWithButton("Notice", {1000.0f, 100.0f});
    w.world.step();
    UiSystem& ui = w.world.engine().uiSystem();
    // The first two points are the popups' middles, where the close buttons lie: Question spans
    // 1000 to 1300 by 500 to 700, so its middle is (1150, 600). The point behind is on the first
    // button, and the last is clear of every widget.
    const Vec2 onQuestion{1150, 600}, onNotice{1150, 200}, behind{300, 200}, scene{1500, 1000};

    ui.showPopup(*question);
    EXPECT_TRUE(ui.popupUp());
    EXPECT_TRUE(ui.widgetUnder(scene)) << "all of the screen is the popup's";
    // Notice is already in the scene with a working button, but it has not been shown as a popup,
    // so its button must stay as dead as the one behind.
    for (const Vec2 at : {behind, scene, onNotice})
        w.tap(at, at);
    EXPECT_EQ(w.heard->clicks, 0) << "the button behind the popup";
    EXPECT_EQ(noticeHeard->clicks, 0) << "a button of a popup not on top";
    EXPECT_EQ(w.heard->downs, 0) << "the scene";
    w.tap(onQuestion, onQuestion);
    EXPECT_EQ(questionHeard->clicks, 1);

    // Popups stack: showing Notice silences Question without hiding it, so Question's count stays
    // at 1 until Notice is hidden and the next tap makes it 2.
    ui.showPopup(*notice);
    w.tap(onQuestion, onQuestion);
    w.tap(onNotice, onNotice);
    EXPECT_EQ(questionHeard->clicks, 1) << "the popup shown last is on top";
    EXPECT_EQ(noticeHeard->clicks, 1);
    ui.hidePopup(*notice);
    w.tap(onQuestion, onQuestion);
    EXPECT_EQ(questionHeard->clicks, 2) << "the one below is on top again";

    // Question is destroyed while still shown, with no hidePopup call. After the step the UI must
    // have dropped it, or it would go on blocking presses; the pointer is dead from here on.
    w.world.engine().destroy(*question);
    w.world.step();
    EXPECT_FALSE(ui.popupUp());
    w.tap(behind, behind);
    w.tap(scene, scene);
    // As the counts run from the start of the test, a 1 in both shows that these last two taps got
    // through and that none made under the popups did.
    EXPECT_EQ(w.heard->clicks, 1);
    EXPECT_EQ(w.heard->downs, 1);
}
