// The character bar on the drag stage: sliding it open and shut with its button, scrolling it,
// taking characters out of it (the others stepping aside) and seating characters dropped on it.
// The bar is 2 units tall; hidden, it sits just below the background (centre y = -6); open, it
// is raised to y = -4 while the camera goes down to y = -2. Its five slots are 2 units apart.

#include "CaseName.h"
#include "CharacterStage.h"
#include "DragStage.h"

#include "characters/AttacherObjects.h"
#include "characters/CharacterBarController.h"
#include "characters/CharacterManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using farm::CharacterBarController;
using farm::CharacterManager;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Seconds one opening or closing takes. Tests that need the slide finished run the world for slide
// + 0.1, so that frame rounding cannot leave it a hair short of its end.
constexpr float slide = 0.8f;
constexpr float openBarY = -4.0f;
constexpr float openCameraY = -2.0f;
// World x of each slot centre while the bar is unscrolled. barScene indexes it by slot number, so
// a shape may list at most five slots.
const float slotX[] = {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f};
// Compared with the log as a whole message, so the count in the test depends on this exact
// wording.
const char* const noPoints = "The character bar has no standing points";

// A hand off to the side, so that a touch on the character does not pick up what it holds.
Json handObject(const std::string& id, const std::string& name, float x) {
    // The hand's id is built from the character's name, and the character's arrayOfHands refers to
    // it by that id. Two characters of the same name in one scene would therefore share ids. The
    // "Hold" child is where a test hangs a carried item.
    return {{"id", id},
            {"name", name},
            {"transform", {{"position", {x, 0}}}},
            {"children", {{{"id", id + "-hold"}, {"name", "Hold"}}}}};
}

// A character 1 x 1.4 drawn at orders 10 (body), 11 (arm mesh) and 12 (hand), with two hands and
// a head whose hook can hold a threaded item. `extra` components go on the character itself.
Json characterObject(const std::string& name, Vec2 at = Vec2(0.0f), const Json& extra = Json::array()) {
    // The collider reaches 0.5 to either side while the hands stand 1.5 out, so a press on the
    // character's centre lands on the body alone. The still clip comes first and is the state a
    // seated character is expected to return to.
    Json components = {
        {{"type", "SpriteRenderer"}, {"sprite", "art/items/apple.svg"}, {"sortingOrder", 10}},
        {{"type", "BoxCollider2D"}, {"size", {1.0, 1.4}}},
        {{"type", "Animator"}, {"clips", {"animations/carrot-still.json", "animations/carrot-wiggle.json"}}},
        {{"type", "CharacterManager"}, {"arrayOfHands", {"#" + name + "-left", "#" + name + "-right"}}}};
    // Appended after the standard four, so the positions of those in the list do not shift.
    for (const Json& component : extra)
        components.push_back(component);
    // Only the left hand gets a picture. With the body and the arm mesh that makes three
    // renderers, which the layer and order test lists one by one.
    Json leftHand = handObject(name + "-left", "Left Hand", -1.5f);
    leftHand["components"] = {
        {{"type", "SpriteRenderer"}, {"sprite", "art/items/egg.svg"}, {"sortingOrder", 12}}};
    // Children order matters to tests that walk the hierarchy: the left hand (order 12) comes
    // before the arm mesh (order 11), so renderers are found as 10, 12, 11.
    return {
        {"name", name},
        {"tag", "Character"},
        {"transform", {{"position", {at.x, at.y}}}},
        {"components", components},
        {"children",
         {leftHand,
          handObject(name + "-right", "Right Hand", 1.5f),
          {{"name", "SpriteMeshes"},
           {"children",
            {{{"name", "LeftArm_2"},
              {"components",
               {{{"type", "SkinnedSpriteMesh"},
                 {"sprite", "art/items/carrot.svg"},
                 {"sortingOrder", 11}}}}}}}},
          {{"name", "Head"}, {"children", {{{"name", "Hook"}, {"transform", {{"position", {0, 0.5}}}}}}}}}}};
}

// What a test varies about the bar. Designated initialisers let it name just the fields it cares
// about, and the defaults give a 12-unit bar with five free slots, narrower than the 19.2-unit
// view.
struct BarShape {
    float width = 12.0f;
    // Who stands in each slot; empty for a free slot. No entries: a bar without standing points.
    std::vector<std::string> slots{"", "", "", "", ""};
    // Merged over the controller's default fields in barScene, so a key given here replaces the
    // default of the same name.
    Json fields = Json::object();
    // Extra components of every character standing in the bar.
    Json characterComponents = Json::array();
    // The scale and CharacterManager fields the scene gives every character standing in the bar.
    float characterScale = 1.0f;
    // Merged into each standing character's CharacterManager entry and nothing else. Characters
    // passed through `more` are not touched by it.
    Json characterFields = Json::object();
};

// The bar, its button, and whatever the test adds to the scene.
Json barScene(const BarShape& shape, const Json& more = Json::array()) {
    Json points = Json::array();
    // One point per entry, so an empty list gives a bar with no children at all rather than one
    // with free slots.
    for (std::size_t i = 0; i < shape.slots.size(); ++i) {
        Json point = {{"name", "Slot " + std::to_string(i)}, {"transform", {{"position", {slotX[i], 0}}}}};
        if (!shape.slots[i].empty()) {
            Json character = characterObject(shape.slots[i], Vec2(0.0f), shape.characterComponents);
            character["transform"]["scale"] = {shape.characterScale, shape.characterScale};
            // The manager is looked up by type, since its place among the components is no
            // business of this function.
            for (Json& component : character["components"])
                if (component["type"] == "CharacterManager")
                    component.update(shape.characterFields);
            point["children"] = Json::array({character});
        }
        points.push_back(point);
    }
    // The button is named by id, so the reference still resolves when a test moves the button
    // under a canvas.
    Json bar = {{"type", "CharacterBarController"},
                {"isAutoGetStandingPoints", true},
                {"characterPanelTransform", "#button"},
                {"ButtonYPositionWithHiddenPanel", -1},
                {"ButtonYPositionWithShowingPanel", 1}};
    bar.update(shape.fields);
    // The bar must stay first and the button second, and the renderer must stay before the
    // controller: some tests edit this scene by those indexes. The bar is placed at y = 3, far
    // from both its resting heights, so finding it at -6 shows that the controller put it there.
    Json objects = {{{"name", "Bar"},
                     {"transform", {{"position", {0, 3}}}},
                     {"components",
                      {{{"type", "SpriteRenderer"},
                        {"sprite", "art/sandbox/shelf.svg"},
                        {"drawMode", "sliced"},
                        {"size", {shape.width, 2}}},
                       bar}},
                     {"children", points}},
                    {{"id", "button"}, {"name", "Bar Button"}, {"components", {{{"type", "UiButton"}}}}}};
    for (const Json& object : more)
        objects.push_back(object);
    return objects;
}

// Builds the scene and lets the start-up closing finish, so a test begins with the bar hidden and
// its button ready. The usual path is then open(), a touch through press, moveTo and lift, and
// waitForDrop() before looking at what the item mover left. Slots are read back through the
// controller's own list of standing points.
class BarStage : public DragStage {
public:
    explicit BarStage(const BarShape& shape = {}, const Json& more = Json::array())
        : DragStage({}, barScene(shape, more)) {
        world.run(slide + 0.1f); // the closing the bar starts with
    }

    CharacterBarController& bar() { return get<CharacterBarController>("Bar"); }
    UiButton& button() { return get<UiButton>("Bar Button"); }
    Transform& camera() { return transform("Main Camera"); }
    CharacterManager& character(const std::string& path) { return get<CharacterManager>(path); }

    // A click as the UI gives it: only on an interactable button.
    void pressButton() {
        // A failed ASSERT leaves only this function, not the test that called it. open() would
        // still run the world afterwards, so look at the first failure reported.
        ASSERT_TRUE(button().interactable);
        button().click();
    }
    void open() {
        pressButton();
        world.run(slide + 0.1f);
    }
    // Who stands in each slot ("" for none), first children only.
    std::vector<std::string> slots() {
        // Read from the hierarchy, so a character lifted out of its slot counts as gone from the
        // moment it is reparented. A second character on a slot does not show here, which is why
        // the seating test checks sibling indexes as well.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < bar().arrayOfStandingPoints.size(); ++i) {
            const Transform& point = *bar().arrayOfStandingPoints[i];
            names.push_back(point.childCount() > 0 ? point.child(0).name() : "");
        }
        return names;
    }
    // The bar starts at x = 0, so this is also the distance it has been scrolled.
    float barX() { return transform("Bar").localPosition().x; }
};

// Holds only while the bar is open and unscrolled. After a scroll of 1, for example, slot 2 is at
// x = 1 and not at 0.
Vec2 slotAt(int i) {
    return {slotX[i], openBarY};
}

TEST(CharacterBarTest, StartsHiddenBelowTheBackgroundWithItsCharactersShrunk) {
    BarStage stage(
        {.slots = {"Hen", "", "Cow", "", ""}, .fields = {{"MakeScalingUpFactor_CharacterScale", true}}});
    const CharacterBarController& bar = stage.bar();
    EXPECT_FALSE(stage.object("Bar").activeSelf());
    EXPECT_FALSE(bar.isCharacterPanelOpen);
    EXPECT_TRUE(stage.button().interactable);
    EXPECT_EQ(bar.characterPanelButton.get(), &stage.button());
    EXPECT_EQ(bar.myBarRenderer.get(), &stage.sprite("Bar"));
    EXPECT_EQ(bar.myCamera.get(), stage.world.engine().mainCamera());
    // Camera y 0, background top 5, bar height 2: centre at 0 - 5 - 1.
    EXPECT_THAT(stage.transform("Bar").worldPosition(), IsNear(Vec3(0, -6, 0)));
    EXPECT_FLOAT_EQ(stage.transform("Bar Button").localPosition().y, -1.0f);
    EXPECT_FALSE(farm::CameraController::stop);
    for (const char* name : {"Bar/Slot 0/Hen", "Bar/Slot 2/Cow"}) {
        CharacterManager& character = stage.character(name);
        EXPECT_THAT(character.transform().localScale(), IsNear(Vec3(0.1f))) << name;
        EXPECT_THAT(character.originalScale, IsNear(Vec3(1.0f))) << name;
        EXPECT_FALSE(character.isAllowToDrag) << name;
    }
}

// The flag is absent here and the scene scale is 1, so the original scale has to come from the
// character itself.
TEST(CharacterBarTest, WithoutTheScalingFlagCharactersKeepTheirOwnOriginalScale) {
    BarStage stage({.slots = {"Hen", "", "", "", ""}});
    EXPECT_THAT(stage.character("Bar/Slot 0/Hen").originalScale, IsNear(Vec3(1.0f)));
}

// A character the scene starts in the bar, drawn there at the bar's scale, sits on a chair as big
// as the scene's other characters.
TEST(CharacterBarTest, ACharacterThatStartsInTheBarIsSeatedInTheSceneAtTheScenesScale) {
    using character_stage::areaObject;
    // The scene scale is 0.7 and the flag is on. A character that kept its own scale would sit on
    // the chair at 0.7, so the final 1.0 tells the two apart.
    BarStage stage({.slots = {"", "", "Hen", "", ""},
                    .fields = {{"MakeScalingUpFactor_CharacterScale", true}},
                    .characterScale = 0.7f,
                    .characterFields = {{"arrayOfAreasToCollideWith", {"#chair:BoxCollider2D"}}}},
                   Json::array({areaObject("chair", "Chair", {0, 1}, {2, 2}, 60, {{"Seat", {0, 0}}})}));
    stage.open();
    // The press is on the character in slot 2, at (0, -4), and the release is at the chair's
    // centre, (0, 1). Its area reference is what lets the chair accept the character.
    stage.drag(slotAt(2), Vec2(0, 1));
    EXPECT_THAT(stage.transform("Chair/Seat/Hen").localScale(), IsNear(Vec3(1.0f)));
}

// The button opens the bar over 0.8 s; until the opening ends a touch neither scrolls the bar
// nor picks up a character in it.
TEST(CharacterBarTest, OpensOverTheSlideAndIgnoresTouchesUntilItHasOpened) {
    // At 24 units the bar has room to scroll, so a scroll position of 0 later on means the touch
    // was ignored, not that there was nowhere to go.
    BarStage stage({.width = 24.0f, .slots = {"", "", "Hen", "", ""}});
    stage.pressButton();
    EXPECT_TRUE(stage.object("Bar").activeSelf());
    EXPECT_FALSE(stage.button().interactable);
    EXPECT_TRUE(farm::CameraController::stop);
    EXPECT_FALSE(stage.character("Bar/Slot 2/Hen").isAllowToDrag);

    // Half of the slide. The touches below use the bar's measured height rather than a computed
    // one, so they hit it whatever easing the movement has.
    stage.world.run(0.4f);
    const float halfwayY = stage.transform("Bar").worldPosition().y;
    EXPECT_GT(halfwayY, -6.0f);
    EXPECT_LT(halfwayY, openBarY);
    stage.press(Vec2(-8, halfwayY));
    stage.moveTo(Vec2(-7, halfwayY));
    stage.lift();
    EXPECT_FLOAT_EQ(stage.barX(), 0.0f);
    const Vec2 hen(stage.transform("Bar/Slot 2/Hen").worldPosition());
    // The same stage of the slide, but on a character: nothing may be selected, because its
    // isAllowToDrag is still off.
    stage.press(hen);
    EXPECT_EQ(farm::ItemMover::selectedItem, nullptr);
    stage.lift();
    // The flag tells the last state fully reached. It stays false all through an opening, and in
    // the closing test it stays true until the closing ends.
    EXPECT_FALSE(stage.bar().isCharacterPanelOpen);

    // This brings the total to exactly 0.8 s, with no margin, so the opening must end on time and
    // not a frame late.
    stage.world.run(slide - 0.4f);
    EXPECT_TRUE(stage.bar().isCharacterPanelOpen);
    EXPECT_TRUE(stage.button().interactable);
    EXPECT_FALSE(farm::CameraController::stop);
    EXPECT_TRUE(stage.character("Bar/Slot 2/Hen").isAllowToDrag);
    EXPECT_THAT(stage.transform("Bar/Slot 2/Hen").localScale(), IsNear(Vec3(0.7f)));
    EXPECT_THAT(stage.transform("Bar").worldPosition(), IsNear(Vec3(0, openBarY, 0)));
    EXPECT_THAT(stage.camera().worldPosition(), IsNear(Vec3(0, openCameraY, -10)));
    EXPECT_FLOAT_EQ(stage.transform("Bar Button").localPosition().y, 1.0f);
    // The same gesture that did nothing halfway now moves the bar: from -8 to -7 is 1 unit.
    stage.press(Vec2(-8, openBarY));
    stage.moveTo(Vec2(-7, openBarY));
    EXPECT_FLOAT_EQ(stage.barX(), 1.0f);
}

TEST(CharacterBarTest, OpeningPutsAwayTheHandsAndOwnAreaOfTheCharactersInIt) {
    BarStage stage({.slots = {"", "Hen", "", "", ""},
                    .characterComponents = {{{"type", "PlacingObjectData"}, {"isManualMode", true}}}});
    // The scene file has them switched on.
    ASSERT_TRUE(stage.object("Bar/Slot 1/Hen/Left Hand").activeSelf());
    // The hands and the area must be off after opening, though nobody has touched the character.
    // The assertion above keeps this from passing on hands that were off from the start.
    stage.open();
    EXPECT_FALSE(stage.object("Bar/Slot 1/Hen/Left Hand").activeSelf());
    EXPECT_FALSE(stage.object("Bar/Slot 1/Hen/Right Hand").activeSelf());
    EXPECT_FALSE(stage.area("Bar/Slot 1/Hen").enabled());
}

// Closing shuts out dragging and sends threaded items home at once, before the shrinking starts.
TEST(CharacterBarTest, ClosingResetsThreadedItemsAndStopsDraggingBeforeTheCharactersShrink) {
    // The peg is the kite's home and the kite's local position there is zero, so both its parent
    // and its offset can be checked after the reset.
    Json kite = {{"name", "Peg"},
                 {"transform", {{"position", {6, 2}}}},
                 {"children",
                  {{{"name", "Kite"},
                    {"components",
                     {{{"type", "SpriteRenderer"}, {"sprite", "art/items/apple.svg"}, {"sortingOrder", 40}},
                      {{"type", "BoxCollider2D"}, {"size", {0.9, 0.96}}},
                      {{"type", "AttacherObjects"},
                       {"startingStaticPoint", "#post"},
                       {"endingMovingPoint", "#tip"},
                       {"ThreadTemplate", "templates/thread.json"}}}},
                    {"children", {{{"id", "tip"}, {"name", "Tip"}}}}}}}};
    BarStage stage({.slots = {"", "", "Hen", "", ""}}, {{{"id", "post"}, {"name", "Post"}}, kite});
    stage.open();
    // Held by reference because its path changes when it is reparented to the hook and back.
    Transform& kiteItem = stage.transform("Peg/Kite");
    kiteItem.setParent(&stage.transform("Bar/Slot 2/Hen/Head/Hook"), false);
    kiteItem.setLocalPosition(Vec3(0.0f));

    // No time passes between the click and the checks below it. Whatever they find was done by the
    // click itself, before the first frame of the shrinking: dragging is off and the kite is home
    // while the scale is still 0.7.
    stage.pressButton();
    EXPECT_FALSE(stage.character("Bar/Slot 2/Hen").isAllowToDrag);
    EXPECT_THAT(stage.transform("Bar/Slot 2/Hen").localScale(), IsNear(Vec3(0.7f)));
    EXPECT_EQ(pathOf(kiteItem.parent()), "Peg");
    EXPECT_TRUE(farm::CameraController::stop);
    EXPECT_FALSE(stage.button().interactable);

    // A moment into the closing the scale is strictly between 0.7 and 0.1, so it shrinks gradually
    // instead of jumping.
    stage.world.run(0.1f);
    const float shrinking = stage.transform("Bar/Slot 2/Hen").localScale().x;
    EXPECT_LT(shrinking, 0.7f);
    EXPECT_GT(shrinking, 0.1f);
    EXPECT_TRUE(stage.bar().isCharacterPanelOpen);

    stage.world.run(slide);
    EXPECT_FALSE(stage.object("Bar").activeSelf());
    EXPECT_FALSE(stage.bar().isCharacterPanelOpen);
    EXPECT_TRUE(stage.button().interactable);
    EXPECT_FALSE(farm::CameraController::stop);
    EXPECT_THAT(stage.transform("Bar/Slot 2/Hen").localScale(), IsNear(Vec3(0.1f)));
    EXPECT_THAT(stage.camera().worldPosition(), IsNear(Vec3(0, 0, -10)));
    EXPECT_FLOAT_EQ(stage.transform("Bar Button").localPosition().y, -1.0f);
    EXPECT_THAT(kiteItem.localPosition(), IsNear(Vec3(0.0f)));
}

// The scene saver may close the bar while it is still opening: it ends hidden all the same.
TEST(CharacterBarTest, ClosingWhileOpeningEndsHidden) {
    BarStage stage({.slots = {"Hen", "", "", "", ""}});
    stage.pressButton();
    stage.world.run(0.4f);
    // Called on the controller directly. The button is not interactable during a slide, so
    // pressButton() would fail here.
    stage.bar().ClosePanel();
    // The closing gets a full slide of its own, counted from this call, although the bar was only
    // halfway up.
    stage.world.run(slide + 0.1f);
    EXPECT_FALSE(stage.object("Bar").activeSelf());
    EXPECT_FALSE(stage.bar().isCharacterPanelOpen);
    EXPECT_FALSE(stage.character("Bar/Slot 0/Hen").isAllowToDrag);
    EXPECT_THAT(stage.camera().worldPosition(), IsNear(Vec3(0, 0, -10)));
    EXPECT_TRUE(stage.button().interactable);
}

// One row of the scrolling table. Each touch is pressed at x = -6, so a row's expected barX is its
// last move plus 6, held within the limits.
struct Scroll {
    const char* name;
    float width;
    bool scrollingOff;
    std::vector<float> moves; // finger x, one move each, at the bar's height
    float barX;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages.
// Without it a struct it cannot stream is shown as raw bytes.
void PrintTo(const Scroll& scroll, std::ostream* out) {
    *out << scroll.name;
}

// A 24-unit bar in a 19.2-unit view scrolls between -2.4 and 2.4.
const Scroll scrolls[] = {
    {.name = "follows the finger's world movement",
     .width = 24.0f,
     .scrollingOff = false,
     .moves = {-5.0f},
     .barX = 1.0f},
    {.name = "stops at the right limit",
     .width = 24.0f,
     .scrollingOff = false,
     .moves = {-5.0f, 0.0f},
     .barX = 2.4f},
    {.name = "stops at the left limit",
     .width = 24.0f,
     .scrollingOff = false,
     .moves = {-9.0f},
     .barX = -2.4f},
    {.name = "comes back from a limit from the same start",
     .width = 24.0f,
     .scrollingOff = false,
     .moves = {0.0f, -6.5f},
     .barX = -0.5f},
    {.name = "stretched to the view, it cannot scroll",
     .width = 12.0f,
     .scrollingOff = true,
     .moves = {-2.0f},
     .barX = 0.0f},
};

// The fixture carries only the row. The stage is built in the test body because its scene depends
// on that row.
class ScrollTest : public ::testing::TestWithParam<Scroll> {};

// The limits are half of what the bar has beyond the view: (24 - 19.2) / 2 = 2.4. Movement counts
// from the press, not from the last position. With moves 0 and -6.5 the bar first stops at 2.4,
// then goes to -6.5 + 6 = -0.5.
TEST_P(ScrollTest, ABarTouchScrollsWithinTheLimits) {
    const Scroll& scroll = GetParam();
    BarStage stage({.width = scroll.width, .fields = {{"isScrollingOff", scroll.scrollingOff}}});
    stage.open();
    stage.press(Vec2(-6, openBarY));
    for (float x : scroll.moves)
        stage.moveTo(Vec2(x, openBarY));
    EXPECT_NEAR(stage.barX(), scroll.barX, 1e-4f);
    EXPECT_THAT(stage.camera().worldPosition(), IsNear(Vec3(0, openCameraY, -10)))
        << "the camera does not pan";
    stage.lift();
    EXPECT_FALSE(farm::CameraController::stop);
}

INSTANTIATE_TEST_SUITE_P(Bars, ScrollTest, ::testing::ValuesIn(scrolls), RowName());

TEST(CharacterBarTest, ScrollingOffStretchesTheBarToTheViewWithSlicedDrawing) {
    // The default bar is 12 units wide. It is stretched to 19.2 with its height left at 2, and the
    // flag is expected to read false afterwards although the scene set it.
    BarStage stage({.fields = {{"isScrollingOff", true}}});
    const SpriteRenderer& renderer = stage.sprite("Bar");
    EXPECT_EQ(renderer.drawMode, DrawMode::Sliced);
    EXPECT_NEAR(renderer.size.x, 19.2f, 1e-4f);
    EXPECT_FLOAT_EQ(renderer.size.y, 2.0f);
    EXPECT_FALSE(stage.bar().isScrollingOff);
}

TEST(CharacterBarTest, AMoveOffTheBarIsIgnoredAndTheNextOneContinuesFromTheStart) {
    BarStage stage({.width = 24.0f});
    stage.open();
    stage.press(Vec2(-6, openBarY));
    // The open bar covers y from -5 to -3, so y = 0 is off it. The next move counts from the
    // press: -4.5 + 6 = 1.5, with nothing lost to the skipped one.
    stage.moveTo(Vec2(-5, 0));
    EXPECT_FLOAT_EQ(stage.barX(), 0.0f);
    stage.moveTo(Vec2(-4.5f, openBarY));
    EXPECT_NEAR(stage.barX(), 1.5f, 1e-4f);
}

TEST(CharacterBarTest, ATouchOnACharacterInTheBarDragsItAndNeverScrolls) {
    BarStage stage({.width = 24.0f, .slots = {"", "", "Hen", "", ""}});
    stage.open();
    stage.press(slotAt(2));
    EXPECT_EQ(farm::ItemMover::selectedItem.get(), &stage.object("Hen"));
    // This first move is still within the bar's height, where an empty stretch of the bar would
    // have scrolled. The second leaves it, and the character stays under the finger.
    stage.moveTo(Vec2(1.0f, openBarY + 0.5f));
    stage.moveTo(Vec2(1.5f, 1.0f));
    EXPECT_FLOAT_EQ(stage.barX(), 0.0f);
    EXPECT_THAT(stage.transform("Hen").worldPosition(), IsNear(Vec3(1.5f, 1.0f, 0.0f)));
}

// One row of the stepping-aside table: who stands where, who is taken, and the slots expected
// while the character is held and after the drop. An empty name in `during` is a free slot, the
// held character being in none.
struct Gap {
    const char* name;
    std::vector<std::string> slots;
    int from;
    std::vector<float> path; // finger x along the bar
    std::vector<std::string> during;
    std::vector<std::string> after; // once dropped where the path ends
};

void PrintTo(const Gap& gap, std::ostream* out) {
    *out << gap.name;
}

// Must stay above the table that copies it. Globals in one source file are initialised in the
// order they are defined, and a table placed earlier would copy a vector not yet built.
const std::vector<std::string> fullBar = {"A", "B", "C", "D", "E"};

// The slot under the finger is emptied toward the nearest free slot. With A, B, C in slots 2 to 4
// and A taken, passing over slot 3 sends B to slot 2. Slot 3 is now free and nearest to slot 4, so
// C goes there next. Dropping A then fills slot 4.
const Gap gaps[] = {
    {.name = "slot 1 over slot 3: slots 2 and 3 step toward slot 1",
     .slots = fullBar,
     .from = 1,
     .path = {2.0f},
     .during = {"A", "C", "D", "", "E"},
     .after = {"A", "C", "D", "B", "E"}},
    {.name = "the same by way of slot 2",
     .slots = fullBar,
     .from = 1,
     .path = {0.0f, 2.0f},
     .during = {"A", "C", "D", "", "E"},
     .after = {"A", "C", "D", "B", "E"}},
    {.name = "slot 3 over slot 0: slots 0 to 2 step toward slot 3",
     .slots = fullBar,
     .from = 3,
     .path = {-4.0f},
     .during = {"", "A", "B", "C", "E"},
     .after = {"D", "A", "B", "C", "E"}},
    {.name = "over its own slot nothing moves",
     .slots = fullBar,
     .from = 2,
     .path = {0.2f},
     .during = {"A", "B", "", "D", "E"},
     .after = {"A", "B", "C", "D", "E"}},
    // Free slots before the characters are farther than the one she left.
    {.name = "free slots before them: slot 3 over slot 4, only slot 4 steps toward slot 3",
     .slots = {"", "", "A", "B", "C"},
     .from = 3,
     .path = {4.0f},
     .during = {"", "", "A", "C", ""},
     .after = {"", "", "A", "C", "B"}},
    {.name = "free slots before them: slot 2 along to slot 4, each one steps back in turn",
     .slots = {"", "", "A", "B", "C"},
     .from = 2,
     .path = {2.0f, 4.0f},
     .during = {"", "", "B", "C", ""},
     .after = {"", "", "B", "C", "A"}},
    {.name = "free slots after them: slot 1 over slot 0, only slot 0 steps toward slot 1",
     .slots = {"A", "B", "C", "", ""},
     .from = 1,
     .path = {-4.0f},
     .during = {"", "A", "C", "", ""},
     .after = {"B", "A", "C", "", ""}},
};

class GapTest : public ::testing::TestWithParam<Gap> {};

TEST_P(GapTest, CharactersStepAsideUnderOneTakenFromTheBar) {
    const Gap& gap = GetParam();
    BarStage stage({.slots = gap.slots});
    stage.open();
    const std::string taken = stage.slots()[static_cast<std::size_t>(gap.from)];
    stage.press(slotAt(gap.from));
    for (float x : gap.path)
        stage.moveTo(Vec2(x, openBarY));
    // Read before any time passes: characters change slots in the hierarchy at once, and only
    // their positions catch up later.
    EXPECT_THAT(stage.slots(), ElementsAreArray(gap.during));
    // Long enough for the side step to end, so each character must rest at its point's origin.
    stage.world.run(0.3f);
    // The characters that stepped aside have slid onto their new slots.
    for (const Ref<Transform>& point : stage.bar().arrayOfStandingPoints)
        for (const Transform* child : point->children())
            EXPECT_THAT(child->localPosition(), IsNear(Vec3(0.0f))) << child->name();
    stage.lift();
    // The seat is already taken at the lift, before the item mover's own drop has run. The second
    // check, after waitForDrop(), shows that the drop does not undo it.
    EXPECT_THAT(stage.slots(), ElementsAreArray(gap.after));
    stage.waitForDrop();
    EXPECT_THAT(stage.slots(), ElementsAreArray(gap.after)) << "the item mover leaves it seated";
    EXPECT_EQ(farm::ItemMover::selectedItem, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bars, GapTest, ::testing::ValuesIn(gaps), RowName());

// A character stepping aside slides over from where it stood rather than jumping.
TEST(CharacterBarTest, ACharacterSteppingAsideSlidesToItsNewSlot) {
    BarStage stage({.slots = {"A", "B", "C", "", ""}});
    stage.open();
    stage.press(slotAt(1));
    stage.moveTo(Vec2(slotX[2], openBarY));
    // The path already names slot 1, so the reparenting is done, yet the character is still drawn
    // near x = 0. A jump would put it at -2 straight away.
    Transform& c = stage.transform("Bar/Slot 1/C");
    EXPECT_NEAR(c.worldPosition().x, slotX[2], 0.05f);
    // After 0.1 s it must be clear of both ends by at least 0.05. The 0.2 s that follow complete
    // the slide.
    stage.world.run(0.1f);
    EXPECT_LT(c.worldPosition().x, slotX[2] - 0.05f);
    EXPECT_GT(c.worldPosition().x, slotX[1] + 0.05f);
    stage.world.run(0.2f);
    EXPECT_THAT(c.worldPosition(), IsNear(Vec3(slotX[1], openBarY, 0)));
}

// One row of the seating table. childIndex tells a character alone on its slot (0) from one put
// beside another (1).
struct Seat {
    const char* name;
    std::vector<std::string> slots;
    float dropX;
    int slot;
    int childIndex;
};

void PrintTo(const Seat& seat, std::ostream* out) {
    *out << seat.name;
}

const Seat seats[] = {
    {.name = "over a taken slot: the nearest free one",
     .slots = {"", "A", "B", "", ""},
     .dropX = -0.3f,
     .slot = 3,
     .childIndex = 0},
    {.name = "over a free slot: that one",
     .slots = {"", "A", "B", "", ""},
     .dropX = -3.4f,
     .slot = 0,
     .childIndex = 0},
    {.name = "a full bar: slot 0, beside its character",
     .slots = {"A", "B", "C", "D", "E"},
     .dropX = 4.0f,
     .slot = 0,
     .childIndex = 1},
};

class SeatTest : public ::testing::TestWithParam<Seat> {};

// A character brought from the scene opens no gap on its way, and is seated where it is let go.
TEST_P(SeatTest, ACharacterFromTheSceneIsSeatedAtTheNearestFreeSlot) {
    const Seat& seat = GetParam();
    BarStage stage({.slots = seat.slots}, Json::array({characterObject("Pig", Vec2(0, 1))}));
    stage.open();
    stage.press(Vec2(0, 1));
    stage.moveTo(Vec2(seat.dropX, openBarY + 0.5f));
    stage.moveTo(Vec2(seat.dropX, openBarY));
    // The bar's characters must not have moved for a newcomer, even with the finger right over a
    // taken slot.
    EXPECT_THAT(stage.slots(), ElementsAreArray(seat.slots));
    stage.lift();
    stage.waitForDrop();
    const Transform& pig = stage.transform("Bar/Slot " + std::to_string(seat.slot) + "/Pig");
    EXPECT_EQ(pig.siblingIndex(), seat.childIndex);
    EXPECT_THAT(pig.localPosition(), IsNear(Vec3(0.0f)));
    // Seating is expected to set x and y to 0.7 and leave z at 1, while the opening brings a
    // character in the bar to 0.7 on all three axes.
    EXPECT_THAT(pig.localScale(), IsNear(Vec3(0.7f, 0.7f, 1.0f)));
}

INSTANTIATE_TEST_SUITE_P(Bars, SeatTest, ::testing::ValuesIn(seats), RowName());

// The character put beside another on a full bar's slot 0 grows, shrinks and can be taken out
// like the others.
TEST(CharacterBarTest, ASecondCharacterOnAFullBarsSlotZeroIsOneOfTheBarsCharacters) {
    BarStage stage({.slots = {"A", "B", "C", "D", "E"}}, Json::array({characterObject("Pig", Vec2(0, 1))}));
    stage.open();
    stage.drag(Vec2(0, 1), slotAt(4));
    // The reference is kept across the closing and the second opening, so both are checked on the
    // same character.
    CharacterManager& pig = stage.character("Bar/Slot 0/Pig");
    stage.pressButton();
    EXPECT_FALSE(pig.isAllowToDrag);
    stage.world.run(slide + 0.1f);
    EXPECT_THAT(pig.transform().localScale(), IsNear(Vec3(0.1f)));
    stage.open();
    EXPECT_TRUE(pig.isAllowToDrag);
    EXPECT_THAT(pig.transform().localScale(), IsNear(Vec3(0.7f)));
}

// What its hands held goes back where it started; it keeps its drawing orders on the bar's layer.
TEST(CharacterBarTest, ASeatedCharacterMovesToTheCharacterLayerAndLetsGoOfWhatItHeld) {
    const Json area = Json::array({{{"type", "PlacingObjectData"}, {"isManualMode", true}}});
    // The radio starts off its parent's origin, at x = 0.5. Coming back to exactly that offset
    // shows that its starting place was restored and not merely its parent.
    Json shelf = {{"name", "Shelf"},
                  {"transform", {{"position", {6, 2}}}},
                  {"children",
                   {itemObject("Radio", Vec2(0.5f, 0), 30,
                               {{"isLoopType", true}, {"arrayOfObjectPlacedSounds", {"sounds/tap.wav"}}})}}};
    BarStage stage({}, {characterObject("Pig", Vec2(0, 1), area), shelf});
    Transform& radio = stage.transform("Shelf/Radio");
    // Put into the hand with its local values kept and then zeroed, so the radio sits right on the
    // hold point. Its loop is started so that the seating has a sound to stop.
    radio.setParent(&stage.transform("Pig/Left Hand/Hold"), false);
    radio.setLocalPosition(Vec3(0.0f));
    stage.item("Pig/Left Hand/Hold/Radio").PlayLoopSound();
    stage.open();

    stage.press(Vec2(0, 1));
    // Started while the character is held, so the still clip seen at the end must have been set
    // afterwards.
    stage.get<Animator>("Pig").play("carrot-wiggle");
    stage.moveTo(Vec2(-2, openBarY));
    // Marked just before the lift, so the stop found later belongs to the drop and not to anything
    // heard earlier.
    const std::size_t mark = stage.soundMark();
    stage.lift();
    stage.waitForDrop();

    GameObject& pig = stage.object("Bar/Slot 1/Pig");
    std::vector<std::string> layers;
    std::vector<int> orders;
    // Inactive objects are included because the left hand has been put away by now. The radio must
    // be gone from under the character, or it would appear as a fourth renderer.
    for (const Renderer* renderer : pig.getComponentsInChildren<Renderer>(true)) {
        layers.push_back(renderer->sortingLayerName());
        orders.push_back(renderer->sortingOrder);
    }
    EXPECT_THAT(layers, ElementsAre("Character_Layer", "Character_Layer", "Character_Layer"));
    EXPECT_THAT(orders, ElementsAre(10, 12, 11));
    EXPECT_EQ(pig.getComponent<Animator>()->currentState(), "carrot-still");
    EXPECT_EQ(pathOf(radio.parent()), "Shelf");
    EXPECT_THAT(radio.localPosition(), IsNear(Vec3(0.5f, 0, 0)));
    EXPECT_THAT(stage.heardSince(mark), ::testing::Contains("stop on Radio"));
    EXPECT_FALSE(stage.object("Bar/Slot 1/Pig/Left Hand").activeSelf());
    EXPECT_FALSE(stage.object("Bar/Slot 1/Pig/Right Hand").activeSelf());
    EXPECT_FALSE(pig.getComponent<farm::PlacingObjectData>()->enabled());
    EXPECT_FALSE(pig.getComponent<BoxCollider2D>()->enabled()) << "the item mover's pick-up left it off";
}

// An outfit she puts on in the bar is drawn on the bar's layer with the rest of her, above its strip.
TEST(CharacterBarTest, AnOutfitPutOnInTheBarIsDrawnWithTheRestOfTheCharacter) {
    BarStage stage({}, Json::array({character_stage::farmerObject({0, 1})}));
    stage.open();
    stage.drag(Vec2(0, 1), slotAt(2));
    CharacterManager& farmer = stage.character("Bar/Slot 2/Farmer");
    // The outfit changes after the character is seated, so a layer set once at seating would not
    // reach a dress that was hidden then.
    farmer.ChangeMyDressTo(2);
    ASSERT_TRUE(stage.object("Bar/Slot 2/Farmer/Dress 2").activeSelf());
    // Only active objects are visited here, which is why the dress is first asserted to be on.
    for (const Renderer* renderer : farmer.getComponentsInChildren<Renderer>())
        EXPECT_EQ(renderer->sortingLayerName(), "Character_Layer") << renderer->gameObject().name();
    EXPECT_EQ(stage.sprite("Bar/Slot 2/Farmer/Dress 2").sortingOrder, 11) << "her orders are kept";
}

// One row for something the bar must refuse. Each object starts at (0, 1), where the test presses,
// and its name must match its path because the test looks it up by it.
struct NotTaken {
    const char* name;
    Json object;
    Vec2 releasedAt;
};

void PrintTo(const NotTaken& notTaken, std::ostream* out) {
    *out << notTaken.name;
}

class NotTakenTest : public ::testing::TestWithParam<NotTaken> {};

// What the bar does not take is left to the item mover's drop.
TEST_P(NotTakenTest, IsLeftToTheItemMover) {
    const NotTaken& notTaken = GetParam();
    BarStage stage({}, Json::array({notTaken.object}));
    stage.open();
    const std::string name = notTaken.object["name"];
    stage.press(Vec2(0, 1));
    stage.moveTo(notTaken.releasedAt);
    stage.lift();
    // Right after the lift the object is still selected. Where the bar does seat a character, it
    // is no longer held once that is done, as the button test below shows.
    EXPECT_EQ(farm::ItemMover::selectedItem.get(), &stage.object(name)) << "still the item mover's";
    stage.waitForDrop();
    EXPECT_EQ(farm::ItemMover::selectedItem, nullptr);
    EXPECT_THAT(stage.slots(), ElementsAre("", "", "", "", ""));
    EXPECT_NE(stage.get<SpriteRenderer>(name).sortingLayerName(), "Character_Layer");
}

// The second row lets go at y = -2.5. The bar's top is at -3 and the character's body reaches down
// to -3.2, so overlapping the bar is not enough to be seated.
INSTANTIATE_TEST_SUITE_P(Bars, NotTakenTest,
                         ::testing::Values(NotTaken{"an item that is no character",
                                                    itemObject("Apple", Vec2(0, 1), 20), slotAt(2)},
                                           NotTaken{"a character let go above the bar",
                                                    characterObject("Pig", Vec2(0, 1)),
                                                    Vec2(0, openBarY + 1.5f)}),
                         RowName());

// Pressing the button with a character held over the open bar seats it first, then closes the bar.
TEST(CharacterBarTest, TheButtonSeatsACharacterHeldOverTheBarThenCloses) {
    BarStage stage({.slots = {"A", "", "", "", ""}}, Json::array({characterObject("Pig", Vec2(0, 1))}));
    stage.open();
    stage.press(Vec2(0, 1));
    stage.moveTo(Vec2(2.2f, openBarY));
    // Taken by reference while the character is outside the bar, since the click moves it to
    // another path.
    Transform& pig = stage.transform("Pig");
    // The finger is still down here. The character goes to slot 3, 0.2 away from x = 2.2, and is
    // already barred from dragging because the closing starts in the same click.
    stage.pressButton();
    EXPECT_EQ(pathOf(pig.parent()), "Bar/Slot 3");
    EXPECT_EQ(farm::ItemMover::selectedItem, nullptr);
    EXPECT_FALSE(stage.character("Bar/Slot 3/Pig").isAllowToDrag) << "closing";
    // The lift comes with nothing held any more and must not take the character out of its slot
    // again.
    stage.lift();
    stage.world.run(slide + 0.1f);
    EXPECT_FALSE(stage.object("Bar").activeSelf());
    EXPECT_EQ(pathOf(pig.parent()), "Bar/Slot 3");
}

TEST(CharacterBarTest, ABarWithoutStandingPointsSeatsNothingAndSaysSo) {
    // An empty list, not five empty names: the bar has no points to search at all. The message is
    // expected once, and the character stays at the root of the scene.
    BarStage stage({.slots = {}}, Json::array({characterObject("Pig", Vec2(0, 1))}));
    stage.open();
    stage.press(Vec2(0, 1));
    stage.moveTo(Vec2(1, openBarY));
    stage.lift();
    stage.waitForDrop();
    EXPECT_EQ(stage.world.log().count(noPoints), 1u);
    EXPECT_EQ(stage.transform("Pig").parent(), nullptr);
    EXPECT_EQ(farm::ItemMover::selectedItem, nullptr) << "the item mover dropped it";
}

// A bar missing its picture, camera or button says what it lacks, and touches on it do nothing.
TEST(CharacterBarTest, ABarMissingItsPartsSaysSoAndIgnoresTouches) {
    Json objects = barScene({});
    // Erasing the renderer moves the controller to index 0, which the next line relies on.
    objects[0]["components"].erase(0);
    objects[0]["components"][0].erase("characterPanelTransform");
    DragStage stage({}, objects);
    EXPECT_EQ(stage.world.log().count(
                  "The character bar \"Bar\" needs the main camera and a SpriteRenderer of its own"),
              1u);
    EXPECT_EQ(stage.world.log().count("The character bar \"Bar\" has no button to open it"), 1u);
    stage.world.run(slide + 0.1f);
    auto& bar = stage.get<CharacterBarController>("Bar");
    // Without a button the bar can be opened only by this direct call. It still reaches its open
    // state with the renderer missing.
    bar.OpenPanel();
    stage.world.run(slide + 0.1f);
    EXPECT_TRUE(bar.isCharacterPanelOpen);
    stage.press(Vec2(0, -4));
    stage.moveTo(Vec2(1, -4));
    stage.lift();
    EXPECT_FLOAT_EQ(stage.transform("Bar").localPosition().x, 0.0f);
}

} // namespace

namespace {

// The closing the bar starts with ends while a child already carries an apple: the camera stays
// still under the finger until the apple is let go.
TEST(CharacterBarTest, TheStartUpClosingLeavesPanningBlockedWhileAnItemIsCarried) {
    // A plain DragStage, because BarStage would run the closing to its end before the apple could
    // be picked up.
    DragStage stage(
        {}, barScene({}, Json::array({{{"name", "Apple"},
                                       {"transform", {{"position", {-3, 0}}}},
                                       {"components",
                                        {{{"type", "SpriteRenderer"}, {"sprite", "art/items/apple.svg"}},
                                         {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                                         {{"type", "Interactable"}}}}}})));
    stage.press({-3, 0});
    ASSERT_EQ(farm::ItemMover::selectedItem.get(), &stage.object("Apple"));
    // The closing ends with the apple still held. Ending it must not clear the block on the camera
    // while the finger carries something.
    stage.world.run(slide + 0.1f);
    EXPECT_FALSE(stage.object("Bar").activeSelf()) << "the closing has ended";
    EXPECT_TRUE(farm::CameraController::stop);
    // Six moves from -2 to 3, far enough to show a pan at the camera's x if the block had been
    // dropped.
    for (float x = -2.0f; x <= 3.0f; x += 1.0f)
        stage.moveTo({x, 0});
    EXPECT_FLOAT_EQ(stage.transform("Main Camera").worldPosition().x, 0.0f);
    stage.lift();
    stage.waitForDrop();
    EXPECT_FALSE(farm::CameraController::stop);
}

// A button on the UI slides by its rectangle, which is where the screen shows it.
TEST(CharacterBarTest, AButtonOnTheUiSlidesOnScreen) {
    Json objects = barScene({});
    // The button's components are replaced as a whole, giving it a UiRect that starts at the
    // hidden position. Its id stays, so the bar still finds it under the canvas.
    for (Json& object : objects)
        if (object["name"] == "Bar Button")
            object["components"] = {{{"type", "UiRect"}, {"position", {0, -1}}}, {{"type", "UiButton"}}};
    // The order picks the two objects by index: the button goes under the canvas and the bar stays
    // at the root.
    DragStage ui({}, Json::array({{{"name", "Canvas"},
                                   {"components", {{{"type", "Canvas"}}}},
                                   {"children", Json::array({objects[1]})}},
                                  objects[0]}));
    ui.world.run(slide + 0.1f);
    auto& rect = ui.get<UiRect>("Canvas/Bar Button");
    EXPECT_FLOAT_EQ(rect.position.y, -1.0f);
    ui.get<UiButton>("Canvas/Bar Button").click();
    ui.world.run(slide / 2);
    EXPECT_GT(rect.position.y, -1.0f);
    EXPECT_LT(rect.position.y, 1.0f);
    ui.world.run(slide / 2 + 0.1f);
    EXPECT_FLOAT_EQ(rect.position.y, 1.0f);
    // The transform must stay at 0. Moving both it and the rectangle would give the button two
    // offsets.
    EXPECT_FLOAT_EQ(ui.transform("Canvas/Bar Button").localPosition().y, 0.0f);
}

} // namespace
