// The UI declared in a scene file: a canvas, widgets with their fields, a button whose click calls
// a method by name, and images that keep presses from the touch dispatcher.

#include "TestWorld.h"

#include "core/MainScript.h"
#include "platform/content/ContentError.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using farm::MainScript;
using ::testing::AllOf;
using ::testing::HasSubstr;

// What the scene hears from the dispatcher, and the calls the buttons make by name.
class Heard final : public Component {
public:
    // Counts presses that got past the UI. MainScript raises OnMouseDown for them, so 0 after a
    // tap means a widget kept the press.
    int downs = 0;
    // Arguments of the Open calls in the order they came, so a click that called twice would show
    // as {3, 3} rather than {3}.
    std::vector<int> opened;

    void Open(int door) { opened.push_back(door); }

protected:
    // The event is reached through the class, not through an instance, so no reference to the
    // dispatcher is needed. onDisable must pass the same object and method to take this listener
    // out again.
    void onEnable() override { MainScript::OnMouseDown.add(this, &Heard::onDown); }
    void onDisable() override { MainScript::OnMouseDown.remove(this, &Heard::onDown); }

private:
    void onDown(Vec3) { ++downs; }
};

// Ties the C++ names to the strings in the scene text: "Heard" is what "type" and
// "#listener:Heard" refer to, "Open" is what "method" refers to. No "Close" is registered, and the
// last test depends on that.
void registerHeard(ComponentRegistry& registry) {
    registry.add<Heard>("Heard").method("Open", &Heard::Open);
}

// On a 1920 x 1080 screen: a button at (100..500, 100..300), an image that takes touches at
// (1000..1300, 500..800), one that does not at (1400..1600, 100..300), one switched off in the
// file at (1400..1600, 600..800), and a button that cannot be pressed at (100..500, 600..800).
constexpr const char* uiScene = R"({"objects": [
    {"id": "bg", "name": "Background",
     "components": [{"type": "SpriteRenderer", "sprite": "art/example/farm-panorama.svg"}]},
    {"name": "Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#bg"}]},
    {"id": "listener", "name": "Listener", "components": [{"type": "Heard"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
      {"name": "Door Button", "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [100, 100], "size": [400, 200]},
        {"type": "UiImage", "color": "#336699ff"},
        {"type": "UiButton", "onClickCalls": [{"target": "#listener:Heard", "method": "Open", "argument": 3}]}],
       "children": [{"name": "Caption", "components": [
        {"type": "UiRect", "size": [300, 80]},
        {"type": "UiText", "text": "Open", "fontSize": 48, "color": "#ffffff", "alignment": "left"}]}]},
      {"name": "Panel", "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [1000, 500], "size": [300, 300]},
        {"type": "UiImage", "fillAmount": 0.25, "raycastTarget": true}]},
      {"name": "Hint", "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [1400, 100], "size": [200, 200]},
        {"type": "UiImage", "raycastTarget": false}]},
      {"name": "Switched Off", "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [1400, 600], "size": [200, 200]},
        {"type": "UiImage", "enabled": false}]},
      {"name": "Locked Button", "components": [
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [100, 600], "size": [400, 200]},
        {"type": "UiImage"},
        {"type": "UiButton", "interactable": false,
         "onClickCalls": [{"target": "#listener:Heard", "method": "Open", "argument": 9}]}]}]}
]})";

// Opens uiScene in a world of its own and taps it. heard points at a component inside world, so it
// must not be used after the UiWorld is gone.
class UiWorld {
public:
    UiWorld() {
        world.engine().setUi(nullptr);
        world.openSceneText(uiScene);
        heard = world.find("Listener")->getComponent<Heard>();
        // One frame runs before a test touches anything, so the first tap meets a scene that has
        // already been stepped.
        world.step();
    }

    // Press and release are put in separate frames, as a finger would do it. The first of the two
    // closing frames takes the release, and the second leaves the world with no touch under way.
    void tap(Vec2 at) {
        world.input().touchDown(0, at);
        world.step();
        world.input().touchUp(0, at);
        world.step(2);
    }

    // The registering function goes in at construction because the scene text, opened later in the
    // constructor body, already uses the "Heard" type.
    TestWorld world{registerHeard};
    Heard* heard = nullptr;
};

TEST(UiSceneFileTest, WidgetsTakeTheirFieldsFromTheFile) {
    UiWorld w;
    const auto* canvas = w.world.find("Canvas")->getComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->referenceResolution, Vec2(1920, 1080));

    GameObject* door = w.world.find("Canvas/Door Button");
    ASSERT_NE(door, nullptr);
    const auto* rect = door->getComponent<UiRect>();
    EXPECT_EQ(rect->anchor, Vec2(0, 0));
    EXPECT_EQ(rect->pivot, Vec2(0, 0));
    EXPECT_EQ(rect->position, Vec2(100, 100));
    EXPECT_EQ(rect->size, Vec2(400, 200));
    // The expected colour goes through the same hex parser, so this checks that the field reaches
    // the image, not that the parsing is right.
    EXPECT_EQ(door->getComponent<UiImage>()->color, *Color::fromHex("#336699ff"));
    const auto* button = door->getComponent<UiButton>();
    EXPECT_TRUE(button->interactable);
    ASSERT_EQ(button->onClickCalls.size(), 1u);
    // The text "#listener:Heard" must have been resolved to the very component that find() gives,
    // hence the comparison of pointers.
    EXPECT_EQ(button->onClickCalls[0].target.get(), w.heard);
    EXPECT_EQ(button->onClickCalls[0].method, "Open");
    EXPECT_EQ(button->onClickCalls[0].argument, MethodArgument(3));

    const auto* caption = w.world.find("Canvas/Door Button/Caption")->getComponent<UiText>();
    EXPECT_EQ(caption->text, "Open");
    EXPECT_FLOAT_EQ(caption->fontSize, 48.0f);
    EXPECT_EQ(caption->color, Color::white());
    EXPECT_EQ(caption->alignment, TextAlignment::Left);
    // The file says nothing about this field for the caption, so this pins the default for text:
    // it takes no touches itself.
    EXPECT_FALSE(caption->raycastTarget);

    const auto* panel = w.world.find("Canvas/Panel")->getComponent<UiImage>();
    EXPECT_FLOAT_EQ(panel->fillAmount, 0.25f);
    EXPECT_TRUE(panel->raycastTarget);
    // No sprite is named in the file, and the image then holds null.
    EXPECT_EQ(panel->sprite, nullptr);
    EXPECT_FALSE(w.world.find("Canvas/Locked Button")->getComponent<UiButton>()->interactable);
    // Only the image component is switched off, so the object around it is still found by its
    // path.
    EXPECT_FALSE(w.world.find("Canvas/Switched Off")->getComponent<UiImage>()->enabled());
}

// Taps one spot per case and compares two counts: a press belongs either to the UI or to the
// dispatcher. The locked button gives 0 and {}, since it keeps the press but makes no call.
TEST(UiSceneFileTest, APressOnAWidgetThatTakesTouchesIsTheUisAndAButtonCallsItsMethodByName) {
    struct Case {
        const char* what;
        Vec2 at;
        int downs;
        std::vector<int> opened;
    };
    // The spots are mostly the centres of the rectangles: the button's is (100 + 400 / 2, 100 +
    // 200 / 2) = (300, 200), the panel's (1000 + 150, 500 + 150) = (1150, 650). The panel has a
    // fillAmount of 0.25 and still keeps a tap at its centre. (1800, 1000) lies outside every
    // widget.
    const Case cases[] = {
        {.what = "a tap on the button", .at = {300, 200}, .downs = 0, .opened = {3}},
        {.what = "a tap on the button's caption", .at = {300, 210}, .downs = 0, .opened = {3}},
        {.what = "a tap on the image that takes touches", .at = {1150, 650}, .downs = 0, .opened = {}},
        {.what = "a tap on the image that lets touches through", .at = {1500, 200}, .downs = 1, .opened = {}},
        {.what = "a tap on the image switched off in the file", .at = {1500, 700}, .downs = 1, .opened = {}},
        {.what = "a tap on the button that cannot be pressed", .at = {300, 700}, .downs = 0, .opened = {}},
        {.what = "a tap on the bare scene", .at = {1800, 1000}, .downs = 1, .opened = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so presses and calls counted in one cannot leak into the
        // next.
        UiWorld w;
        w.tap(c.at);
        EXPECT_EQ(w.heard->downs, c.downs) << "presses the dispatcher raised";
        EXPECT_EQ(w.heard->opened, c.opened) << "calls the buttons made";
    }
}

// A wrong method name has to stop the load itself, not wait for the first click. The target exists
// here, which leaves the method as the only thing wrong with the call.
TEST(UiSceneFileTest, AButtonCallingAMethodItsTargetLacksFailsTheFile) {
    TestWorld world{registerHeard};
    try {
        world.openSceneText(R"({"objects": [
            {"id": "listener", "name": "Listener", "components": [{"type": "Heard"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"id": "ok", "name": "OK", "components": [{"type": "UiRect"},
                {"type": "UiButton", "onClickCalls": [{"target": "#listener:Heard", "method": "Close"}]}]}]}]})",
                            "ui.json");
        // Without this line a load that throws nothing would let the test pass.
        ADD_FAILURE() << "the file loaded";
    } catch (const ContentError& error) {
        // The message must lead an author to the spot: object name and id, component, field with
        // its zero-based index, and the method name that was not found.
        EXPECT_THAT(error.what(), AllOf(HasSubstr(R"(object "OK" (id "ok"), UiButton)"),
                                        HasSubstr("field \"onClickCalls[0]\""), HasSubstr("\"Close\"")));
    }
}

} // namespace
