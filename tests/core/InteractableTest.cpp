// An item's own bookkeeping: its drawing order as a whole, its home, the radius its drops search
// and the sounds it is placed with.

#include "CaseName.h"
#include "DragStage.h"

#include "platform/base/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Builds small scenes in JSON and checks what an item knows about itself: the orders of all its
// parts, the start it returns to, how far its drop search reaches and which sound a placing plays.
// The helpers assemble item descriptions piece by piece, and the tests load them into a DragStage.
// Most then call the item's methods directly, so results are read without waiting for a drag or a
// move.
Json sprite(const std::string& art, int order, const std::string& layer = "Default") {
    return {{"type", "SpriteRenderer"}, {"sprite", art}, {"sortingOrder", order}, {"sortingLayer", layer}};
}

// An inactive part is still created with its renderer, which lets tests tell apart code that
// counts hidden parts from code that skips them.
Json part(const std::string& name, const Json& renderer, bool active = true) {
    return {{"name", name}, {"active", active}, {"components", Json::array({renderer})}};
}

// An item drawn by its own sprite (7, on "Character_Layer"), a switched-off child (5) and a
// skinned arm on "Drag_Layer" (9).
Json layeredItem() {
    // Only the type is swapped: the skinned mesh takes the same sprite, order and layer fields as
    // a sprite renderer.
    Json arm = sprite("art/items/carrot.svg", 9, "Drag_Layer");
    arm["type"] = "SkinnedSpriteMesh";
    return {
        {"name", "Doll"},
        {"components",
         Json::array({sprite("art/items/apple.svg", 7, "Character_Layer"), {{"type", "Interactable"}}})},
        {"children", Json::array({part("Hat", sprite("art/items/egg.svg", 5), false), part("Arm", arm)})}};
}

// The lowest order, 5, belongs to the switched-off hat, and the highest, 9, to the arm on another
// layer, so neither activity nor layer narrows the count. After the body is set to 12 the answer
// follows, so it is worked out on each call, not kept.
TEST(InteractableSortingTest, TheLowestAndHighestOrdersCountEveryPartSwitchedOffOrNot) {
    DragStage stage({}, Json::array({layeredItem()}));
    farm::Interactable& doll = stage.item("Doll");
    EXPECT_EQ(doll.GetLowesetSortingOrder(), 5);
    EXPECT_EQ(doll.GetHighestSortingOrder(), 9);
    stage.sprite("Doll").sortingOrder = 12;
    EXPECT_EQ(doll.GetHighestSortingOrder(), 12);
}

// The target is the order of the lowest part, and the others move by the same amount. For 20 the
// shift is 20 - 5 = 15, so 5, 7 and 9 become 20, 22 and 24; for -3 it is -8, giving -3, -1 and 1.
struct ShiftCase {
    const char* name;
    int to;
    int hat;
    int doll;
    int arm;
};

class SortingShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(SortingShiftTest, AMoveToAnOrderKeepsThePartsApartAndPutsThemAllOnTheLayer) {
    DragStage stage({}, Json::array({layeredItem()}));
    stage.item("Doll").ChangeMySortingOrderAccordingToPlace(GetParam().to, "Default");
    const auto& hat = stage.sprite("Doll/Hat");
    const auto& doll = stage.sprite("Doll");
    const auto& arm = stage.get<SkinnedSpriteMesh>("Doll/Arm");
    EXPECT_EQ(hat.sortingOrder, GetParam().hat);
    EXPECT_EQ(doll.sortingOrder, GetParam().doll);
    EXPECT_EQ(arm.sortingOrder, GetParam().arm);
    // The parts start on different layers. The row that moves to 5 shifts nothing, so it shows
    // that the layer is still set when the orders stay the same.
    for (const Renderer* renderer : std::vector<const Renderer*>{&hat, &doll, &arm})
        EXPECT_EQ(renderer->sortingLayerName(), "Default");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortingShiftTest,
    ::testing::Values(ShiftCase{.name = "to 20", .to = 20, .hat = 20, .doll = 22, .arm = 24},
                      ShiftCase{.name = "to minus 3", .to = -3, .hat = -3, .doll = -1, .arm = 1},
                      ShiftCase{.name = "to 5", .to = 5, .hat = 5, .doll = 7, .arm = 9}),
    RowName());

// A toy on a turned shelf; the scene puts it at (1, 0.5) with scale 0.8, undraggable, drawn at
// 3 and 6 on "Character_Layer". Before its first frame it is turned to 15 degrees and moved.
class ResetTest : public ::testing::Test {
protected:
    ResetTest()
        : item(stage.item("Shelf/Toy")), toy(item.transform()), toySprite(stage.sprite("Shelf/Toy")),
          leafSprite(stage.sprite("Shelf/Toy/Leaf")) {
        // These changes come after creation but before the first frame, which separates the two
        // moments at which a start value can be taken. The later checks show that the place comes
        // from creation and the turn from the first frame.
        toy.setLocalEulerAngles({0.0f, 0.0f, 15.0f});
        toy.setLocalPosition({9.0f, 9.0f, 0.0f});
        stage.world.step();
    }

    // The first frame is held back so that the constructor can change the toy before stepping it.
    // The stage is declared first because the references below it point into it.
    DragStage stage{{},
                    Json::parse(R"([
        {"name": "Shelf", "transform": {"position": [-4, 2], "rotation": [0, 0, 30]},
         "children": [{"name": "Toy", "transform": {"position": [1, 0.5], "scale": [0.8, 0.8, 1]},
                       "components": [{"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 3,
                                       "sortingLayer": "Character_Layer"},
                                      {"type": "Interactable", "isAllowToDrag": false}],
                       "children": [{"name": "Leaf", "components": [{"type": "SpriteRenderer",
                                     "sprite": "art/items/egg.svg", "sortingOrder": 6, "sortingLayer": "Character_Layer"}]}]}]},
        {"name": "Elsewhere", "transform": {"position": [5, -3], "scale": [2, 2, 1]}}
      ])"),
                    FirstFrame::Hold};
    farm::Interactable& item;
    Transform& toy;
    SpriteRenderer& toySprite;
    SpriteRenderer& leafSprite;
};

TEST_F(ResetTest, ResetMeSendsTheItemBackToItsStart) {
    // Everything a reset has to restore is disturbed here: parent, scale, place, turn,
    // draggability, orders and layer. The new parent also has a scale of 2, so a reset that kept
    // it would show.
    toy.setParent(&stage.transform("Elsewhere"));
    toy.setLocalScale(Vec3(3.0f));
    toy.setWorldPosition({0.0f, -4.0f, 2.0f});
    toy.setWorldEulerAngles({0.0f, 0.0f, 80.0f});
    item.isAllowToDrag = true;
    item.ChangeMySortingOrderAccordingToPlace(50, "Drag_Layer");

    // The second round starts from an item already at home, so the saved start must survive a
    // reset and give the same result again.
    for (int time = 0; time < 2; ++time) {
        item.ResetMe();
        EXPECT_EQ(pathOf(toy.parent()), "Shelf");
        EXPECT_THAT(toy.localScale(), IsNear(Vec3(0.8f, 0.8f, 1.0f)));
        EXPECT_THAT(toy.localPosition(), IsNear(Vec3(1.0f, 0.5f, 0.0f))) << "the place it was created at";
        // The shelf is turned by 30 degrees, so the toy's local 15 stood at 45 in the world before
        // the reset. The expected 15 is a world angle, not a local one.
        EXPECT_NEAR(toy.worldEulerAngles().z, 15.0f, 1e-3f)
            << "the turn it had before its first frame, in the world";
        EXPECT_FALSE(item.isAllowToDrag);
        EXPECT_EQ(toySprite.sortingOrder, 3);
        EXPECT_EQ(leafSprite.sortingOrder, 6);
        // The orders return to 3 and 6, but the layer becomes Default and not the Character_Layer
        // the scene gave them.
        EXPECT_EQ(toySprite.sortingLayerName(), "Default");
        EXPECT_EQ(leafSprite.sortingLayerName(), "Default");
    }
}

// The scene gives the toy no layer, so the item has to set it itself by the time its first frame
// has run.
TEST_F(ResetTest, AnItemComesToLifeOnTheInteractableLayer) {
    EXPECT_EQ(item.gameObject().layer(),
              stage.world.engine().project().physicsLayerNumber("InteractableObject"));
}

// An item resolved at the origin, where a pad's collider begins `edge` units to the right; the
// pad takes it only when the drop search, a quarter of the item's width, reaches that far.
struct ReachCase {
    const char* name;
    Json item; // components and children of the item
    // The gap between the item's centre and the pad. A two-unit sprite reaches 2 / 4 = 0.5, so
    // 0.45 is inside and 0.55 outside; a one-unit sprite reaches only 0.25.
    float edge;
    bool placed;
};

void PrintTo(const ReachCase& c, std::ostream* out) {
    *out << c.name;
}

// The width in units is the art's pixel width over pixelsPerUnit, so halving the second number,
// from 70 to 35, doubles the egg from one unit to two.
Json twoUnitEgg() {
    return {{"art", "art/items/egg.svg"}, {"pixelsPerUnit", 35}};
}
Json oneUnitEgg() {
    return {{"art", "art/items/egg.svg"}, {"pixelsPerUnit", 70}};
}
Json sixUnitBasket() {
    return {{"art", "art/sandbox/basket.svg"}, {"pixelsPerUnit", 40}};
}

// The Interactable must stay the first component here and in withParts, because the reach test
// writes the collider list into component 0.
Json withSprite(const Json& picture, float scale = 1.0f) {
    return {{"transform", {{"scale", {scale, scale, 1}}}},
            {"components",
             Json::array({{{"type", "Interactable"}}, {{"type", "SpriteRenderer"}, {"sprite", picture}}})}};
}

// A null picture leaves the item without a sprite of its own, so its reach has to come from the
// children, in the order they are listed.
Json withParts(const Json& own, const Json& children) {
    Json components = Json::array({{{"type", "Interactable"}}});
    if (!own.is_null())
        components.push_back({{"type", "SpriteRenderer"}, {"sprite", own}});
    return {{"components", components}, {"children", children}};
}

Json spritePart(const std::string& name, const Json& picture, bool active,
                const char* type = "SpriteRenderer") {
    return part(name, {{"type", type}, {"sprite", picture}}, active);
}

class DropReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(DropReachTest, TheDropSearchReachesAQuarterOfTheFirstShownSpritesWidth) {
    const ReachCase& c = GetParam();
    Json item = c.item;
    item["name"] = "Item";
    // Set through nested keys, so a scale already given by withSprite is kept and only the
    // position is added.
    item["transform"]["position"] = {-8, 4};
    item["components"][0]["arrayOfAreasToCollideWith"] = {"#pad:BoxCollider2D"};
    const Json pad = Json::parse(R"({"id": "pad", "name": "Pad", "components": [
        {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
        {"type": "PlacingObjectData", "arrayOfPoints": ["#pad-point"]}],
        "children": [{"id": "pad-point", "name": "Point"}]})");
    DragStage stage({}, Json::array({item, pad}));
    // The pad is one unit wide and placed by its centre, so half a unit is added to put its left
    // side exactly at the edge.
    stage.transform("Pad").setWorldPosition({c.edge + 0.5f, 0.0f, 0.0f});

    Transform& moved = stage.transform("Item");
    moved.setWorldPosition(Vec3(0.0f));
    moved.setLocalScale(Vec3(4.0f)); // as carried: the reach was measured before the first frame
    stage.item("Item").InteractedWith();
    // A missed pad leaves nothing else to land on, so the item goes home, and its home has no
    // parent.
    EXPECT_EQ(pathOf(moved.parent()), c.placed ? "Pad/Point" : "none");
    if (!c.placed) {
        EXPECT_THAT(moved.worldPosition(), IsNear(Vec3(-8.0f, 4.0f, 0.0f))) << "home, as nothing is below";
    }
}

// The six-unit basket would reach 1.5 and take both edges. It therefore shows which sprite was
// measured: missing at 0.45 beside a one-unit body, or at 0.55 when hidden, means the basket was
// not used.
INSTANTIATE_TEST_SUITE_P(
    Sprites, DropReachTest,
    ::testing::Values(
        ReachCase{.name = "two units wide reaches 0.45",
                  .item = withSprite(twoUnitEgg()),
                  .edge = 0.45f,
                  .placed = true},
        ReachCase{.name = "two units wide misses 0.55",
                  .item = withSprite(twoUnitEgg()),
                  .edge = 0.55f,
                  .placed = false},
        ReachCase{.name = "one unit scaled by two reaches 0.45",
                  .item = withSprite(oneUnitEgg(), 2.0f),
                  .edge = 0.45f,
                  .placed = true},
        ReachCase{
            .name = "one unit misses 0.45", .item = withSprite(oneUnitEgg()), .edge = 0.45f, .placed = false},
        ReachCase{.name = "its own sprite comes first",
                  .item = withParts(oneUnitEgg(), Json::array({spritePart("Big", sixUnitBasket(), true)})),
                  .edge = 0.45f,
                  .placed = false},
        ReachCase{.name = "a part switched off is passed over",
                  .item = withParts(nullptr, {spritePart("Big", sixUnitBasket(), false),
                                              spritePart("Egg", twoUnitEgg(), true)}),
                  .edge = 0.55f,
                  .placed = false},
        ReachCase{.name = "the first part shown counts",
                  .item = withParts(nullptr, {spritePart("Big", sixUnitBasket(), false),
                                              spritePart("Egg", twoUnitEgg(), true)}),
                  .edge = 0.45f,
                  .placed = true},
        ReachCase{.name = "a skinned mesh when there is no sprite",
                  .item = withParts(nullptr, Json::array({spritePart("Arm", twoUnitEgg(), true,
                                                                     "SkinnedSpriteMesh")})),
                  .edge = 0.45f,
                  .placed = true}),
    RowName());

// An item resolved onto a pad's point, with the sounds of each case.
struct SoundCase {
    const char* name;
    std::vector<std::string> areaSounds;
    bool areaLoops;
    std::vector<std::string> itemSounds;
    bool itemLoops;
    // The expected play log also names the object that sounds: one-shots go through the Sound
    // Manager, while loops run on the area's or the item's own source.
    std::vector<std::string> heard;
};

void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

Json soundList(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const std::string& name : names)
        list.push_back("sounds/" + name + ".wav");
    return list;
}

// A toy at home, over the pad at (0, 0) with one point; areas loop at 0.4, items at 0.6.
DragStage soundStage(const std::vector<std::string>& areaSounds, bool areaLoops,
                     const std::vector<std::string>& itemSounds, bool itemLoops) {
    // The toy's home is already over the pad, so a direct InteractedWith places it without a drag.
    // The different volumes, 0.6 here and 0.4 on the pad, tell the two settings apart.
    Json toy = itemObject("Toy", {0, 0}, 10,
                          {{"arrayOfObjectPlacedSounds", soundList(itemSounds)},
                           {"isLoopType", itemLoops},
                           {"ClipVolume", 0.6},
                           {"arrayOfAreasToCollideWith", {"#pad:BoxCollider2D"}}});
    Json pad = Json::parse(R"({"id": "pad", "name": "Pad", "components": [
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "PlacingObjectData", "arrayOfPoints": ["#pad-point"], "ClipVolume": 0.4}],
        "children": [{"id": "pad-point", "name": "Point"}]})");
    // Index 1 is the PlacingObjectData in the text above, so the order of the pad's components
    // must not change without changing these lines.
    pad["components"][1]["arrayOfObjectPlacedSounds"] = soundList(areaSounds);
    pad["components"][1]["isLoopType"] = areaLoops;
    // Built in the return statement itself, so the caller's stage is made in place and references
    // inside it are not left pointing at a moved-from object.
    return DragStage({}, Json::array({pad, toy}));
}

class PlacedSoundTest : public ::testing::TestWithParam<SoundCase> {};

// An area with sounds wins whether or not it loops, and the item's own list is used only when the
// area's is empty. The area's loop flag alone does not count: in the item loop case it is set
// without sounds, and the toy plays its own loop.
TEST_P(PlacedSoundTest, TheAreasSoundsComeFirstThenTheItemsOwn) {
    const SoundCase& c = GetParam();
    DragStage stage = soundStage(c.areaSounds, c.areaLoops, c.itemSounds, c.itemLoops);
    farm::Interactable& toy = stage.item("Toy");
    ASSERT_THAT(stage.heardSince(), IsEmpty()) << "own sources do not play on creation";
    toy.InteractedWith();
    ASSERT_EQ(pathOf(toy.transform().parent()), "Pad/Point");
    EXPECT_THAT(stage.heardSince(), ElementsAreArray(c.heard));
}

INSTANTIATE_TEST_SUITE_P(Sounds, PlacedSoundTest,
                         ::testing::Values(SoundCase{.name = "area one-shot",
                                                     .areaSounds = {"place"},
                                                     .areaLoops = false,
                                                     .itemSounds = {"pop"},
                                                     .itemLoops = false,
                                                     .heard = {"one-shot place on Sound Manager"}},
                                           SoundCase{.name = "area loop",
                                                     .areaSounds = {"machine-hum"},
                                                     .areaLoops = true,
                                                     .itemSounds = {"pop"},
                                                     .itemLoops = true,
                                                     .heard = {"play machine-hum looping on Pad"}},
                                           SoundCase{.name = "item one-shot",
                                                     .areaSounds = {},
                                                     .areaLoops = false,
                                                     .itemSounds = {"pop"},
                                                     .itemLoops = false,
                                                     .heard = {"one-shot pop on Sound Manager"}},
                                           SoundCase{.name = "item loop",
                                                     .areaSounds = {},
                                                     .areaLoops = true,
                                                     .itemSounds = {"music-box"},
                                                     .itemLoops = true,
                                                     .heard = {"play music-box looping on Toy"}},
                                           SoundCase{.name = "nothing to play",
                                                     .areaSounds = {},
                                                     .areaLoops = false,
                                                     .itemSounds = {},
                                                     .itemLoops = false,
                                                     .heard = {}},
                                           SoundCase{.name = "a looping item without sounds",
                                                     .areaSounds = {},
                                                     .areaLoops = false,
                                                     .itemSounds = {},
                                                     .itemLoops = true,
                                                     .heard = {}}),
                         RowName());

// The source carries the item's loop setting and volume from the start but must not play yet. A
// one-shot item has no source, and its loop calls are made anyway to show that they cope with the
// null reference.
TEST(InteractableSoundTest, OnlyALoopingItemGetsItsOwnSourceAndItIsQuietUntilPlaced) {
    DragStage looping = soundStage({}, false, {"music-box"}, true);
    const AudioSource& source = *looping.item("Toy").myAudioSource;
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.volume, 0.6f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(&source.gameObject(), &looping.object("Toy"));

    DragStage plain = soundStage({}, false, {"pop"}, false);
    EXPECT_EQ(plain.item("Toy").myAudioSource.get(), nullptr);
    plain.item("Toy").PlayLoopSound();
    plain.item("Toy").StopLoopSound();
    EXPECT_THAT(plain.heardSince(), IsEmpty()) << "loop calls on an item without its own source do nothing";
}

TEST(InteractableSoundTest, TheItemsLoopStopsAndForgetsItsClip) {
    DragStage stage = soundStage({}, false, {"music-box"}, true);
    farm::Interactable& toy = stage.item("Toy");
    toy.PlayLoopSound();
    EXPECT_TRUE(toy.myAudioSource->isPlaying());
    // Stopping also clears the clip, so the next PlayLoopSound has to set one again. The log shows
    // one play and one stop, in that order.
    toy.StopLoopSound();
    EXPECT_THAT(stage.heardSince(), ElementsAre("play music-box looping on Toy", "stop on Toy"));
    EXPECT_EQ(toy.myAudioSource->clip, nullptr);
}

// With several sounds to choose from, each placing picks one with the engine's seeded numbers.
class SoundPickTest : public ::testing::TestWithParam<bool> {};

TEST_P(SoundPickTest, PicksFollowTheEnginesSeed) {
    const std::vector<std::string> sounds = {"chime", "pop", "place", "whoosh"};
    const bool fromArea = GetParam();
    // In the area case the item is given a sound of its own, tap, which is not in the expected
    // list; hearing it would mean the item's list was used.
    DragStage stage =
        fromArea ? soundStage(sounds, false, {"tap"}, false) : soundStage({}, false, sounds, false);
    constexpr std::uint32_t seed = 42;
    // Seeded after the stage is built, so random numbers drawn while loading cannot shift the
    // picks. The second generator starts from the same seed and has to stay in step, one draw for
    // each placing.
    stage.world.engine().random().seed(seed);
    Random expected(seed);
    farm::Interactable& toy = stage.item("Toy");
    std::vector<std::string> wanted;
    for (int placing = 0; placing < 12; ++placing) {
        toy.InteractedWith(); // it stays on its point and is placed again
        // With four sounds the index is drawn from 0 to 3. A different range, or an extra draw per
        // placing, would make the two sequences part within the twelve placings.
        wanted.push_back("one-shot " + sounds[static_cast<std::size_t>(expected.range(0, 4))] +
                         " on Sound Manager");
    }
    EXPECT_THAT(stage.heardSince(), ElementsAreArray(wanted));
}

// Names the two runs by the list that supplies the sounds, since a bare true or false would say
// little in the test's name.
INSTANTIATE_TEST_SUITE_P(Lists, SoundPickTest, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "AreaSounds" : "ItemSounds"; });

} // namespace
