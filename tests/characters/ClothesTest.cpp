// Garments on the drag stage: dressing the farmer (and undressing her again), the points and
// areas a garment may be put on, around it and below it, grounds, and the shrink-away of an area
// that resets what it takes.

#include "CaseName.h"
#include "CharacterStage.h"

#include "characters/ClothAttacherObjects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace character_stage;
using farm::CharacterManager;
using farm::ClothAttacherObjects;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string apple = "art/items/apple.svg";
const std::string radio = "art/items/radio.svg";

// A shirt standing for outfit 2, folded as the radio (1.3 wide: a search radius of 0.325), at
// (-6, 2), drawn at 30; `areas` are the ids of the areas it may be put in.
Json shirtObject(const std::vector<std::string>& areas = {}) {
    Json shirt = Json::parse(R"({"name": "Shirt", "transform": {"position": [-6, 2]},
        "components": [
            {"type": "SpriteRenderer", "sprite": "art/items/radio.svg", "sortingOrder": 30},
            {"type": "BoxCollider2D", "size": [1.3, 1.1]},
            {"type": "Animator", "clips": ["animations/carrot-still.json", "animations/juicer-spin.json"]},
            {"type": "ClothAttacherObjects", "currentIndexHolding": 2, "targetObjectTag": "Character",
             "arrayOfFoldedTextures": ["art/items/apple.svg", "art/items/egg.svg", "art/items/radio.svg"]}]})");
    Json listed = Json::array();
    for (const std::string& id : areas)
        listed.push_back("#" + id + ":BoxCollider2D");
    // Index 3 is the ClothAttacherObjects entry in the component list above, so adding a component
    // before it means changing this index and those in the tests that edit the shirt. Without ids
    // the list is empty and no area takes the shirt.
    shirt["components"][3]["arrayOfAreasToCollideWith"] = listed;
    return shirt;
}

// The farmer at (0, 0); a shelf with one hook in a cupboard (which has an animator) and below it a
// board with one peg, above the floor; a tray without points; a basket that resets what it takes;
// the grass, and a ledge at (5.5, 0) that is ground too though nothing lies above it.
Json wardrobeScene() {
    // The animator sits on the cupboard and not on the shelf inside it, so a clip given to the
    // shelf has to be played by its parent. The shelf lies at the cupboard's origin, which puts
    // the hook at (3, 1.1).
    Json cupboard = Json::parse(R"({"name": "Cupboard", "transform": {"position": [3, 1]},
        "components": [{"type": "Animator", "clips": ["animations/carrot-still.json", "animations/juicer-spin.json"]}]})");
    cupboard["children"] =
        Json::array({areaObject("shelf", "Shelf", {0, 0}, {1, 0.6f}, 60, {{"Hook", {0, 0.1f}}},
                                {{"arrayOfObjectPlacedSounds", {"sounds/place.wav"}}})});
    // The areas have different orders (60, 65, 70, 90), so the shirt's order after a drop tells
    // which one took it. The shirt lists all four areas; the three grounds are found by their tag.
    return Json::array({
        farmerObject({0, 0}),
        cupboard,
        areaObject("board", "Board", {3, -1}, {1, 0.6f}, 65, {{"Peg", {0, 0.1f}}},
                   {{"arrayOfObjectPlacedSounds", {"sounds/pop.wav"}}}),
        groundObject("Floor", {3, -4}, {2, 0.5f}),
        areaObject("tray", "Tray", {-3, 2}, {1, 0.6f}, 70),
        areaObject("basket", "Basket", {6, -2}, {1, 1}, 90, {{"Basket Spot", {0, 0}}},
                   {{"isTouchedObjectReset", true}}),
        groundObject("Grass", {-3, -3}, {2, 1}),
        groundObject("Ledge", {5.5f, 0}, {0.5f, 0.5f}),
        shirtObject({"shelf", "board", "tray", "basket"}),
    });
}

class ClothesTest : public ::testing::Test {
protected:
    ClothAttacherObjects& shirt() { return shirt_; }
    Transform& shirtTransform() { return shirt_.transform(); }
    SpriteRenderer& shirtSprite() { return *shirt_.getComponent<SpriteRenderer>(); }
    CharacterManager& farmer() { return stage.get<CharacterManager>("Farmer"); }
    std::vector<bool> outfitsShown() {
        std::vector<bool> shown;
        for (const char* dress : {"Farmer/Dress 0", "Farmer/Dress 1", "Farmer/Dress 2"})
            shown.push_back(stage.object(dress).activeSelf());
        return shown;
    }
    // The file name of the present sprite stands for the folded look, which makes it easy to tell
    // which texture of the list is shown.
    std::string foldedArt() { return shirtSprite().sprite->file.filename().string(); }
    // Collects every box on the shirt and not just the first, so an old collider left behind after
    // a refit would show up as a second size.
    std::vector<Vec2> colliderSizes() {
        std::vector<Vec2> sizes;
        for (const BoxCollider2D* box : shirt_.gameObject().getComponents<BoxCollider2D>())
            sizes.push_back(box->size);
        return sizes;
    }
    // Starts from where the shirt is now, so a second drag in the same test picks it up from the
    // ground it fell to.
    void dragShirtTo(Vec2 at) { stage.drag(Vec2(shirtTransform().worldPosition()), at); }

    // Has to come before shirt_, which is initialised by a lookup in this stage; members are built
    // in the order they are declared.
    DragStage stage{{}, wardrobeScene()};

private:
    ClothAttacherObjects& shirt_ = stage.get<ClothAttacherObjects>("Shirt");
};

TEST_F(ClothesTest, DressingSwapsOutfitsRefitsTheColliderAndFallsToTheNearestGround) {
    // The shirt and the farmer trade numbers: she wears 0 and it holds 2, so afterwards she wears
    // 2 and it holds 0, shown by the first folded texture. The second drag runs the same trade
    // back.
    dragShirtTo({0, 0});
    EXPECT_THAT(outfitsShown(), ElementsAre(false, false, true));
    EXPECT_EQ(farmer().currentDressNumber, 2);
    EXPECT_EQ(shirt().currentIndexHolding, 0);
    EXPECT_EQ(foldedArt(), "apple.svg");

    // The collider is read after a step, once the old box has been removed and the one fitted to
    // the new sprite is left.
    stage.world.step();
    EXPECT_THAT(colliderSizes(), ElementsAre(IsNear(Vec2(0.9f, 0.96f)))) << "the old box is gone";
    // The grass at (-3, -3) is nearer than the ledge at (5.5, 0); only the height changes.
    stage.world.run(0.5f);
    // The shirt keeps x 0 and takes the grass's height of -3, although the grass is centred at x
    // -3. Its order follows from the height: 8 below the top edge at 5 gives 800.
    EXPECT_THAT(shirtTransform().worldPosition(), IsNear(Vec3(0, -3, 0)));
    EXPECT_EQ(shirtSprite().sortingOrder, 800);
    EXPECT_EQ(shirtSprite().sortingLayerName(), "Default");

    dragShirtTo({0, 0});
    EXPECT_THAT(outfitsShown(), ElementsAre(true, false, false));
    EXPECT_EQ(farmer().currentDressNumber, 0);
    EXPECT_EQ(shirt().currentIndexHolding, 2);
    EXPECT_EQ(foldedArt(), "radio.svg");
    stage.world.step();
    EXPECT_THAT(colliderSizes(), ElementsAre(IsNear(Vec2(1.3f, 1.1f))));
    EXPECT_EQ(stage.world.log().count(dropInside), 0u);
}

TEST_F(ClothesTest, AnAreaThatResetsWhatItTakesShrinksItAwayAndItGrowsBackAtItsStart) {
    // The basket first takes the shirt like any other area, with its spot as parent. Within a
    // quarter of a second the shirt has shrunk to almost nothing, lost that parent and moved to
    // its start, and it then grows back there to full size.
    dragShirtTo({6, -2});
    EXPECT_EQ(pathOf(shirtTransform().parent()), "Basket/Basket Spot");
    stage.world.run(0.25f);
    stage.world.step();
    EXPECT_EQ(shirtTransform().parent(), nullptr);
    EXPECT_THAT(shirtTransform().worldPosition(), IsNear(Vec3(-6, 2, 0)));
    EXPECT_LT(shirtTransform().localScale().x, 0.05f);
    stage.world.run(1.0f);
    EXPECT_THAT(shirtTransform().localScale(), IsNear(Vec3(1.0f)));
    EXPECT_THAT(shirtTransform().worldPosition(), IsNear(Vec3(-6, 2, 0)));
}

// One drag of the shirt and what it must lead to. An empty playsTheClip means that neither the
// cupboard nor the shirt may be on the second clip, so the rows without a clip check this as well.
struct ClothDrop {
    const char* name;
    std::function<void(DragStage&)> setUp;
    Vec2 at;
    std::string parent;
    Vec3 settled; // 0.5 s after the drop
    int order;
    std::string layer;
    Vec3 scale;
    std::size_t insideLines;
    std::size_t rayLines;
    std::vector<std::string> heard;
    std::string playsTheClip; // the object whose animator is on "juicer-spin", if any
};

void PrintTo(const ClothDrop& drop, std::ostream* out) {
    *out << drop.name;
}

// Takes the clip from an animator of the built stage, since a table row is made before any stage
// exists. It therefore has to be called from within setUp.
const auto spinClip = [](DragStage& s) { return s.get<Animator>("Cupboard").clips[1]; };

// The hook at (3, 1.1) and the peg at (3, -0.9) lie one above the other with the floor below, so
// filling them one by one sends the same drop further down. An area reached around the shirt is
// heard; the board, reached by the ray, stays silent though it has a sound.
const ClothDrop clothDrops[] = {
    {"a free hook takes it with the shelf's sound",
     leaveAsIs,
     {3, 1},
     "Cupboard/Shelf/Hook",
     {3, 1.1f, 0},
     60,
     "Default",
     unscaled,
     1,
     0,
     {"one-shot place on Sound Manager"},
     ""},
    {"around it the shelf's clip plays on the whole cupboard",
     [](DragStage& s) { s.area("Cupboard/Shelf").clipToPlay = spinClip(s); },
     {3, 1},
     "Cupboard/Shelf/Hook",
     {3, 1.1f, 0},
     60,
     "Default",
     unscaled,
     1,
     0,
     {"one-shot place on Sound Manager"},
     "Cupboard"},
    {"a full shelf, though tagged as ground, is passed over: the ray puts it on the peg without a sound",
     [](DragStage& s) {
         // The shelf is both full and ground. If its tag counted, the shirt would settle by height
         // at once; instead the ray meets the shelf, passes it and finds the board, which makes
         // two ray lines.
         s.occupy("Cupboard/Shelf/Hook");
         s.object("Cupboard/Shelf").setTag("Ground");
     },
     {3, 1},
     "Board/Peg",
     {3, -0.9f, 0},
     65,
     "Default",
     unscaled,
     1,
     2,
     {},
     ""},
    {"below it the board's clip plays on the garment",
     [](DragStage& s) {
         // The shelf is filled so that the board is reached from above. On this route the clip
         // plays on the shirt itself, unlike a clip of the area around it, which plays on the
         // area's side.
         s.occupy("Cupboard/Shelf/Hook");
         s.area("Board").clipToPlay = spinClip(s);
     },
     {3, 1},
     "Board/Peg",
     {3, -0.9f, 0},
     65,
     "Default",
     unscaled,
     1,
     2,
     {},
     "Shirt"},
    {"full shelf and board: the floor below sends it to the scene's nearest ground, the ledge",
     [](DragStage& s) {
         // With both points taken, the floor only triggers the fall. The target is the nearest
         // ground to (3, 1): the ledge at (5.5, 0) is about 2.7 away and the floor at (3, -4) is
         // 5. The shirt keeps x 3 and takes height 0, hence order 500.
         s.occupy("Cupboard/Shelf/Hook");
         s.occupy("Board/Peg");
     },
     {3, 1},
     "none",
     {3, 0, 0},
     500,
     "Default",
     carriedScale,
     1,
     2,
     {},
     ""},
    {"let go in the tray it stays there at the tray's order",
     leaveAsIs,
     {-3, 2},
     "Tray",
     {-3, 2, 0},
     70,
     "Default",
     unscaled,
     1,
     0,
     {},
     ""},
    {"let go above the tray it glides down into it",
     leaveAsIs,
     {-3, 3.5f},
     "Tray",
     {-3, 2, 0},
     70,
     "Default",
     unscaled,
     0,
     1,
     {},
     ""},
    {"on the grass it is ordered by its height at once",
     leaveAsIs,
     {-2.5f, -3.2f},
     "none",
     {-2.5f, -3.2f, 0},
     820,
     "Default",
     unscaled,
     0,
     0,
     {},
     ""},
    {"over nothing it goes home, back on its own layer",
     leaveAsIs,
     {-6, 4},
     "none",
     {-6, 2, 0},
     30,
     "Default",
     unscaled,
     0,
     0,
     {},
     ""},
    {"with the scene's drop sound: on the grass it is heard at once",
     [](DragStage& s) { s.giveSharedDropSounds(); },
     {-2.5f, -3.2f},
     "none",
     {-2.5f, -3.2f, 0},
     820,
     "Default",
     unscaled,
     0,
     0,
     {"one-shot place on Sound Manager"},
     ""},
    {"with the scene's home sound: over nothing it goes home with it",
     [](DragStage& s) { s.giveSharedDropSounds(); },
     {-6, 4},
     "none",
     {-6, 2, 0},
     30,
     "Default",
     unscaled,
     0,
     0,
     {"one-shot whoosh on Sound Manager"},
     ""},
    {"let go past the room's end, off the screen, it goes home",
     leaveAsIs,
     {-14, 2},
     "none",
     {-6, 2, 0},
     30,
     "Default",
     unscaled,
     0,
     0,
     {},
     ""},
    {"full shelf and board over a floor that is no ground: it goes home",
     [](DragStage& s) {
         // Same drop, but the floor has lost its tag. The grass and the ledge are still ground,
         // yet neither is used: without ground below the shirt the search for the nearest one does
         // not start, and it goes home.
         s.occupy("Cupboard/Shelf/Hook");
         s.occupy("Board/Peg");
         s.object("Floor").setTag("Untagged");
     },
     {3, 1},
     "none",
     {-6, 2, 0},
     30,
     "Default",
     unscaled,
     1,
     2,
     {},
     ""},
};

class ClothDropTest : public ClothesTest, public ::testing::WithParamInterface<ClothDrop> {};

// Parent, log lines, sound and clips are read right after the drop, position, scale and order once
// half a second has let a glide or fall end.
TEST_P(ClothDropTest, LandsWhereTheDropFindsAPlace) {
    const ClothDrop& drop = GetParam();
    drop.setUp(stage);
    dragShirtTo(drop.at);
    EXPECT_EQ(pathOf(shirtTransform().parent()), drop.parent);
    EXPECT_EQ(stage.world.log().count(dropInside), drop.insideLines);
    EXPECT_EQ(stage.world.log().count(rayFound), drop.rayLines);
    EXPECT_THAT(stage.heardSince(), ElementsAreArray(drop.heard));
    const bool cupboardPlays = stage.get<Animator>("Cupboard").currentState() == "juicer-spin";
    const bool shirtPlays = shirt().getComponent<Animator>()->currentState() == "juicer-spin";
    EXPECT_EQ(cupboardPlays, drop.playsTheClip == "Cupboard");
    EXPECT_EQ(shirtPlays, drop.playsTheClip == "Shirt");

    stage.world.run(0.5f);
    stage.world.step();
    EXPECT_THAT(shirtTransform().worldPosition(), IsNear(drop.settled));
    EXPECT_THAT(shirtTransform().localScale(), IsNear(drop.scale));
    EXPECT_EQ(shirtSprite().sortingOrder, drop.order);
    EXPECT_EQ(shirtSprite().sortingLayerName(), drop.layer);
    // None of these drops reaches the farmer, so her outfit must be the one she started with.
    EXPECT_THAT(outfitsShown(), ElementsAre(true, false, false));
    // Unlike a character, a garment does not record the area that took it, so this stays null even
    // in the rows where it hangs on a hook.
    EXPECT_EQ(shirt().lastInteractedWithObject.get(), nullptr);
    for (const LogLine& line : stage.world.log().lines)
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Drops, ClothDropTest, ::testing::ValuesIn(clothDrops), RowName());

// The system takes the touch away while the shirt is carried over nothing: it goes home.
TEST_F(ClothesTest, ACancelledTouchOverNothingSendsItHome) {
    // The steps of a drag are made one by one, because it has to end in a cancel and not in a
    // release. The layer check in between shows that the shirt really was being carried.
    stage.press({-6, 2});
    stage.moveTo({-6, 4});
    EXPECT_EQ(shirtSprite().sortingLayerName(), "Drag_Layer");
    stage.cancel();
    stage.waitForDrop();
    EXPECT_THAT(shirtTransform().worldPosition(), IsNear(Vec3(-6, 2, 0)));
    EXPECT_THAT(shirtTransform().localScale(), IsNear(unscaled));
    EXPECT_EQ(shirtSprite().sortingLayerName(), "Default");
    EXPECT_EQ(shirtSprite().sortingOrder, 30);
}

struct FirstCollider {
    const char* name;
    bool rugFirst;
    std::vector<bool> outfits;
    int order; // once it has settled
};

void PrintTo(const FirstCollider& first, std::ostream* out) {
    *out << first.name;
}

class FirstColliderTest : public ::testing::TestWithParam<FirstCollider> {};

// A rug (ground) along the farmer's feet: let go at (0, -0.45), the shirt's circle holds both.
TEST_P(FirstColliderTest, DecidesBetweenGroundAndCharacter) {
    // The rug overlaps the shirt's search circle together with the farmer, so the position alone
    // does not settle the outcome; their order in the scene does.
    const Json rug = groundObject("Rug", {0, -0.5f}, {2, 0.2f});
    Json objects = GetParam().rugFirst ? Json::array({rug, farmerObject({0, 0})})
                                       : Json::array({farmerObject({0, 0}), rug});
    // Added last in both rows, so the order of the other two stays the only difference. It lists
    // no areas, which leaves ground and dressing as the possible results.
    objects.push_back(shirtObject());
    DragStage stage({}, objects);
    stage.drag({-6, 2}, {0, -0.45f});
    stage.world.run(0.5f);
    std::vector<bool> shown;
    for (const char* dress : {"Farmer/Dress 0", "Farmer/Dress 1", "Farmer/Dress 2"})
        shown.push_back(stage.object(dress).activeSelf());
    EXPECT_EQ(shown, GetParam().outfits);
    EXPECT_EQ(stage.sprite("Shirt").sortingOrder, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FirstColliderTest,
    ::testing::Values(FirstCollider{.name = "the rug first: ordered where let go, no dressing",
                                    .rugFirst = true,
                                    .outfits = {true, false, false},
                                    .order = 545},
                      FirstCollider{.name = "the farmer first: dressed, then onto the rug",
                                    .rugFirst = false,
                                    .outfits = {false, false, true},
                                    .order = 550}),
    RowName());

TEST(ClothesGroundTest, WithoutAnyGroundTheGarmentIsReportedAndStays) {
    DragStage stage({}, Json::array({shirtObject()}));
    // Called directly, since in a scene with nothing but the shirt a drop would send it home
    // before any ground was looked for.
    stage.get<ClothAttacherObjects>("Shirt").GoToGround();
    stage.world.run(0.5f);
    EXPECT_THAT(stage.transform("Shirt").worldPosition(), IsNear(Vec3(-6, 2, 0)));
    EXPECT_EQ(stage.world.log().count("\"Shirt\" finds no object tagged \"Ground\" to fall onto"), 1u);
}

// The farmer wears outfit 2, which the shirt has no folded look for.
TEST(ClothesDressingTest, AMissingFoldedTextureIsReportedAndTheShirtKeepsItsLook) {
    Json farmer = farmerObject({0, 0});
    // Start-up takes the number from the active outfit, so switching 0 off and 2 on is enough to
    // make her wear 2.
    farmer["children"][0]["active"] = false;
    farmer["children"][2]["active"] = true;
    Json shirt = shirtObject();
    // Two textures cover the numbers 0 and 1. After the trade she wears 1 and the shirt holds 2,
    // one past the end of this list.
    shirt["components"][3]["arrayOfFoldedTextures"] = Json::array({apple, apple});
    shirt["components"][3]["currentIndexHolding"] = 1;
    DragStage stage({}, Json::array({farmer, groundObject("Grass", {-3, -3}, {2, 1}), shirt}));
    stage.drag({-6, 2}, {0, 0});
    EXPECT_EQ(stage.get<CharacterManager>("Farmer").currentDressNumber, 1);
    EXPECT_EQ(stage.world.log().count("\"Shirt\" has no folded texture 2 to show"), 1u);
    EXPECT_EQ(stage.sprite("Shirt").sprite->file.filename(), "radio.svg");
    stage.world.run(0.5f);
    // The missing look does not stop the rest of the dressing: she has changed, and the shirt
    // still falls to the grass's height.
    EXPECT_THAT(stage.transform("Shirt").worldPosition(), IsNear(Vec3(0, -3, 0)));
}

} // namespace
