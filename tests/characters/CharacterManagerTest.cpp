// Characters on the drag stage: what start-up finds, outfits, where a dropped character lands
// (areas around and below it, ground, back to the bar or to where it was picked up), its own
// height ordering and the hand-sorting events of its clips.

#include "CaseName.h"
#include "CharacterStage.h"

#include "characters/CharacterBarController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace farm {
// Gives the ordering tests a direct call to the height ordering, so they can check the order it
// computes for a given neighbourhood without a drag or a fall moving her first.
struct CharacterTestAccess {
    static void orderByWorld(CharacterManager& character) {
        character.ChangeMySortingOrderAccordingToWorld();
    }
};
} // namespace farm

namespace {

using namespace character_stage;
using farm::CharacterBarController;
using farm::CharacterManager;
using farm::CharacterTestAccess;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Logged once for each return of a character that found no place, so counting it tells a single
// return from one followed by a second try that fails as well.
const std::string resetting = "Resetting the Character Position.";

// The bar's two standing points at (-1, -4.5) and (1, -4.5); it scales characters by 0.7.
Json barObject(bool withPoints = true) {
    // The standing points are children placed relative to the bar, so a slot's world position is
    // the bar's plus its own: (0, -4.5) and (-1, 0) give (-1, -4.5). The list refers to them by
    // id, while the tests find them by name.
    Json bar = Json::parse(R"({"name": "Bar", "transform": {"position": [0, -4.5]},
        "components": [{"type": "CharacterBarController", "arrayOfStandingPoints": ["#slot-0", "#slot-1"]}],
        "children": [{"id": "slot-0", "name": "Slot 0", "transform": {"position": [-1, 0]}},
                     {"id": "slot-1", "name": "Slot 1", "transform": {"position": [1, 0]}}]})");
    // Empties the list but leaves the slot children in place: a bar that exists and still scales
    // her, but offers nowhere to stand.
    if (!withPoints)
        bar["components"][0]["arrayOfStandingPoints"] = Json::array();
    return bar;
}

// The farmer among the areas she may take: a bench with two seats, a mat below it without points,
// a crate with one spot above the grass (where a pail stands at (-2.5, -3.1)), a hook with one peg over
// nothing, and a stool. Nothing lies around or below (-6, 1), where she starts unless told.
Json dropScene(Vec2 farmerAt = {-6, 1}, const Json& farmerFields = Json::object()) {
    // The grass is left out of this list on purpose of the drops below: she reaches it as ground
    // and not as an area she may enter.
    Json fields = {{"arrayOfAreasToCollideWith",
                    {"#bench:BoxCollider2D", "#mat:BoxCollider2D", "#crate:BoxCollider2D",
                     "#hook:BoxCollider2D", "#stool:BoxCollider2D"}}};
    // Merged last, so a caller's field replaces a default with the same key. Passing
    // arrayOfAreasToCollideWith would therefore replace the whole list above, not add to it.
    fields.update(farmerFields);
    // Each area has its own sorting order (60, 65, 70, 75, 80), so the order expected after a drop
    // also tells which area took her.
    return Json::array({
        areaObject("bench", "Bench", {3, 0}, {2, 1}, 60, {{"Seat 0", {-0.5f, 0}}, {"Seat 1", {0.5f, 0}}},
                   {{"arrayOfObjectPlacedSounds", {"sounds/place.wav"}}}),
        areaObject("mat", "Mat", {3, -3}, {2, 1}, 70),
        areaObject("crate", "Crate", {-3, 0}, {1, 1}, 65, {{"Crate Spot", {0, 0}}}),
        groundObject("Grass", {-3, -3}, {2, 1}),
        itemObject("Pail", {-2.5f, -3.1f}, 40),
        areaObject("hook", "Hook", {0, 3}, {1, 1}, 75, {{"Peg", {0, 0}}}),
        areaObject("stool", "Stool", {6, 2}, {1, 1}, 80, {{"Stool Seat", {0.3f, 0}}}),
        barObject(),
        farmerObject(farmerAt, fields),
    });
}

// Wherever she has been put.
SkinnedSpriteMesh& armMeshOf(const CharacterManager& farmer, const std::string& name) {
    // The path starts at her own transform, so it still holds after a drop has given her a new
    // parent. The mesh has to exist, since the result of the lookup is dereferenced directly.
    return *farmer.transform().find("SpriteMeshes/" + name)->getComponent<SkinnedSpriteMesh>();
}

class CharacterTest : public ::testing::Test {
protected:
    CharacterManager& farmer() { return farmer_; }
    Transform& farmerTransform() { return farmer_.transform(); }
    SpriteRenderer& body() { return *farmer_.getComponent<SpriteRenderer>(); }
    SkinnedSpriteMesh& armMesh(const std::string& name) { return armMeshOf(farmer_, name); }
    std::vector<bool> outfitsShown() {
        std::vector<bool> shown;
        for (const char* dress : {"Farmer/Dress 0", "Farmer/Dress 1", "Farmer/Dress 2"})
            shown.push_back(stage.object(dress).activeSelf());
        return shown;
    }

    // Declared before farmer_, which is initialised from it: members are built in declaration
    // order, so moving this below the reference would make it look up the farmer in a stage that
    // does not exist yet.
    DragStage stage{{}, dropScene()};

private:
    CharacterManager& farmer_ = stage.get<CharacterManager>("Farmer");
};

TEST_F(CharacterTest, StartUpFindsTheHandsTheBodyAreasAndTheWornOutfit) {
    // Compared by address because the order matters: entry 0 is the left hand and entry 1 the
    // right, and a swapped pair would still be two valid transforms.
    EXPECT_EQ(farmer().arrayOfHands[0].get(), &stage.transform("Farmer/LeftArm_3/Left Hand"));
    EXPECT_EQ(farmer().arrayOfHands[1].get(), &stage.transform("Farmer/RightArm_3/Right Hand"));
    EXPECT_EQ(farmer().currentDressNumber, 0);
}

TEST(CharacterStartUpTest, BodyAreasAreThoseSwitchedOnAndHandsAreLeftAloneWithoutAutoGetParts) {
    Json farmer = farmerObject({0, 0}, {{"AutoGetParts", false}});
    // With an area of her own she counts as a body part herself, and comes before her children in
    // the list. ElementsAre below checks that order too.
    farmer["components"].push_back({{"type", "PlacingObjectData"}});
    farmer["children"].push_back(areaObject("lap", "Lap", {0, -0.2f}, {0.5f, 0.2f}, 20));
    Json pocket = areaObject("pocket", "Pocket", {0.2f, 0}, {0.2f, 0.2f}, 20);
    // Switched off before the stage is built, so start-up passes it over: of the three areas on
    // her, herself, the lap and the pocket, two are kept.
    pocket["active"] = false;
    farmer["children"].push_back(pocket);
    DragStage stage({}, Json::array({farmer}));
    auto& character = stage.get<CharacterManager>("Farmer");
    EXPECT_THAT(character.arrayOfBodyParts, ElementsAre(&stage.area("Farmer"), &stage.area("Farmer/Lap")));
    // The list keeps two entries even when nothing fills them. Code that takes hand 0 or 1 must
    // expect null when AutoGetParts is off.
    EXPECT_EQ(character.arrayOfHands.size(), 2u);
    EXPECT_EQ(character.arrayOfHands[0].get(), nullptr);
    EXPECT_EQ(character.arrayOfHands[1].get(), nullptr);
}

// One start-up case. The active flags are for outfits 0 to 2, and sceneNumber is what the scene
// claims she wears. With {false, true, true} and 0 the flags win and the later one gives 2; the
// scene's number stands when no outfit is active.
struct WornAtStart {
    const char* name;
    std::vector<bool> active;
    int sceneNumber;
    int expected;
};

void PrintTo(const WornAtStart& worn, std::ostream* out) {
    *out << worn.name;
}

class WornAtStartTest : public ::testing::TestWithParam<WornAtStart> {};

TEST_P(WornAtStartTest, IsTheLastActiveOutfit) {
    Json farmer = farmerObject({0, 0}, {{"currentDressNumber", GetParam().sceneNumber}});
    // Relies on the outfits being the farmer's first three children, in order. The cast hands the
    // JSON a plain bool, as reading a vector<bool> may give a proxy object.
    for (std::size_t i = 0; i < 3; ++i)
        farmer["children"][i]["active"] = bool(GetParam().active[i]);
    DragStage stage({}, Json::array({farmer}));
    EXPECT_EQ(stage.get<CharacterManager>("Farmer").currentDressNumber, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outfits, WornAtStartTest,
    ::testing::Values(
        WornAtStart{.name = "the second", .active = {false, true, false}, .sceneNumber = 0, .expected = 1},
        WornAtStart{
            .name = "two active: the later", .active = {false, true, true}, .sceneNumber = 0, .expected = 2},
        WornAtStart{.name = "none active keeps the scene's number",
                    .active = {false, false, false},
                    .sceneNumber = 1,
                    .expected = 1}),
    RowName());

TEST_F(CharacterTest, ChangeMyDressToShowsOnlyThatOutfitAndLeavesTheNumberToTheCaller) {
    // Outfit 2 is shown while the number stays 0. Whoever calls this has to store the new number
    // as well, or what she wears and what she reports disagree.
    farmer().ChangeMyDressTo(2);
    EXPECT_THAT(outfitsShown(), ElementsAre(false, false, true));
    EXPECT_EQ(farmer().currentDressNumber, 0);
    farmer().ChangeMyDressTo(1);
    EXPECT_THAT(outfitsShown(), ElementsAre(false, true, false));
}

TEST_F(CharacterTest, AnOutfitNumberOutsideTheListIsReportedAndNoneIsShown) {
    // Outfits run from 0 to 2, so 3 is the first number outside. Her present outfit is hidden even
    // though there is nothing to replace it, so a wrong number leaves her without one.
    farmer().ChangeMyDressTo(3);
    EXPECT_THAT(outfitsShown(), ElementsAre(false, false, false));
    EXPECT_EQ(stage.world.log().count("\"Farmer\" has no outfit 3 to wear"), 1u);
}

// One drag and what it must lead to. The three line counts show the route taken: areas tried
// around her, areas met on the ray below her, and returns. The state defaults to her first clip,
// so a row names it just when an area's clip should play.
struct CharacterDrop {
    const char* name;
    std::function<void(DragStage&)> setUp;
    Vec2 from; // where she is picked up
    Vec2 at;   // where she is let go
    std::string parent;
    Vec3 settled; // 0.5 s after the drop
    int order;
    std::string layer;
    Vec3 scale;
    std::size_t insideLines;
    std::size_t rayLines;
    std::size_t resetLines;
    std::vector<std::string> heard;
    std::string state = "carrot-still";
};

void PrintTo(const CharacterDrop& drop, std::ostream* out) {
    *out << drop.name;
}

const Vec3 barScale{0.7f, 0.7f, 1.0f};

const CharacterDrop characterDrops[] = {
    {"a free bench seats her on the nearest seat",
     leaveAsIs,
     {-6, 1},
     {3.2f, 0},
     "Bench/Seat 1",
     {3.5f, 0, 0},
     60,
     "Default",
     unscaled,
     1,
     0,
     0,
     {"one-shot place on Sound Manager"}},
    {"a full bench is passed over around and below, and she glides down onto the mat",
     [](DragStage& s) {
         // Both seats must be taken, or the bench would still accept her. The full bench is then
         // met twice, once around her and once on the ray, which goes on to the mat: one inside
         // line and two ray lines.
         s.occupy("Bench/Seat 0");
         s.occupy("Bench/Seat 1");
     },
     {-6, 1},
     {3.2f, 0},
     "Mat",
     {3.2f, -3, 0},
     70,
     "Default",
     unscaled,
     1,
     2,
     0,
     {}},
    {"a full crate above the grass: she falls onto the grass",
     [](DragStage& s) { s.occupy("Crate/Crate Spot"); },
     {-6, 1},
     {-3, 0},
     "none",
     {-3, -3, 0},
     800,
     "Default",
     unscaled,
     1,
     1,
     0,
     {}},
    {"a full hook over nothing: back to the pick-up spot, where nothing takes her either",
     [](DragStage& s) { s.occupy("Hook/Peg"); },
     {-6, 1},
     {0, 3},
     "none",
     {-6, 1, 0},
     10,
     "Drag_Layer",
     barScale,
     1,
     1,
     2,
     {}},
    {"picked up over the mat and let go over nothing: the second try seats her in the mat",
     leaveAsIs,
     {3, -3},
     {-1, 3},
     "Mat",
     {3, -3, 0},
     70,
     "Default",
     barScale,
     1,
     0,
     1,
     {}},
    {"a disabled stool still seats her",
     [](DragStage& s) { s.area("Stool").setEnabled(false); },
     {-6, 1},
     {6, 2},
     "Stool/Stool Seat",
     {6.3f, 2, 0},
     80,
     "Default",
     unscaled,
     1,
     0,
     0,
     {}},
    {"ground within 0.15: ordered by her height where let go, above the pail just behind her",
     leaveAsIs,
     {-6, 1},
     {-2.5f, -3.2f},
     "none",
     {-2.5f, -3.2f, 0},
     860,
     "Default",
     unscaled,
     0,
     0,
     0,
     {}},
    {"with the scene's drop sound: on the ground within 0.15 she is heard at once",
     [](DragStage& s) { s.giveSharedDropSounds(); },
     {-6, 1},
     {-2.5f, -3.2f},
     "none",
     {-2.5f, -3.2f, 0},
     860,
     "Default",
     unscaled,
     0,
     0,
     0,
     {"one-shot place on Sound Manager"}},
    {"with the scene's home sound: a full hook over nothing sends her back with it",
     [](DragStage& s) {
         // She is returned twice here, as the try at the pick-up spot fails too, yet the home
         // sound is expected a single time.
         s.occupy("Hook/Peg");
         s.giveSharedDropSounds();
     },
     {-6, 1},
     {0, 3},
     "none",
     {-6, 1, 0},
     10,
     "Drag_Layer",
     barScale,
     1,
     1,
     2,
     {"one-shot whoosh on Sound Manager"}},
    {"a bench that resets what it takes keeps her",
     [](DragStage& s) { s.area("Bench").isTouchedObjectReset = true; },
     {-6, 1},
     {3.2f, 0},
     "Bench/Seat 1",
     {3.5f, 0, 0},
     60,
     "Default",
     unscaled,
     1,
     0,
     0,
     {"one-shot place on Sound Manager"}},
    {"the bench's clip plays on her",
     [](DragStage& s) { s.area("Bench").clipToPlay = s.get<Animator>("Farmer").clips[1]; },
     {-6, 1},
     {3.2f, 0},
     "Bench/Seat 1",
     {3.5f, 0, 0},
     60,
     "Default",
     unscaled,
     1,
     0,
     0,
     {"one-shot place on Sound Manager"},
     "juicer-spin"},
};

class CharacterDropTest : public ::testing::TestWithParam<CharacterDrop> {};

// Checks in two stages. Parent, log lines, sound and animation are settled as soon as the drop is
// handled; position, scale and order are read half a second later, because a glide or fall needs
// time to finish.
TEST_P(CharacterDropTest, LandsWhereTheDropFindsAPlace) {
    const CharacterDrop& drop = GetParam();
    // The same point places her and starts the drag, so the press lands on her wherever the row
    // picks her up.
    DragStage stage({}, dropScene(drop.from));
    // The listener is attached to the areas before the drag. Attached later, it would stay empty
    // whatever the drop raised, and the check for no arrivals would prove nothing.
    auto& arrivals = addListener<ArrivalListener>(stage);
    for (const char* area : {"Bench", "Mat", "Crate", "Hook", "Stool"})
        arrivals.listenTo(stage.area(area));
    drop.setUp(stage);
    auto& character = stage.get<CharacterManager>("Farmer");
    Transform& farmer = character.transform();
    SpriteRenderer& body = *character.getComponent<SpriteRenderer>();

    stage.drag(drop.from, drop.at);
    EXPECT_EQ(pathOf(farmer.parent()), drop.parent);
    EXPECT_EQ(stage.world.log().count(dropInside), drop.insideLines);
    EXPECT_EQ(stage.world.log().count(rayFound), drop.rayLines);
    EXPECT_EQ(stage.world.log().count(resetting), drop.resetLines);
    EXPECT_THAT(stage.heardSince(), ElementsAreArray(drop.heard));
    EXPECT_EQ(character.getComponent<Animator>()->currentState(), drop.state);

    stage.world.run(0.5f);
    stage.world.step();
    EXPECT_THAT(farmer.worldPosition(), IsNear(drop.settled));
    EXPECT_THAT(farmer.localScale(), IsNear(drop.scale));
    EXPECT_EQ(body.sortingOrder, drop.order);
    EXPECT_EQ(body.sortingLayerName(), drop.layer);
    // Her parts keep their distance above her body.
    EXPECT_EQ(armMeshOf(character, "RightArm_2").sortingOrder, drop.order + 3);
    EXPECT_THAT(farmer.localEulerAngles(), IsNear(Vec3(0.0f)));
    EXPECT_THAT(arrivals.arrivals, IsEmpty()) << "characters raise no OnObjectPlaced";
    // The test's bar is only its standing points; it says so, and nothing else may complain.
    for (const LogLine& line : stage.world.log().lines)
        if (!line.text.starts_with("The character bar \"Bar\"")) {
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
        }
}

INSTANTIATE_TEST_SUITE_P(Drops, CharacterDropTest, ::testing::ValuesIn(characterDrops), RowName());

TEST(CharacterOwnPartsTest, ADropSwitchesOnTheHandsAndHerOwnArea) {
    Json farmer = farmerObject({-6, 1});
    // Her own area starts disabled and both hands are switched off below, so the checks at the end
    // can pass only if the drop itself turns them on.
    farmer["components"].push_back({{"type", "PlacingObjectData"}, {"enabled", false}});
    DragStage own({}, Json::array({farmer}));
    for (const char* hand : {"Farmer/LeftArm_3/Left Hand", "Farmer/RightArm_3/Right Hand"})
        own.object(hand).setActive(false);
    // Called without a drag, so the switching on belongs to the drop handling and not to the
    // pick-up.
    own.get<CharacterManager>("Farmer").InteractedWith();
    EXPECT_TRUE(own.object("Farmer/LeftArm_3/Left Hand").activeSelf());
    EXPECT_TRUE(own.object("Farmer/RightArm_3/Right Hand").activeSelf());
    EXPECT_TRUE(own.area("Farmer").enabled());
}

TEST_F(CharacterTest, TurnedOnASeatSheKeepsTheTurnUntilSentBack) {
    farmerTransform().setLocalEulerAngles({0, 0, 30});
    // Put over the bench by hand and dropped by a direct call, so no drag touches the turn of 30
    // degrees set above. The seat takes her without straightening her.
    farmerTransform().setWorldPosition({3.2f, 0, 0});
    farmer().InteractedWith();
    EXPECT_EQ(pathOf(farmerTransform().parent()), "Bench/Seat 1");
    EXPECT_NEAR(farmerTransform().localEulerAngles().z, 30.0f, 1e-3f);
    // What is remembered is the bench that owns the area, although her parent is the seat.
    EXPECT_EQ(farmer().lastInteractedWithObject.get(), &stage.object("Bench"));
}

struct Grounded {
    const char* name;
    Vec2 at;
    Vec3 settled;
    int order;
    std::string layer;
};

void PrintTo(const Grounded& grounded, std::ostream* out) {
    *out << grounded.name;
}

// The first two points are also used with her animation unlocked or the crate full. Here the
// pail's 40 is not added on the grass, so -3.2 gives 820 and not 860, and the free crate is passed
// as if it were full. With nothing below, she keeps the carried order and layer.
const Grounded groundedDrops[] = {
    {.name = "on the grass she is ordered where she stands",
     .at = {-2.5f, -3.2f},
     .settled = {-2.5f, -3.2f, 0},
     .order = 820,
     .layer = "Default"},
    {.name = "over a free crate she falls past it onto the grass",
     .at = {-3, 0},
     .settled = {-3, -3, 0},
     .order = 800,
     .layer = "Default"},
    {.name = "over a free bench with no ground below she stays as carried",
     .at = {3.2f, 0},
     .settled = {3.2f, 0, 0},
     .order = 10,
     .layer = "Drag_Layer"},
};

class AnimationLockedDropTest : public ::testing::TestWithParam<Grounded> {};

TEST_P(AnimationLockedDropTest, NeverEntersAnArea) {
    // This one field is what differs from the ordinary drop scene. With it off, neither an area
    // around her nor one below is tried, and no return is made either, as the two zero counts at
    // the end show.
    DragStage stage({}, dropScene({-6, 1}, {{"isAllowToChangeAnimation", false}}));
    stage.drag({-6, 1}, GetParam().at);
    stage.world.run(0.5f);
    stage.world.step();
    Transform& farmer = stage.transform("Farmer");
    EXPECT_EQ(farmer.parent(), nullptr);
    EXPECT_THAT(farmer.worldPosition(), IsNear(GetParam().settled));
    EXPECT_EQ(stage.sprite("Farmer").sortingOrder, GetParam().order);
    EXPECT_EQ(stage.sprite("Farmer").sortingLayerName(), GetParam().layer);
    EXPECT_EQ(stage.world.log().count(dropInside), 0u);
    EXPECT_EQ(stage.world.log().count(resetting), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drops, AnimationLockedDropTest, ::testing::ValuesIn(groundedDrops), RowName());

// One return from the bar's height. A null bar leaves the bar out of the scene altogether, which
// differs from a bar with an empty list: the latter still applies its scale of 0.7.
struct BarReturn {
    const char* name;
    Json bar; // null for no bar
    std::vector<std::string> taken;
    std::string parent;
    Vec3 position;
    std::string layer;
    Vec3 scale;
    std::size_t errors;
};

void PrintTo(const BarReturn& back, std::ostream* out) {
    *out << back.name;
}

const std::string noSlot =
    "\"Farmer\" has no standing point of a character bar to go back to and stays where it "
    "was picked up";

class BarReturnTest : public ::testing::TestWithParam<BarReturn> {};

// Picked up from the bar's height (-4) and let go over nothing at (0.8, 3).
TEST_P(BarReturnTest, GoesBackToTheNearestFreeStandingPoint) {
    const BarReturn& back = GetParam();
    // Halfway between the slots, so the pick-up spot favours neither. Let go at x 0.8, she is
    // nearer to slot 1 at 1 than to slot 0 at -1, so slot 1 shows that the distance is taken from
    // where she is let go.
    Json objects = Json::array({farmerObject({0, -4})});
    if (!back.bar.is_null())
        objects.push_back(back.bar);
    DragStage stage({}, objects);
    // Slots are filled before the drag, since the free one is picked while the drop is handled.
    for (const std::string& slot : back.taken)
        stage.occupy(slot);

    auto& character = stage.get<CharacterManager>("Farmer");
    Transform& farmer = character.transform();
    SpriteRenderer& body = *character.getComponent<SpriteRenderer>();

    stage.drag({0, -4}, {0.8f, 3});
    EXPECT_EQ(pathOf(farmer.parent()), back.parent);
    EXPECT_THAT(farmer.worldPosition(), IsNear(back.position));
    EXPECT_EQ(body.sortingLayerName(), back.layer);
    EXPECT_EQ(body.sortingOrder, 10);
    EXPECT_THAT(farmer.localScale(), IsNear(back.scale));
    EXPECT_EQ(stage.world.log().count(resetting), 1u) << "no second try from the bar";
    EXPECT_EQ(stage.world.log().count(noSlot), back.errors);
    // Checked for the rows that end in a slot: she must sit exactly on it. Without a parent, the
    // local position is simply her world position.
    if (farmer.parent()) {
        EXPECT_THAT(farmer.localPosition(), IsNear(Vec3(0.0f)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bars, BarReturnTest,
    ::testing::Values(
        BarReturn{.name = "nearest free slot",
                  .bar = barObject(),
                  .taken = {},
                  .parent = "Bar/Slot 1",
                  .position = {1, -4.5f, 0},
                  .layer = "Character_Layer",
                  .scale = barScale,
                  .errors = 0},
        BarReturn{.name = "the nearest is taken: the other",
                  .bar = barObject(),
                  .taken = {"Bar/Slot 1"},
                  .parent = "Bar/Slot 0",
                  .position = {-1, -4.5f, 0},
                  .layer = "Character_Layer",
                  .scale = barScale,
                  .errors = 0},
        BarReturn{.name = "no bar: stays at the pick-up spot",
                  .bar = nullptr,
                  .taken = {},
                  .parent = "none",
                  .position = {0, -4, 0},
                  .layer = "Drag_Layer",
                  .scale = carriedScale,
                  .errors = 1},
        BarReturn{.name = "a bar without standing points: stays at the pick-up spot, scaled by the bar",
                  .bar = barObject(false),
                  .taken = {},
                  .parent = "none",
                  .position = {0, -4, 0},
                  .layer = "Drag_Layer",
                  .scale = barScale,
                  .errors = 1}),
    RowName());

// An item near the farmer. The name can be set because an item that shares hers is left out of the
// ordering.
struct Neighbour {
    Vec2 offset; // from the farmer at (0, 0)
    int order;
    std::string name = "Neighbour";
};

struct Neighbours {
    const char* name;
    std::vector<Neighbour> around;
    int expected; // the farmer's lowest order
};

void PrintTo(const Neighbours& neighbours, std::ostream* out) {
    *out << neighbours.name;
}

class WorldOrderingTest : public ::testing::TestWithParam<Neighbours> {};

// At height 0, 5 below the background's top edge, the farmer's own order is 500.
TEST_P(WorldOrderingTest, ItemsJustBehindHerLiftHerAboveThem) {
    // The items follow the farmer in the order of the row. That order is part of the test: with
    // two items behind her, the later one decides, so {50, 30} gives 530 and {30, 50} gives 550.
    Json objects = Json::array({farmerObject({0, 0})});
    for (const Neighbour& n : GetParam().around)
        objects.push_back(itemObject(n.name, n.offset, n.order));
    DragStage stage({}, objects);
    auto& farmer = stage.get<CharacterManager>("Farmer");
    // Orders her where she stands. An item counts when it is higher than she is by no more than
    // 0.2, and its order is then added to her own 500: 30 at 0.2 behind gives 530.
    CharacterTestAccess::orderByWorld(farmer);
    EXPECT_EQ(stage.sprite("Farmer").sortingOrder, GetParam().expected);
    EXPECT_EQ(stage.sprite("Farmer").sortingLayerName(), "Default");
    EXPECT_THAT(farmer.transform().localScale(), IsNear(Vec3(0.4f))) << "the item mover's scale at height 0";
}

INSTANTIATE_TEST_SUITE_P(
    Neighbourhoods, WorldOrderingTest,
    ::testing::Values(
        Neighbours{"alone", {}, 500}, Neighbours{"exactly 0.2 behind counts", {{{0, 0.2f}, 30}}, 530},
        Neighbours{"at the same height does not", {{{0.15f, 0}, 30}}, 500},
        Neighbours{"in front does not", {{{0, -0.1f}, 30}}, 500},
        Neighbours{"0.25 behind is too far", {{{0, 0.25f}, 30}}, 500},
        Neighbours{"two behind: the later decides, lower or not", {{{0, 0.1f}, 50}, {{0, 0.15f}, 30}}, 530},
        Neighbours{"two behind the other way round", {{{0, 0.15f}, 30}, {{0, 0.1f}, 50}}, 550},
        Neighbours{"one of her own name is herself", {{{0, 0.1f}, 50, "Farmer"}}, 500}),
    RowName());

TEST_F(CharacterTest, HandSortingLatchesUntilTheAnimatorEventValuesAreReset) {
    // The methods are looked up by name in the registry, the way a clip's event names them, so
    // this also fails when one of them is no longer registered under its name.
    const auto& type = *stage.world.registry().find("CharacterManager");
    const auto call = [&](const char* method, MethodArgument argument = {}) {
        type.findMethod(method)->call(farmer(), argument);
    };
    // The first call takes effect and then blocks both hands, not just the left, until the reset.
    // That is why the right arm keeps its 13 and the left its 14 through the next two calls.
    call("ChangeLeftHandSorting", 1);
    EXPECT_EQ(armMesh("LeftArm_2").sortingOrder, 14) << "one above her highest, 13";
    call("ChangeRightHandSorting", 0);
    EXPECT_EQ(armMesh("RightArm_2").sortingOrder, 13) << "ignored until reset";
    call("ChangeLeftHandSorting", 0);
    EXPECT_EQ(armMesh("LeftArm_2").sortingOrder, 14);

    call("ResetMyAnimatorEventValues");
    call("ChangeRightHandSorting", 0);
    EXPECT_EQ(armMesh("RightArm_2").sortingOrder, 9) << "one below her lowest, 10";
    call("ResetMyAnimatorEventValues");
    // The right arm is now her lowest at 9, so the left goes to 8. The limits are taken from the
    // present orders, and repeated calls move further out.
    call("ChangeLeftHandSorting", 7);
    EXPECT_EQ(armMesh("LeftArm_2").sortingOrder, 8) << "anything but 1 goes below";
    EXPECT_EQ(body().sortingOrder, 10);
}

TEST(CharacterHandSortingTest, AMissingArmMeshIsReportedAndStillLatches) {
    Json farmer = farmerObject({0, 0});
    // Removes the child that holds the arm meshes, so both arms are missing. The right-hand call
    // would report its own mesh if the failed left-hand call had not latched; the absence of
    // RightArm_2 in the log shows that it did.
    farmer["children"].erase(5);
    DragStage stage({}, Json::array({farmer}));
    auto& character = stage.get<CharacterManager>("Farmer");
    character.ChangeLeftHandSorting(1);
    character.ChangeRightHandSorting(1);
    EXPECT_EQ(stage.world.log().count("\"Farmer\" has no skinned mesh SpriteMeshes/LeftArm_2 to sort"), 1u);
    EXPECT_FALSE(stage.world.log().contains("RightArm_2"));
}

} // namespace
