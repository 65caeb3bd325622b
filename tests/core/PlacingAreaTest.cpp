// A placing area's own rules: the order placed items are drawn at, its points, its collider and
// its looping sound.

#include "CaseName.h"
#include "DragStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drag_stage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An area whose references, when given, are a sprite at 7 and a skinned mesh at 3.
struct OrderCase {
    // Serves both as the label in failure messages and as the source of the row's test name.
    const char* name;
    bool spriteReference;
    bool meshReference;
    bool manual;
    int configured; // sortingOrderOfPlacingObject in the scene
    int expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds the area for one row. A reference is written as an object id followed by the component
// type, such as "#sp:SpriteRenderer".
Json orderArea(const OrderCase& c) {
    Json data = {{"type", "PlacingObjectData"},
                 {"isManualMode", c.manual},
                 {"sortingOrderOfPlacingObject", c.configured}};
    // The key is left out altogether when a row has no reference, so the area's field stays unset.
    if (c.spriteReference)
        data["objectForReference_SP"] = "#sp:SpriteRenderer";
    if (c.meshReference)
        data["objectForReference_SMI"] = "#smi:SkinnedSpriteMesh";
    // Both children are present in each row, whether referenced or not. An area that used a
    // child's order without being told to would therefore fail the row without references.
    Json area = Json::parse(R"({"name": "Area", "children": [
        {"id": "sp", "name": "Sprite Reference",
         "components": [{"type": "SpriteRenderer", "sprite": "art/sandbox/shelf.svg", "sortingOrder": 7}]},
        {"id": "smi", "name": "Mesh Reference",
         "components": [{"type": "SkinnedSpriteMesh", "sprite": "art/sandbox/shelf.svg", "sortingOrder": 3}]}]})");
    area["components"] = Json::array({{{"type", "BoxCollider2D"}}, data});
    return area;
}

class PlacingOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PlacingOrderTest, PlacedItemsAreDrawnOneAboveTheReference) {
    const OrderCase& c = GetParam();
    DragStage stage({}, Json::array({orderArea(c)}));
    farm::PlacingObjectData& area = stage.area("Area");
    // The field is read before the getter is called, so its value must already have been worked
    // out on enabling and cannot be a by-product of the call below.
    EXPECT_EQ(area.sortingOrderOfPlacingObject, c.expected) << "worked out when the area is enabled";
    EXPECT_EQ(area.getSortingOrderToPlace(), c.expected);
}

// The sprite at 7 gives 8 and the mesh at 3 gives 4. With both set, 4 is expected, so the mesh
// wins by kind and not by the higher order. Manual mode ignores both references and keeps 15; with
// no reference the configured 6 stays as it is, without the added one.
INSTANTIATE_TEST_SUITE_P(References, PlacingOrderTest,
                         ::testing::Values(OrderCase{.name = "a sprite",
                                                     .spriteReference = true,
                                                     .meshReference = false,
                                                     .manual = false,
                                                     .configured = 0,
                                                     .expected = 8},
                                           OrderCase{.name = "a skinned mesh wins over a sprite",
                                                     .spriteReference = true,
                                                     .meshReference = true,
                                                     .manual = false,
                                                     .configured = 0,
                                                     .expected = 4},
                                           OrderCase{.name = "a skinned mesh alone",
                                                     .spriteReference = false,
                                                     .meshReference = true,
                                                     .manual = false,
                                                     .configured = 0,
                                                     .expected = 4},
                                           OrderCase{.name = "manual mode keeps its order",
                                                     .spriteReference = true,
                                                     .meshReference = true,
                                                     .manual = true,
                                                     .configured = 15,
                                                     .expected = 15},
                                           OrderCase{.name = "no reference keeps the configured order",
                                                     .spriteReference = false,
                                                     .meshReference = false,
                                                     .manual = false,
                                                     .configured = 6,
                                                     .expected = 6}),
                         RowName());

TEST(PlacingOrderFollowTest, TheOrderFollowsTheReferenceAtEveryRead) {
    DragStage stage({}, Json::array({orderArea({"a sprite", true, false, false, 0, 8})}));
    farm::PlacingObjectData& area = stage.area("Area");
    // The reference changes after the area was enabled, and the area is not enabled again. The
    // getter must look at the sprite afresh: 12 + 1 = 13, not the 8 worked out earlier.
    stage.sprite("Area/Sprite Reference").sortingOrder = 12;
    EXPECT_EQ(area.getSortingOrderToPlace(), 13);
}

std::vector<std::string> pointNames(const farm::PlacingObjectData& area) {
    std::vector<std::string> names;
    // An unset entry is listed as "none" rather than skipped, so a hole in the list shows up in
    // the comparison.
    for (const Ref<Transform>& point : area.arrayOfPoints)
        names.push_back(point ? point->name() : "none");
    return names;
}

// A box with three children, and a point of its own list elsewhere.
Json box(bool autoGet, int children) {
    // The list refers to the id "outside", so a scene using this box also needs the object defined
    // below.
    Json area = Json::parse(R"({"name": "Box", "components": [{"type": "BoxCollider2D"},
        {"type": "PlacingObjectData", "arrayOfPoints": ["#outside"]}]})");
    // Index 1 is the placing component, since the collider is listed first; reordering the text
    // above would set the flag on the wrong one.
    area["components"][1]["isAutoGet"] = autoGet;
    area["children"] = Json::array();
    // Names run "Slot A", "Slot B" and so on, in the order the children are added.
    for (int i = 0; i < children; ++i)
        area["children"].push_back({{"name", std::string("Slot ") + char('A' + i)}});
    return area;
}

const Json outside = Json::parse(R"({"id": "outside", "name": "Outside Point"})");

// The listed outside point must disappear: collected children replace the scene's list and are not
// added to it.
TEST(PlacingPointsTest, AnAutoGetAreaTakesItsDirectChildrenInOrder) {
    DragStage stage({}, Json::array({outside, box(true, 3)}));
    farm::PlacingObjectData& area = stage.area("Box");
    EXPECT_THAT(pointNames(area), ElementsAre("Slot A", "Slot B", "Slot C"));

    // The children are added while the area is off, so that enabling it is what brings them into
    // the list. The grandchild sits under Slot A and must stay out, because only direct children
    // count as points.
    area.setEnabled(false);
    stage.world.create("Slot D", &stage.transform("Box"));
    stage.world.create("Grandchild", &stage.transform("Box/Slot A"));
    area.setEnabled(true);
    EXPECT_THAT(pointNames(area), ElementsAre("Slot A", "Slot B", "Slot C", "Slot D"))
        << "rebuilt when enabled";
}

// The list ends up empty even though the scene names an outside point; finding no children does
// not bring that point back.
TEST(PlacingPointsTest, AnAutoGetAreaWithoutChildrenHasNoPoints) {
    DragStage stage({}, Json::array({outside, box(true, 0)}));
    EXPECT_THAT(pointNames(stage.area("Box")), IsEmpty());
}

TEST(PlacingPointsTest, WithoutAutoGetThePointsAreTheScenesList) {
    DragStage stage({}, Json::array({outside, box(false, 3)}));
    EXPECT_THAT(pointNames(stage.area("Box")), ElementsAre("Outside Point"));
}

// The cup and "Near" both stand at the origin, so distance alone would choose "Near". Its price
// tag makes it occupied, even though that is no placed item, and the cup goes to "Far", one unit
// away and still inside the ledge's collider.
TEST(PlacingPointsTest, APointHoldingAnythingIsTaken) {
    DragStage stage({}, Json::parse(R"([
        {"name": "Ledge", "components": [
            {"type": "BoxCollider2D", "size": [3, 1], "isTrigger": true},
            {"type": "PlacingObjectData", "isAutoGet": true}],
         "children": [{"name": "Near", "children": [{"name": "Price Tag"}]},
                      {"name": "Far", "transform": {"position": [1, 0]}}]},
        {"name": "Cup", "components": [
            {"type": "SpriteRenderer", "sprite": "art/items/egg.svg"},
            {"type": "Interactable"}]}
      ])"));
    farm::Interactable& cup = stage.item("Cup");
    // An item is tried only against the areas it lists, so the ledge's collider has to be entered
    // before the interaction.
    cup.arrayOfAreasToCollideWith = {Ref<Collider2D>(stage.get<BoxCollider2D>("Ledge"))};
    cup.InteractedWith();
    EXPECT_EQ(pathOf(cup.transform().parent()), "Ledge/Far");
}

TEST(PlacingColliderTest, TheAreasOwnColliderIsTakenAndMadeATrigger) {
    // The scene text neither links the collider to the area nor marks it as a trigger, so both
    // must come from the area itself.
    DragStage stage({}, Json::parse(R"([{"name": "Bench", "components": [
        {"type": "BoxCollider2D", "size": [2, 1]}, {"type": "PlacingObjectData"}]}])"));
    farm::PlacingObjectData& area = stage.area("Bench");
    ASSERT_NE(area.myCollider2D.get(), nullptr);
    EXPECT_EQ(area.myCollider2D.get(), &stage.get<BoxCollider2D>("Bench"));
    EXPECT_TRUE(area.myCollider2D->isTrigger);
}

// One area for both kinds of sound: the flag decides whether the hum loops, while the clip and the
// volume of 0.3 stay the same.
Json loopingArea(bool loops) {
    Json area = Json::parse(R"({"name": "Mixer", "components": [
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "PlacingObjectData", "isAutoGet": true, "arrayOfObjectPlacedSounds": ["sounds/machine-hum.wav"],
         "ClipVolume": 0.3}],
        "children": [{"name": "Point"}]})");
    area["components"][1]["isLoopType"] = loops;
    return area;
}

TEST(PlacingSoundTest, ALoopingAreaGetsAQuietLoopingSourceOfItsOwn) {
    DragStage stage({}, Json::array({loopingArea(true)}));
    // The scene lists no audio source, so this one was created by the area on its own object. It
    // starts silent and waits for an arrival.
    const AudioSource& source = *stage.area("Mixer").myAudioSource;
    EXPECT_EQ(&source.gameObject(), &stage.object("Mixer"));
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_THAT(stage.heardSince(), IsEmpty());

    DragStage plain({}, Json::array({loopingArea(false)}));
    EXPECT_EQ(plain.area("Mixer").myAudioSource.get(), nullptr);
    // With no source at all, stopping must do nothing instead of reaching through the empty
    // reference.
    plain.area("Mixer").StopLoopSound();
    EXPECT_THAT(plain.heardSince(), IsEmpty()) << "nothing to stop";
}

TEST(PlacingSoundTest, StopLoopSoundStopsTheAreasLoopAndForgetsItsClip) {
    Json blender =
        itemObject("Blender", {0, 0}, 10, {{"arrayOfAreasToCollideWith", {"#mixer:BoxCollider2D"}}});
    Json mixer = loopingArea(true);
    // The blender names its area by this id, which the shared helper does not set.
    mixer["id"] = "mixer";
    DragStage stage({}, Json::array({mixer, blender}));
    farm::PlacingObjectData& area = stage.area("Mixer");
    // Putting the blender down in the mixer is what starts the loop; the check that follows makes
    // sure there is a sound to stop.
    stage.item("Blender").InteractedWith();
    ASSERT_TRUE(area.myAudioSource->isPlaying());

    area.StopLoopSound();
    EXPECT_THAT(stage.heardSince(), ElementsAre("play machine-hum looping on Mixer", "stop on Mixer"));
    // Stopping also drops the clip, so the source no longer refers to the sound it last played.
    EXPECT_EQ(area.myAudioSource->clip, nullptr);
    EXPECT_FALSE(area.myAudioSource->isPlaying());
}

TEST(PlacingEventTest, AnArrivalIsAnnouncedToEveryListenerWithThePoint) {
    DragStage stage({}, Json::array({loopingArea(false)}));
    farm::PlacingObjectData& area = stage.area("Mixer");
    // Raising with no listener must pass without effect. The counts of one further down also show
    // that this early arrival is not kept and delivered later.
    area.PlayObjectPlacedEvent(stage.transform("Mixer/Point")); // nobody listens yet
    auto& first = addListener<ArrivalListener>(stage);
    auto& second = addListener<ArrivalListener>(stage);
    first.listenTo(area);
    second.listenTo(area);
    area.PlayObjectPlacedEvent(stage.transform("Mixer/Point"));
    // Checked with ASSERT because the last line reads the first entry, which must exist.
    ASSERT_EQ(first.arrivals.size(), 1u);
    ASSERT_EQ(second.arrivals.size(), 1u);
    EXPECT_EQ(first.arrivals[0].point, "Point");
}

} // namespace
