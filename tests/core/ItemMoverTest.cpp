// Picking up, carrying and letting go, driven by scripted touches on the drag rig.

#include "CaseName.h"
#include "DragStage.h"

#include "platform/animation/Tweens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using farm::CameraController;
using farm::ItemMover;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fetches the component from the scene object named "Item Mover", so a test can read the mover's
// own flags and tunables. The selection is a static of the class and is read through selected()
// instead.
ItemMover& mover(DragStage& stage) {
    return stage.get<ItemMover>("Item Mover");
}
// Turns the static selection into a plain string. A null selection becomes "none", the same word
// the case tables use, so "nothing picked" compares like any other result and a failure prints a
// readable name.
std::string selected() {
    return ItemMover::selectedItem ? ItemMover::selectedItem->name() : "none";
}

// Two draggable items on the same spot, "First" made before "Second".
struct RankCase {
    const char* name;
    int first;
    int second;
    // Name of the item expected in hand, or "none" in the spelling selected() uses for an empty
    // selection.
    const char* picked;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a failing
// row, instead of dumping the struct's bytes.
void PrintTo(const RankCase& c, std::ostream* out) {
    *out << c.name << ": " << c.first << " and " << c.second;
}

class PickRankTest : public ::testing::TestWithParam<RankCase> {};

// Both colliders lie under the same touch, so only the sorting orders and the order of creation
// can decide which item is taken.
TEST_P(PickRankTest, TheHighestDrawnDraggableItemIsPicked) {
    const RankCase& c = GetParam();
    // Both items get a tap sound, so the number of sounds heard shows whether a pick-up took
    // place, whichever item won.
    const Json tap = {{"tappingSound", "sounds/tap.wav"}};
    DragStage stage({}, Json::array({itemObject("First", {-6, 3}, c.first, tap),
                                     itemObject("Second", {-6, 3}, c.second, tap)}));
    stage.press({-6, 3});

    EXPECT_EQ(selected(), c.picked);
    // One expected outcome drives the flag and sound checks: a pick-up raises both stop flags and
    // plays exactly one sound, while a press that picks nothing leaves them down and stays silent.
    const bool picked = std::string(c.picked) != "none";
    EXPECT_EQ(CameraController::stop, picked);
    EXPECT_EQ(mover(stage).stop, picked);
    EXPECT_EQ(stage.heardSince().size(), picked ? 1u : 0u);
    // With "none" expected, neither name matches, so the loop then demands that both items still
    // sit on the Default layer.
    for (const char* name : {"First", "Second"})
        EXPECT_EQ(stage.sprite(name).sortingLayerName(),
                  name == std::string(c.picked) ? "Drag_Layer" : "Default")
            << name;
}

// The limit of -100 is exclusive: an order of -99 can be picked, -100 cannot. On equal orders the
// item made first wins, so a later item needs a strictly higher order to displace it.
INSTANTIATE_TEST_SUITE_P(
    Orders, PickRankTest,
    ::testing::Values(
        RankCase{.name = "the second higher", .first = 12, .second = 30, .picked = "Second"},
        RankCase{.name = "the first higher", .first = 30, .second = 12, .picked = "First"},
        RankCase{.name = "a tie goes to the first", .first = 20, .second = 20, .picked = "First"},
        RankCase{.name = "both at the limit", .first = -100, .second = -100, .picked = "none"},
        RankCase{.name = "one just above the limit", .first = -101, .second = -99, .picked = "Second"},
        RankCase{.name = "at and below the limit", .first = -100, .second = -150, .picked = "none"}),
    RowName());

// Low's own renderer has order 12 and its inactive sticker 40. Counting the sticker ranks Low at
// 40, above High's 30; if inactive children were skipped, 12 would lose to 30 and High would be
// picked.
TEST(ItemMoverPickTest, AChildRendererSwitchedOffStillRanksTheItem) {
    Json low = itemObject("Low", {-6, 3}, 12);
    const Json sticker = {{"type", "SpriteRenderer"}, {"sprite", "art/items/egg.svg"}, {"sortingOrder", 40}};
    low["children"] =
        Json::array({{{"name", "Sticker"}, {"active", false}, {"components", Json::array({sticker})}}});
    DragStage stage({}, Json::array({low, itemObject("High", {-6, 3}, 30)}));
    stage.press({-6, 3});
    EXPECT_EQ(selected(), "Low");
}

// Locked has the highest order at its spot, 50 against 10, yet must neither win nor block the
// search. Alone has nothing draggable under it, so pressing it must change nothing and make no
// sound, although it has a tap sound.
TEST(ItemMoverPickTest, AnUndraggableItemIsPassedOverForTheDraggableOneUnderIt) {
    DragStage stage(
        {}, Json::array({itemObject("Below", {-6, 3}, 10),
                         itemObject("Locked", {-6, 3}, 50, {{"isAllowToDrag", false}}),
                         itemObject("Alone", {3, 3}, 50,
                                    {{"isAllowToDrag", false}, {"tappingSound", "sounds/tap.wav"}})}));
    stage.press({-6, 3});
    EXPECT_EQ(selected(), "Below");
    EXPECT_THAT(stage.heardSince(), IsEmpty()) << "an item without a tap sound is picked silently";
    // The first item has to be dropped before the next press. A touch during the release wait
    // picks nothing, so without this pause the "none" below would hold for the wrong reason.
    stage.lift();
    stage.waitForDrop();

    stage.press({3, 3});
    EXPECT_EQ(selected(), "none");
    EXPECT_FALSE(CameraController::stop);
    EXPECT_THAT(stage.heardSince(), IsEmpty());
    EXPECT_EQ(pathOf(&stage.transform("Alone")), "Alone");
}

TEST(ItemMoverPickTest, OnlyTheItemsOwnColliderPicksIt) {
    Json boxed = itemObject("Boxed", {-6, 3}, 10);
    // Relies on itemObject listing the collider as its second component. If that order changes,
    // this removes something else and the test no longer checks what its name says.
    boxed["components"].erase(1); // its collider moves to a child
    // The child's box keeps the spot touchable, so the press does land on a collider. What is
    // missing is a collider on the object that carries the Interactable.
    const Json handle = {{"type", "BoxCollider2D"}, {"size", {0.9, 0.96}}};
    boxed["children"] = Json::array({{{"name", "Handle"}, {"components", Json::array({handle})}}});
    DragStage stage({}, Json::array({boxed}));
    stage.press({-6, 3});
    EXPECT_EQ(selected(), "none");
}

TEST(ItemMoverPickTest, TheSearchKeepsToTheMoversLayers) {
    DragStage stage({}, Json::array({itemObject("Toy", {-6, 3}, 10)}));
    // Narrows the search to layer 0 alone. The toy is on the InteractableObject layer by the time
    // of the press, as the last check confirms, so the mover cannot find it.
    mover(stage).interactableLayer = LayerMask::of(0);
    stage.press({-6, 3});
    EXPECT_EQ(selected(), "none") << "items move themselves off the default layer";
    EXPECT_EQ(stage.object("Toy").layer(),
              stage.world.engine().project().physicsLayerNumber("InteractableObject"));
}

TEST(ItemMoverPickTest, ASwitchedOffMoverPicksNothing) {
    DragStage stage({}, Json::array({itemObject("Toy", {-6, 3}, 10)}));
    mover(stage).setEnabled(false);
    stage.press({-6, 3});
    EXPECT_EQ(selected(), "none");
    // The ignored touch is ended and the wait run out before the mover is switched on again, so
    // the second press is a fresh touch and not the tail of the first.
    stage.lift();
    stage.waitForDrop();

    mover(stage).setEnabled(true);
    stage.press({-6, 3});
    EXPECT_EQ(selected(), "Toy");
}

// The crate is turned by 30 degrees and scaled by 1.5 so that a careless unparenting would show.
// The toy's local (1, 0) lands at about (-3.70, 2.75) in the world, with a world scale of 1.5 and
// a world turn of 50 degrees.
TEST(ItemMoverPickTest, TheItemIsLiftedToTheTopKeepingItsPlaceAndDrawnAboveEverything) {
    DragStage stage({}, Json::parse(R"([{
        "name": "Crate", "transform": {"position": [-5, 2], "rotation": [0, 0, 30], "scale": [1.5, 1.5, 1]},
        "children": [{
          "name": "Toy", "transform": {"position": [1, 0, 0.25], "rotation": [0, 0, 20]},
          "components": [
            {"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 7, "sortingLayer": "Character_Layer"},
            {"type": "BoxCollider2D", "size": [0.9, 0.96]},
            {"type": "Interactable", "tappingSound": "sounds/tap.wav"}
          ],
          "children": [
            {"name": "Ribbon", "components": [{"type": "SpriteRenderer", "sprite": "art/items/egg.svg", "sortingOrder": 9}]},
            {"name": "Arm", "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg", "sortingOrder": 8}]},
            {"name": "Tag", "active": false,
             "components": [{"type": "SpriteRenderer", "sprite": "art/items/egg.svg", "sortingOrder": 11}]}
          ]
        }]
      }])"));
    // The reference is taken before the press because the path changes: once picked up, the toy
    // has no parent and is found as "Toy", which is why the later lookups drop the "Crate/"
    // prefix.
    Transform& toy = stage.transform("Crate/Toy");
    auto& events = addListener<TouchEventListener>(stage);
    events.listenTo(stage.item("Crate/Toy"));
    const Vec3 before = toy.worldPosition();
    const Vec3 scaleBefore = toy.lossyScale();

    // Pressing exactly on the toy's position gives a zero finger offset, so any shift seen
    // afterwards comes from the pick-up itself.
    stage.press(Vec2(before));

    EXPECT_EQ(selected(), "Toy");
    EXPECT_EQ(toy.parent(), nullptr);
    EXPECT_THAT(toy.worldPosition(), IsNear(before));
    // The mover records the place of the pick-up in a static.
    EXPECT_THAT(ItemMover::previousPosition, IsNear(before));
    // At a height of about 2.75 the carrying scale would be 0.4, so this also shows that the press
    // alone does not rescale the item; that happens once it is moved.
    EXPECT_THAT(toy.lossyScale(), IsNear(scaleBefore));
    // Before the press the world angle was 50 degrees, 30 from the crate and 20 from the toy.
    // After it only the toy's 20 remain.
    EXPECT_NEAR(toy.worldEulerAngles().z, 20.0f, 1e-3f) << "its own start rotation, not the crate's turn";
    EXPECT_TRUE(CameraController::stop);
    EXPECT_TRUE(mover(stage).stop);
    EXPECT_EQ(events.downs, 1);
    EXPECT_EQ(events.ends, 0);
    EXPECT_THAT(stage.heardSince(), ElementsAre("one-shot tap on Sound Manager"));

    // The active sprites and skinned meshes move to the drag layer together but keep their orders
    // 7, 9 and 8, so the parts still overlap each other as they did before.
    EXPECT_EQ(stage.sprite("Toy").sortingLayerName(), "Drag_Layer");
    EXPECT_EQ(stage.sprite("Toy").sortingOrder, 7);
    EXPECT_EQ(stage.sprite("Toy/Ribbon").sortingLayerName(), "Drag_Layer");
    EXPECT_EQ(stage.sprite("Toy/Ribbon").sortingOrder, 9);
    EXPECT_EQ(stage.get<SkinnedSpriteMesh>("Toy/Arm").sortingLayerName(), "Drag_Layer");
    EXPECT_EQ(stage.get<SkinnedSpriteMesh>("Toy/Arm").sortingOrder, 8);
    // Compare the ranking test above: an inactive child's renderer counts when items are ranked,
    // but it is not moved to the drag layer.
    EXPECT_EQ(stage.sprite("Toy/Tag").sortingLayerName(), "Default")
        << "a part switched off stays where it is";
    EXPECT_EQ(stage.sprite("Toy/Tag").sortingOrder, 11);
}

// A carried item may have drop areas of its own among its children. Their colliders go off at the
// press and come back only in the frame of the drop, whether or not the child is active.
TEST(ItemMoverPickTest, TheItemsOwnAreasAreSwitchedOffWhileItIsCarried) {
    Json tray = itemObject("Tray", {-6, 3}, 10);
    const Json area = {{{"type", "BoxCollider2D"}, {"size", {0.5, 0.5}}}, {{"type", "PlacingObjectData"}}};
    tray["children"] = {{{"name", "Lid"}, {"components", area}}, {{"name", "Drawer"}, {"components", area}}};
    DragStage stage({}, Json::array({tray}));
    // Switched off after loading, so the collider component exists and is still enabled while its
    // object is inactive. The press must therefore change the component's own flag.
    stage.object("Tray/Drawer").setActive(false);
    auto& lid = stage.get<BoxCollider2D>("Tray/Lid");
    auto& drawer = stage.get<BoxCollider2D>("Tray/Drawer");

    stage.press({-6, 3});
    EXPECT_FALSE(lid.enabled());
    EXPECT_FALSE(drawer.enabled()) << "switched-off parts count too";
    stage.moveTo({-2, 3});
    stage.lift();
    // The drop falls on the third frame after the lift. Two frames leave the areas off, and the
    // single step after the check brings them back.
    stage.world.step(2);
    EXPECT_FALSE(lid.enabled());
    stage.world.step();
    EXPECT_TRUE(lid.enabled());
    EXPECT_TRUE(drawer.enabled());
}

struct AnimationCase {
    bool allowed;
    // The state expected once the item is in hand. The first clip listed on the animator is the
    // one a permitted pick-up returns to.
    const char* stateAfterPickUp;
};

void PrintTo(const AnimationCase& c, std::ostream* out) {
    *out << (c.allowed ? "allowed" : "not allowed");
}

class PickAnimationTest : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(PickAnimationTest, APickUpSendsTheItemsAnimatorBackToItsFirstClipWhenAllowed) {
    Json carrot = itemObject("Carrot", {-6, 3}, 10, {{"isAllowToChangeAnimation", GetParam().allowed}});
    carrot["components"].push_back(
        {{"type", "Animator"}, {"clips", {"animations/carrot-still.json", "animations/carrot-wiggle.json"}}});
    DragStage stage({}, Json::array({carrot}));
    // The animator is put into its second clip first. Without this both rows could end in the
    // first clip and the flag would make no visible difference.
    stage.get<Animator>("Carrot").play("carrot-wiggle");
    stage.press({-6, 3});
    EXPECT_EQ(stage.get<Animator>("Carrot").currentState(), GetParam().stateAfterPickUp);
}

INSTANTIATE_TEST_SUITE_P(Flag, PickAnimationTest,
                         ::testing::Values(AnimationCase{true, "carrot-still"},
                                           AnimationCase{false, "carrot-wiggle"}),
                         [](const auto& row) { return row.param.allowed ? "Allowed" : "NotAllowed"; });

TEST(ItemMoverPickTest, APickUpStopsTheItemsOwnLoop) {
    DragStage stage({}, Json::array({itemObject("Radio", {-6, 3}, 10,
                                                {{"isLoopType", true},
                                                 {"arrayOfObjectPlacedSounds", {"sounds/music-box.wav"}}})}));
    farm::Interactable& radio = stage.item("Radio");
    radio.PlayLoopSound();
    // Taken after the loop has started, so the starting sound is left out and only what the press
    // causes is compared.
    const std::size_t mark = stage.soundMark();
    stage.press({-6, 3});
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("stop on Radio"));
    // Stopping is not enough: the source must also let go of its clip.
    EXPECT_EQ(radio.myAudioSource->clip, nullptr);
}

// The drop stage: an apple at home, the juicer machine, the table.
class MachinePickTest : public ::testing::Test {
protected:
    MachinePickTest() : apple(stage.item("Pantry/Apple")) {}

    // Starts at the item's present position, so the finger offset is zero and the item is let go
    // exactly at `to`. The tests read the result of the drop right after this call.
    void dragAppleTo(Vec2 to) { stage.drag(Vec2(apple.transform().worldPosition()), to); }

    // Must stay declared before apple. Members are initialised in declaration order, and the
    // constructor looks the apple up in this stage.
    DragStage stage{{"drop-stage.json"}};
    farm::Interactable& apple;
};

// The drop starts the machine: its clip plays and its animation flag is cleared. Lifting the apple
// out must undo both, silence the juicer and clear the apple's link to it.
TEST_F(MachinePickTest, LiftingAnItemOutOfAMachineResetsTheMachine) {
    apple.animationToTrigger = stage.world.assets().animationClip("animations/juicer-spin.json");
    dragAppleTo({7.0f, 2.5f});
    // These two asserts make sure the machine is really running. Without them the checks after the
    // press could pass on a juicer that never started.
    ASSERT_EQ(stage.get<Animator>("Juicer").currentState(), "juicer-spin");
    ASSERT_FALSE(stage.item("Juicer").isAllowToChangeAnimation);
    const std::size_t mark = stage.soundMark();

    stage.press(Vec2(apple.transform().worldPosition()));

    EXPECT_EQ(selected(), "Apple");
    EXPECT_EQ(stage.get<Animator>("Juicer").currentState(), "juicer-idle");
    EXPECT_TRUE(stage.item("Juicer").isAllowToChangeAnimation);
    // The order matters here as well: the item's tap comes first, then the machine's stop.
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("one-shot tap on Sound Manager", "stop on Juicer"));
    EXPECT_EQ(stage.area("Juicer").myAudioSource->clip, nullptr);
    EXPECT_EQ(apple.lastInteractedWithObject.get(), nullptr);
}

// The counterpart of the juicer test. The table has no animator to reset, so the pick-up leaves
// lastInteractedWithObject pointing at the table.
TEST_F(MachinePickTest, AnAreaWithoutAnAnimatorKeepsTheLink) {
    dragAppleTo({0.0f, 0.0f});
    ASSERT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Table"));
    stage.press(Vec2(apple.transform().worldPosition()));
    EXPECT_EQ(selected(), "Apple");
    EXPECT_EQ(apple.lastInteractedWithObject.get(), &stage.object("Table"));
}

TEST_F(MachinePickTest, TheItemHearsItsDragEndBeforeItIsDropped) {
    auto& events = addListener<TouchEventListener>(stage);
    events.listenTo(apple);
    dragAppleTo({-3.9f, 1.2f});
    EXPECT_EQ(events.downs, 1);
    EXPECT_EQ(events.ends, 1);
    // The listener noted these values during the event. At that moment the apple was still
    // unparented and on the drag layer, so a handler of the drag end sees it as carried; only
    // afterwards does it go under the shelf point.
    EXPECT_EQ(events.parentAtEnd, "none");
    EXPECT_EQ(events.layerAtEnd, "Drag_Layer");
    EXPECT_EQ(pathOf(apple.transform().parent()), "Shelf/Point 2");
}

// A toy carried by a finger that grabbed it 0.2 right of and 0.1 below its middle.
class CarryTest : public ::testing::Test {
protected:
    CarryTest() {
        // Gives the toy a depth other than zero before it is picked up, so that a carry that reset
        // z would be noticed.
        stage.transform("Toy").setWorldPosition({-2.0f, 1.0f, 0.5f});
        stage.press({-1.8f, 0.9f});
    }

    Transform& toy() { return stage.transform("Toy"); }

    DragStage stage{{}, Json::array({itemObject("Toy", {-2, 1}, 10)})};
};

// The offset from finger to item is (-0.2, +0.1). A finger at (1, 2) therefore puts the toy at
// (0.8, 2.1), and one at (-9, -0.4) at (-9.2, -0.3), with z staying at 0.5 throughout.
TEST_F(CarryTest, TheItemFollowsTheFingerAtItsOffsetAndKeepsItsDepth) {
    ASSERT_EQ(selected(), "Toy");
    stage.moveTo({1.0f, 2.0f});
    EXPECT_THAT(toy().worldPosition(), IsNear(Vec3(0.8f, 2.1f, 0.5f)));
    EXPECT_THAT(mover(stage).curPosition, IsNear(Vec3(0.8f, 2.1f, 0.5f)));
    stage.moveTo({-9.0f, -0.4f});
    EXPECT_THAT(toy().worldPosition(), IsNear(Vec3(-9.2f, -0.3f, 0.5f)));
}

struct HeightCase {
    const char* name;
    float fingerY;
    // The finger's height plus the 0.1 offset, held between -5 and 5: a finger at 5.3 would put
    // the item at 5.4, which is cut to 5.
    float itemY; // after the clamp to the visible height
    // Runs linearly from 0.4 at height 0 to 1.0 at height -2 and stays constant outside that band.
    // At -0.5 a quarter of the way is covered, so 0.4 + 0.25 * 0.6 = 0.55.
    float scale;
};

void PrintTo(const HeightCase& c, std::ostream* out) {
    *out << c.name << ": finger at y " << c.fingerY;
}

// CarryTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second Test base.
class CarryHeightTest : public CarryTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(CarryHeightTest, TheItemStaysWithinTheVisibleHeightAndIsScaledByIt) {
    const HeightCase& c = GetParam();
    stage.moveTo({4.0f, c.fingerY});
    EXPECT_NEAR(toy().worldPosition().y, c.itemY, 1e-3f);
    // Only the height is limited; sideways the item keeps its offset, 4.0 - 0.2 = 3.8.
    EXPECT_NEAR(toy().worldPosition().x, 3.8f, 1e-3f);
    EXPECT_THAT(toy().localScale(), IsNear(Vec3(c.scale)));
}

INSTANTIATE_TEST_SUITE_P(
    Heights, CarryHeightTest,
    ::testing::Values(
        HeightCase{.name = "halfway down", .fingerY = -1.1f, .itemY = -1.0f, .scale = 0.7f},
        HeightCase{.name = "above the top line", .fingerY = 0.9f, .itemY = 1.0f, .scale = 0.4f},
        HeightCase{.name = "below the bottom line", .fingerY = -3.1f, .itemY = -3.0f, .scale = 1.0f},
        HeightCase{.name = "on the top line", .fingerY = -0.1f, .itemY = 0.0f, .scale = 0.4f},
        HeightCase{.name = "on the bottom line", .fingerY = -2.1f, .itemY = -2.0f, .scale = 1.0f},
        HeightCase{.name = "a quarter down", .fingerY = -0.6f, .itemY = -0.5f, .scale = 0.55f},
        HeightCase{.name = "held to the top of the view", .fingerY = 5.3f, .itemY = 5.0f, .scale = 0.4f},
        HeightCase{
            .name = "held to the bottom of the view", .fingerY = -5.3f, .itemY = -5.0f, .scale = 1.0f}),
    RowName());

// The camera moves up by 1 after the pick-up, which shifts the range from -5..5 to -4..6. The
// limits must therefore be worked out during the carry and not remembered from the press.
TEST_F(CarryTest, TheHeightLimitFollowsTheCamera) {
    stage.transform("Main Camera").setWorldPosition({0.0f, 1.0f, -10.0f});
    stage.moveTo({4.0f, 6.5f});
    EXPECT_NEAR(toy().worldPosition().y, 6.0f, 1e-3f);
    stage.moveTo({4.0f, -4.5f});
    EXPECT_NEAR(toy().worldPosition().y, -4.0f, 1e-3f);
}

TEST_F(CarryTest, TheScaleFollowsTheMoversTunables) {
    ItemMover& m = mover(stage);
    m.BottomYLimit = -4.0f;
    m.minScaling = 0.5f;
    m.maxScaling = 1.5f;
    // The item sits at -1.0, a quarter of the way from the top line at 0 to the new bottom line at
    // -4, so its scale is 0.5 + 0.25 * (1.5 - 0.5) = 0.75. The tunables are changed in mid-carry
    // and count from the next move.
    stage.moveTo({4.0f, -1.1f});
    EXPECT_THAT(toy().localScale(), IsNear(Vec3(0.75f)));
}

TEST_F(CarryTest, PanningIsBlockedWhileTheItemIsCarried) {
    Transform& camera = stage.transform("Main Camera");
    // The finger travels far enough sideways that a pan would show in the camera's position, which
    // is checked after the loop.
    for (float x : {0.0f, 2.0f, 4.0f, 6.0f}) {
        stage.moveTo({x, 0.9f});
        EXPECT_TRUE(CameraController::stop);
    }
    EXPECT_THAT(camera.worldPosition(), IsNear(Vec3(0.0f, 0.0f, -10.0f)));
    stage.lift();
    stage.waitForDrop();
    EXPECT_FALSE(CameraController::stop);
}

// The scaling works on a bare transform with no item, renderer or touch involved. At height -1,
// halfway between the lines at 0 and -2, the result is 0.7.
TEST(ItemMoverScaleTest, AnyTransformCanBeScaledByItsHeight) {
    DragStage stage;
    Transform& plain = stage.world.create("Plain").transform();
    plain.setWorldPosition({3.0f, -1.0f, 2.0f});
    ItemMover::instance->ChangeMyScaleAccordingToWorld(plain);
    EXPECT_THAT(plain.localScale(), IsNear(Vec3(0.7f)));
}

// A toy with no areas: its drop sends it home, to where it was picked up.
class ReleaseTest : public ::testing::Test {
protected:
    ReleaseTest() { events.listenTo(stage.item("Toy")); }

    DragStage stage{{},
                    Json::array({itemObject("Toy", {-6, 3}, 10, {{"tappingSound", "sounds/tap.wav"}}),
                                 itemObject("Ball", {3, 3}, 10)})};
    // Initialised from stage, so it has to stay declared after it.
    TouchEventListener& events = addListener<TouchEventListener>(stage);
};

TEST_F(ReleaseTest, TheDropComesATwentiethOfASecondAfterTheRelease) {
    stage.press({-6, 3});
    stage.moveTo({-4, 3});
    stage.lift();
    // The wait is 0.05 s, which is three frames here. The state is checked in the release frame
    // and after each of the next two; until the wait ends, the item still counts as carried in
    // every respect.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(events.ends, 0) << "frame " << frame;
        EXPECT_EQ(selected(), "Toy");
        EXPECT_TRUE(mover(stage).stop);
        EXPECT_TRUE(CameraController::stop);
        EXPECT_EQ(stage.sprite("Toy").sortingLayerName(), "Drag_Layer");
        // No step after the last check, so the loop ends just short of the drop and the step below
        // is the one that performs it.
        if (frame < 2)
            stage.world.step();
    }
    stage.world.step();
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(selected(), "none");
    EXPECT_FALSE(mover(stage).stop);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_EQ(stage.sprite("Toy").sortingLayerName(), "Default");
    EXPECT_THAT(stage.transform("Toy").worldPosition(), IsNear(Vec3(-6.0f, 3.0f, 0.0f)))
        << "home, as nothing took it";
}

class ReleaseWaitTest : public ReleaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReleaseWaitTest, ATouchDuringTheReleaseWaitPicksNothing) {
    stage.press({-6, 3});
    stage.lift();
    // The press runs a frame of its own, so one step fewer is needed: with 1 the press comes in
    // the very next frame, with 2 one frame later. Both are inside the three-frame wait.
    stage.world.step(GetParam() - 1);
    stage.press({3, 3}); // this many frames after the release
    EXPECT_EQ(stage.sprite("Ball").sortingLayerName(), "Default");
    // Not compared with "none", because the toy may rightly still be selected while its own
    // release is pending.
    EXPECT_NE(selected(), "Ball");
    // This finger has to be lifted too. Its release must not leave the flags raised or the mover
    // stuck.
    stage.lift();
    stage.waitForDrop();
    EXPECT_FALSE(mover(stage).stop);
    EXPECT_EQ(selected(), "none");

    stage.press({3, 3});
    EXPECT_EQ(selected(), "Ball") << "picking works again once the wait is over";
}

INSTANTIATE_TEST_SUITE_P(FramesAfterRelease, ReleaseWaitTest, ::testing::Values(1, 2),
                         [](const auto& row) { return std::to_string(row.param); });

// The flag is shared by everything that blocks panning. A release clears it after the usual three
// frames even when the mover picked nothing and did not raise the flag itself.
TEST_F(ReleaseTest, AReleaseWithNothingPickedStillUnblocksPanning) {
    CameraController::stop = true; // held by something else, a switch say
    stage.press({0, -4});
    EXPECT_EQ(selected(), "none");
    stage.lift();
    stage.world.step(2);
    EXPECT_TRUE(CameraController::stop);
    stage.world.step();
    EXPECT_FALSE(CameraController::stop);
}

TEST_F(ReleaseTest, AnItemDestroyedWhileCarriedIsForgottenAndTheFlagsStillClear) {
    stage.press({-6, 3});
    stage.moveTo({-5, 3});
    // Remembered so that the later move can be shown to leave curPosition alone once there is no
    // item to carry.
    const Vec3 last = mover(stage).curPosition;
    stage.world.engine().destroy(stage.object("Toy"));
    // Runs a frame so the destruction has taken effect before the finger moves again.
    stage.world.step();
    stage.moveTo({0, 0});
    EXPECT_THAT(mover(stage).curPosition, IsNear(last));
    stage.lift();
    stage.waitForDrop();
    EXPECT_FALSE(mover(stage).stop);
    EXPECT_FALSE(CameraController::stop);
    // Nothing in the test resets the selection; it has to read as null once its item is gone, not
    // as a dangling pointer.
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    // A warning or error would mean that some step of the carry or release still reached for the
    // destroyed item.
    for (const LogLine& line : stage.world.log().lines)
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

// The delayed drop must look at the selection again when the wait ends. If it has been cleared,
// the drag end, the layer reset and the way home are all skipped, but the two stop flags are still
// cleared.
TEST_F(ReleaseTest, AnItemClaimedDuringTheWaitIsNotDropped) {
    stage.press({-6, 3});
    stage.moveTo({-4, 2});
    stage.lift();
    ItemMover::selectedItem = nullptr; // as the character bar does
    stage.waitForDrop();
    EXPECT_EQ(events.ends, 0);
    EXPECT_EQ(stage.sprite("Toy").sortingLayerName(), "Drag_Layer");
    EXPECT_THAT(stage.transform("Toy").worldPosition(), IsNear(Vec3(-4.0f, 2.0f, 0.0f)));
    EXPECT_FALSE(mover(stage).stop);
    EXPECT_FALSE(CameraController::stop);
}

// A palm resting on the screen or a system gesture cancels the touch: the item is let go as by a
// lift, and the next touch elsewhere does not pull it there.
TEST_F(ReleaseTest, ACancelledTouchDropsTheItemLikeALift) {
    stage.press({-6, 3});
    stage.moveTo({-4, 2});
    stage.cancel();
    stage.waitForDrop();
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(selected(), "none");
    EXPECT_FALSE(mover(stage).stop);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_EQ(stage.sprite("Toy").sortingLayerName(), "Default");
    EXPECT_THAT(stage.transform("Toy").worldPosition(), IsNear(Vec3(-6.0f, 3.0f, 0.0f))) << "home";

    // The second touch lands on empty ground and moves. Had the cancelled touch left the carry
    // alive, the toy would now leave its home position.
    stage.press({6, -3});
    stage.moveTo({7, -4});
    EXPECT_THAT(stage.transform("Toy").worldPosition(), IsNear(Vec3(-6.0f, 3.0f, 0.0f)));
}

// The drop stage, whose floor keeps the apple where it is let go.
class TwoFingerDragTest : public MachinePickTest {
protected:
    Vec3 applePosition() { return apple.transform().worldPosition(); }
    Vec3 camera() { return stage.transform("Main Camera").worldPosition(); }
};

// The carry belongs to the finger that began it, here 0. Finger 1 moves during the carry, during
// the release wait and after the drop, and must never move the apple or the camera.
TEST_F(TwoFingerDragTest, ASecondFingerNeverTakesOverTheDrag) {
    stage.press(Vec2(applePosition()), 0);
    stage.moveTo({-3, -2}, 0);
    stage.press({2, 3}, 1);
    stage.moveTo({1, 3}, 1);
    EXPECT_THAT(applePosition(), IsNear(Vec3(-3.0f, -2.0f, -0.5f)))
        << "the other finger's moves are not the drag's";
    stage.moveTo({-2, -2}, 0);
    EXPECT_THAT(applePosition(), IsNear(Vec3(-2.0f, -2.0f, -0.5f))) << "the carrying finger still carries";

    stage.lift(0);
    // Each touch call runs a frame, so these two moves use up the first two frames of the wait and
    // the step below brings the drop.
    stage.moveTo({0, -3}, 1);
    stage.moveTo({1, -3}, 1);
    EXPECT_THAT(applePosition(), IsNear(Vec3(-2.0f, -2.0f, -0.5f))) << "the release wait";
    stage.world.step();
    EXPECT_EQ(selected(), "none");
    EXPECT_EQ(pathOf(apple.transform().parent()), "none");
    // Only x and y are compared; the depth is left open, since the carrying depth of -0.5 is not
    // what this check is about.
    EXPECT_NEAR(applePosition().x, -2.0f, 1e-3f) << "landed where the carrying finger let go";
    EXPECT_NEAR(applePosition().y, -2.0f, 1e-3f);
    EXPECT_EQ(apple.getComponent<SpriteRenderer>()->sortingLayerName(), "Default");

    // The finger left on the screen began beside another, so it cannot pan either.
    ASSERT_FALSE(CameraController::stop);
    stage.moveTo({6, -3}, 1);
    stage.moveTo({8, -3}, 1);
    stage.world.step(3);
    EXPECT_THAT(camera(), IsNear(Vec3(0.0f, 0.0f, -10.0f)));
}

// The lift of a tap made during the release wait, or a release of nothing, must not drop the item
// picked up next, nor unblock panning while it is carried.
TEST(ItemMoverReleaseTest, AQuickDoubleTapLeavesTheNextItemUnderTheFinger) {
    struct Case {
        const char* name;
        Vec2 firstTap;
        // Whether a second tap falls into the wait of the first. If so, its lift comes while the
        // toy's release is still pending and must not start a release of its own that hits the
        // ball.
        bool tapTwice;
    };
    const Case cases[] = {{"the toy tapped twice, then the ball taken", {-6, 3}, true},
                          {"a tap on nothing, then the ball taken within the wait", {0, -4}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragStage stage{{}, Json::array({itemObject("Toy", {-6, 3}, 10), itemObject("Ball", {3, 3}, 10)})};
        stage.press(c.firstTap);
        stage.lift();
        if (c.tapTwice) {
            stage.press(c.firstTap); // swallowed: the toy's release is still pending
            stage.lift();
            // The second press and lift took two of the three frames, so this one completes the
            // wait and the toy is dropped before the ball is pressed.
            stage.world.step(); // the toy's drop
        }
        // In the second case this press comes within three frames of a lift, yet it must pick: a
        // release that carried no item does not block the next pick-up.
        stage.press({3, 3});
        EXPECT_EQ(selected(), "Ball");
        // Longer than the three-frame wait, so a release left over from an earlier tap would have
        // struck by now.
        stage.world.step(4);
        EXPECT_EQ(selected(), "Ball") << "still carried";
        EXPECT_EQ(stage.sprite("Ball").sortingLayerName(), "Drag_Layer");
        EXPECT_TRUE(mover(stage).stop);
        EXPECT_TRUE(CameraController::stop);
        stage.moveTo({1, 2});
        EXPECT_THAT(stage.transform("Ball").worldPosition(), IsNear(Vec3(1.0f, 2.0f, 0.0f)));
        stage.lift();
        stage.waitForDrop();
        EXPECT_EQ(selected(), "none");
        EXPECT_FALSE(mover(stage).stop);
        EXPECT_FALSE(CameraController::stop);
    }
}

// Picking up an item that a drop is still moving (onto a point, falling, gliding, shrinking away,
// or held still by a machine) stops that motion where it is, without its ending: the item
// follows the finger alone, and no area announces an arrival.
struct MovingCase {
    const char* name;
    // Decides which motion the drop starts, by the area or empty space it lies over.
    Vec2 dropAt;
    // Short enough that the motion has not finished yet; the test asserts this before it presses.
    int framesBeforePickUp;
    // Sets a clip on the apple before the drop, so that the juicer plays it and holds the apple
    // meanwhile.
    bool machineAnimation;
};

void PrintTo(const MovingCase& c, std::ostream* out) {
    *out << c.name;
}

class PickMovingTest : public MachinePickTest, public ::testing::WithParamInterface<MovingCase> {};

TEST_P(PickMovingTest, PickingUpAMovingItemStopsItsMotionWithoutItsEnd) {
    const MovingCase& c = GetParam();
    if (c.machineAnimation)
        apple.animationToTrigger = stage.world.assets().animationClip("animations/juicer-spin.json");
    // Listens to all five areas, not just the one dropped on, so an arrival announced by the wrong
    // area is caught as well.
    auto& arrivals = addListener<ArrivalListener>(stage);
    for (const char* area : {"Shelf", "Crate", "Table", "Basket", "Juicer"})
        arrivals.listenTo(stage.area(area));
    dragAppleTo(c.dropAt);
    stage.world.step(c.framesBeforePickUp);
    Transform& carried = apple.transform();
    // Guards the premise: if the motion had already ended, the rest would pass without testing
    // anything.
    ASSERT_TRUE(stage.world.engine().tweens().isTweening(carried)) << "still moving";

    // Read afresh because the item has moved since it was let go. Pressing its exact position also
    // keeps the offset zero, which the check on x relies on.
    const Vec2 at = Vec2(carried.worldPosition());
    stage.press(at);
    ASSERT_EQ(selected(), "Apple");
    EXPECT_FALSE(stage.world.engine().tweens().isTweening(carried));
    stage.moveTo(at + Vec2(-1.0f, 0.0f));
    const Vec3 underFinger = carried.worldPosition();
    EXPECT_NEAR(underFinger.x, at.x - 1.0f, 1e-3f);
    // Gives a motion that was only paused, or an ending still queued, a full second to show itself
    // while the finger rests.
    stage.world.run(1.0f);
    EXPECT_THAT(carried.worldPosition(), IsNear(underFinger));
    EXPECT_EQ(carried.parent(), nullptr) << "not sent home";
    EXPECT_EQ(apple.getComponent<SpriteRenderer>()->sortingLayerName(), "Drag_Layer");
    EXPECT_TRUE(arrivals.arrivals.empty());
}

INSTANTIATE_TEST_SUITE_P(Motions, PickMovingTest,
                         ::testing::Values(MovingCase{.name = "onto a shelf point",
                                                      .dropAt = {-3.9f, 1.2f},
                                                      .framesBeforePickUp = 5,
                                                      .machineAnimation = false},
                                           MovingCase{.name = "falling to the ground",
                                                      .dropAt = {-8.0f, 0.0f},
                                                      .framesBeforePickUp = 10,
                                                      .machineAnimation = false},
                                           MovingCase{.name = "gliding down onto the table",
                                                      .dropAt = {0.0f, 3.0f},
                                                      .framesBeforePickUp = 10,
                                                      .machineAnimation = false},
                                           MovingCase{.name = "shrinking into the basket",
                                                      .dropAt = {4.2f, -0.6f},
                                                      .framesBeforePickUp = 5,
                                                      .machineAnimation = false},
                                           MovingCase{.name = "held on the juicer's point",
                                                      .dropAt = {7.0f, 2.5f},
                                                      .framesBeforePickUp = 5,
                                                      .machineAnimation = true}),
                         RowName());

} // namespace

namespace {

// An apple 0.9 wide on a floor that spans the rig's background, 22.22 units wide (x from -11.11
// to 11.11). It is carried from the middle of the floor and let go at `to`.
Vec3 appleLetGoAt(Vec2 to) {
    // The floor's top and bottom are at -3 and -4, so a drag along y = -3.5 stays at its middle
    // height. The stage lives only inside this function, which is why the position is returned by
    // value.
    const Json floor = {{"name", "Floor"},
                        {"tag", "Ground"},
                        {"transform", {{"position", {0, -3.5}}}},
                        {"components", {{{"type", "BoxCollider2D"}, {"size", {22.22, 1}}}}}};
    DragStage stage({}, Json::array({itemObject("Apple", {0, -3.5}, 10), floor}));
    stage.drag({0.0f, -3.5f}, to);
    return stage.transform("Apple").worldPosition();
}

// The apple's middle may come no nearer to an edge than half its width: 11.11 - 0.45 is about
// 10.66. At this height the carrying scale is 1.0, so the full width counts.
TEST(WorldEdgeDropTest, AnItemLetGoAcrossTheWorldsEdgeEndsWholeWithinIt) {
    const struct {
        const char* name;
        // What matters is whether a side still reaches the floor. At -11.5 the right side is at
        // about -11.05, inside the edge at -11.11, so the apple is pulled in; at -12 it is at
        // about -11.55, so nothing takes it and it returns to x = 0.
        float letGoX;
        float endX;
    } cases[] = {
        {"across the left edge: its left side on the edge", -10.91f, -10.661f},
        {"across the right edge", 10.91f, 10.661f},
        {"its middle on the edge", -11.11f, -10.661f},
        {"whole within the edge: where it was let go", -10.5f, -10.5f},
        {"in the middle", 3.0f, 3.0f},
        {"its middle beyond the edge, a side still over the world", -11.5f, -10.661f},
        {"wholly beyond the edge, over nothing: back home", -12.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 end = appleLetGoAt({c.letGoX, -3.5f});
        // The apple is only pushed sideways, so the height is expected unchanged in all rows,
        // including the one that goes home.
        EXPECT_NEAR(end.x, c.endX, 1e-3f);
        EXPECT_NEAR(end.y, -3.5f, 1e-3f);
    }
}

} // namespace
