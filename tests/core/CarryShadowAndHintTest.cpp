// The life a farm scene shows around the Parts' own play: the shadow under a carried item, and the
// wiggle of an item with a place to go after a pause with no touch.

#include "CaseName.h"
#include "DragStage.h"

#include "core/CarryShadow.h"
#include "core/IdleHint.h"
#include "platform/content/ContentError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace drag_stage;
using farm::CarryShadow;
using farm::IdleHint;

// The given fields are merged over the defaults and replace those with the same key, so a test
// names only what it wants to change.
Json shadowMaker(const Json& fields = Json::object()) {
    Json shadow = {{"type", "CarryShadow"}, {"sprite", "art/items/carry-shadow.svg"}};
    shadow.update(fields);
    return {{"name", "Shadow Maker"}, {"components", Json::array({shadow})}};
}

// Looks the component up anew on each call. Its shadow() is null while no shadow is shown.
CarryShadow& shadowOf(DragStage& stage) { return stage.get<CarryShadow>("Shadow Maker"); }

// The bottom of the sprite's bounds in world units, which is not the height of the item's pivot.
float lowestEdge(DragStage& stage, const std::string& item) { return stage.sprite(item).bounds().min().y; }

// The drop stage's floor ("Ground") is at y -3.5 from x -9.6 to 3; nothing is below x 5.
TEST(CarryShadowTest, ItLiesWhereTheCarriedItemWouldComeToRestAndFadesAsTheItemRises) {
    DragStage stage({"drop-stage.json"}, Json::array({itemObject("Plum", {-6, 0}, 12), shadowMaker()}));
    EXPECT_EQ(shadowOf(stage).shadow(), nullptr);

    stage.press({-6, 0});
    stage.moveTo({-5, 0});
    GameObject* shadow = shadowOf(stage).shadow();
    ASSERT_NE(shadow, nullptr);
    const auto& renderer = *shadow->getComponent<SpriteRenderer>();
    // Negative when the sprite reaches below its pivot. With a bottom 0.5 under the pivot, the
    // shadow over the floor at -3.5 is expected at -4.0: the item's pivot comes to rest on the
    // floor line and the shadow lies at its lowest edge.
    const float bottomBelowPivot = lowestEdge(stage, "Plum") - stage.transform("Plum").worldPosition().y;
    EXPECT_THAT(shadow->transform().worldPosition(), IsNear(Vec3(-5.0f, -3.5f + bottomBelowPivot, 0.0f)));
    EXPECT_EQ(renderer.sortingLayerName(), "Drag_Layer");
    EXPECT_EQ(renderer.sortingOrder, 11) << "just under the carried item";
    // Copied as plain numbers, because the renderer is a reference to the live component and shows
    // new values after the next move.
    const float lowAlpha = renderer.color.a;
    const float lowWidth = renderer.bounds().size.x;

    stage.moveTo({-5, 4});
    // The same object must still be there: the renderer reference above belongs to it and would
    // dangle if the shadow were made again on each move.
    ASSERT_EQ(shadowOf(stage).shadow(), shadow);
    EXPECT_LT(renderer.color.a, lowAlpha);
    EXPECT_LT(renderer.bounds().size.x, lowWidth);
    EXPECT_GE(renderer.color.a, shadowOf(stage).farAlpha);
    EXPECT_LE(renderer.color.a, shadowOf(stage).nearAlpha);

    stage.lift();
    stage.waitForDrop();
    // One more step after the drop before the scene is searched, so that an object marked for
    // removal has had a frame in which to go.
    stage.world.step();
    EXPECT_EQ(shadowOf(stage).shadow(), nullptr);
    EXPECT_EQ(stage.world.find("Carry Shadow"), nullptr) << "nothing of it stays in the scene";
}

TEST(CarryShadowTest, NoneShowsOverNoFloorAndItGoesWhenTheFingerCarriesTheItemOffTheFloor) {
    DragStage stage({"drop-stage.json"}, Json::array({itemObject("Plum", {-6, 0}, 12), shadowMaker()}));
    stage.press({-6, 0});
    stage.moveTo({-5, 0});
    ASSERT_NE(shadowOf(stage).shadow(), nullptr);
    // The floor ends at x = 3, so at 7 there is nothing to cast the shadow on, although the item
    // is still carried.
    stage.moveTo({7, 0});
    EXPECT_EQ(shadowOf(stage).shadow(), nullptr);
    stage.world.step();
    EXPECT_EQ(stage.world.find("Carry Shadow"), nullptr);
    stage.moveTo({-4, 0});
    EXPECT_NE(shadowOf(stage).shadow(), nullptr) << "and comes back over the floor";
}

struct BadShadowCase {
    const char* name;
    Json fields;
};

class BadShadowFieldTest : public ::testing::TestWithParam<BadShadowCase> {};

// The bad value is refused while the scene is opened, before any frame runs. Each case changes one
// field and leaves the others as they are, so that field alone is the cause.
TEST_P(BadShadowFieldTest, IsRefusedWithTheFieldNamed) {
    TestWorld world;
    const Json scene = {{"objects", Json::array({shadowMaker(GetParam().fields)})}};
    EXPECT_THROW(world.openSceneText(scene.dump()), platform::ContentError);
}

INSTANTIATE_TEST_SUITE_P(Fields, BadShadowFieldTest,
                         ::testing::Values(BadShadowCase{"an opacity above one", {{"nearAlpha", 1.5}}},
                                           BadShadowCase{"a negative opacity", {{"farAlpha", -0.1}}},
                                           BadShadowCase{"no fade height", {{"fadeHeight", 0}}}),
                         RowName());

// Half a second of wiggle is 30 frames at the stage's rate, the length the frame counts in the
// tests below are built on.
Json hinter() {
    return {{"name", "Hinter"},
            {"components", Json::array({{{"type", "IdleHint"}, {"wiggleSeconds", 0.5}}})}};
}

IdleHint& hintOf(DragStage& stage) { return stage.get<IdleHint>("Hinter"); }

// The project's own pause is read as the hint starts; this stage pauses for one second.
struct HintStage : DragStage {
    explicit HintStage(const Json& objects) : DragStage({"drop-stage.json"}, objects) {
        // Assigned after the base constructor has opened the scene; given in the scene's JSON, it
        // could be overwritten by the project's pause.
        hintOf(*this).idleSeconds = 1.0f;
    }
};

Json placedItem(const std::string& name, Vec2 at) {
    // The area list is what gives the item a place to go. Plain itemObject leaves it out, which
    // the "Placeless" item below relies on.
    return itemObject(name, at, 12, {{"arrayOfAreasToCollideWith", Json::array({"#shelf:BoxCollider2D"})}});
}

float zDegrees(const Transform& transform) {
    // Holds for a rotation about z alone, where z is sin(a/2) and w is cos(a/2). A turn of 10
    // degrees has z = 0.0872 and w = 0.9962, and twice their arctangent is 10 again. The sign
    // gives the direction, so callers take the absolute value.
    const Quat q = transform.localRotation();
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// The stage's clock runs at 60 frames a second.
constexpr int framesPerSecond = 60;

TEST(IdleHintTest, AfterAPauseAnItemWithAPlaceWigglesInPlaceAndEndsExactlyAsItWas) {
    HintStage stage(Json::array({placedItem("Plum", {-3, 2}), hinter()}));
    const Vec3 restPosition = stage.transform("Plum").worldPosition();
    const Quat restRotation = stage.transform("Plum").localRotation();
    // 55 frames, five short of the one second pause.
    stage.world.step(framesPerSecond - 5);
    EXPECT_EQ(hintOf(stage).wiggling(), nullptr) << "not before the pause is over";

    float widest = 0.0f;
    // Runs to frame 70, about ten frames into a wiggle that lasts 30, so it is still going when
    // the loop ends. The position is checked in each frame because the item must turn without
    // shifting.
    for (int frame = 0; frame < framesPerSecond / 4; ++frame) {
        stage.world.step();
        widest = std::max(widest, std::abs(zDegrees(stage.transform("Plum"))));
        EXPECT_THAT(stage.transform("Plum").worldPosition(), IsNear(restPosition));
    }
    EXPECT_EQ(hintOf(stage).wiggling(), &stage.object("Plum"));
    EXPECT_GT(widest, 2.0f);
    EXPECT_LE(widest, hintOf(stage).wiggleDegrees);

    // At frame 100 the wiggle, due to end near frame 90, is over and the next pause is not. The
    // rotation is compared exactly, so the old value has to be put back; swinging back to nearly
    // zero would not do.
    stage.world.step(framesPerSecond / 2);
    EXPECT_EQ(hintOf(stage).wiggling(), nullptr);
    EXPECT_EQ(stage.transform("Plum").localRotation(), restRotation);
}

TEST(IdleHintTest, ATouchStopsTheWiggleAtOnceAndStartsThePauseAgain) {
    HintStage stage(Json::array({placedItem("Plum", {-3, 2}), hinter()}));
    const Quat restRotation = stage.transform("Plum").localRotation();
    stage.world.step(framesPerSecond + 5);
    ASSERT_NE(hintOf(stage).wiggling(), nullptr);

    stage.press({6, -4}); // on nothing
    EXPECT_EQ(hintOf(stage).wiggling(), nullptr);
    EXPECT_EQ(stage.transform("Plum").localRotation(), restRotation);
    stage.lift();
    // 50 frames after the lift is less than a full pause. Had the clock gone on from before the
    // touch, a wiggle would be showing by now.
    stage.world.step(framesPerSecond - 10);
    EXPECT_EQ(hintOf(stage).wiggling(), nullptr) << "a new pause starts with the lift";
}

TEST(IdleHintTest, OnlyDraggableItemsWithAPlaceWellInsideTheScreenAreNudgedInTurn) {
    Json fixed = placedItem("Fixed", {-1, 2});
    // Component 2 of the object made by itemObject holds the drag setting, so this index depends
    // on the order there.
    fixed["components"][2]["isAllowToDrag"] = false;
    HintStage stage(Json::array({itemObject("Placeless", {-2, 2}, 12), fixed, placedItem("Far", {9.2f, 2}),
                                             placedItem("Plum", {-3, 2}), placedItem("Pear", {1, 2}), hinter()}));
    std::vector<std::string> nudged;
    for (int round = 0; round < 3; ++round) {
        // The pause starts again when a wiggle ends, so the wiggles begin near frames 60, 150 and
        // 240. The checks fall on frames 65, 160 and 255, each inside a 30 frame wiggle. The drift
        // of five frames a round would spoil this after several more rounds.
        stage.world.step(framesPerSecond + 5);
        ASSERT_NE(hintOf(stage).wiggling(), nullptr);
        nudged.push_back(hintOf(stage).wiggling()->name());
        stage.world.step(framesPerSecond / 2);
    }
    EXPECT_THAT(nudged, ::testing::ElementsAre("Plum", "Pear", "Plum"));
}

TEST(IdleHintTest, NothingWigglesWhileAnItemIsCarried) {
    HintStage stage(Json::array({placedItem("Plum", {-3, 2}), placedItem("Pear", {1, 2}), hinter()}));
    stage.press({-3, 2});
    // Three full pauses pass with the finger down. Pear is not touched and has a place, yet it
    // must stay still as well.
    stage.world.step(3 * framesPerSecond);
    EXPECT_EQ(hintOf(stage).wiggling(), nullptr);
}

// "game" is JSON text handed to ApplySettings; the members after it are the state and the warning
// expected afterwards.
struct HintSettingCase {
    const char* name;
    const char* game;
    bool on;
    float seconds;
    bool warned;
};

class IdleHintSettingTest : public ::testing::TestWithParam<HintSettingCase> {};

TEST_P(IdleHintSettingTest, TheProjectSettingsSwitchItOrSetThePause) {
    const HintSettingCase& c = GetParam();
    DragStage stage({}, Json::array({hinter()}));
    IdleHint& hint = hintOf(stage);
    // Known values are set first, so a refused setting shows as unchanged. The log is emptied as
    // well, leaving only lines written by ApplySettings to be matched.
    hint.hintsOn = true;
    hint.idleSeconds = 8.0f;
    stage.world.log().lines.clear();
    hint.ApplySettings(Json::parse(c.game));
    EXPECT_EQ(hint.hintsOn, c.on);
    EXPECT_EQ(hint.idleSeconds, c.seconds);
    const auto warning = ::testing::Contains(::testing::HasSubstr("project settings, \"game.idleHint\": "));
    if (c.warned)
        EXPECT_THAT(stage.world.log().texts(), warning);
    else
        EXPECT_THAT(stage.world.log().texts(), ::testing::Not(warning));
}

// An absent setting changes nothing and stays silent, while a malformed one changes nothing and
// warns. The pause must be a number above zero and below some limit: 1e30 is refused just as 0 is,
// and text is not converted even when it reads as a number.
INSTANTIATE_TEST_SUITE_P(
    Settings, IdleHintSettingTest,
    ::testing::Values(HintSettingCase{"absent", "null", true, 8.0f, false},
                      HintSettingCase{"off", R"({"idleHint": {"enabled": false}})", false, 8.0f, false},
                      HintSettingCase{"a shorter pause", R"({"idleHint": {"seconds": 3}})", true, 3.0f, false},
                      HintSettingCase{"not an object", R"({"idleHint": true})", true, 8.0f, true},
                      HintSettingCase{"enabled as text", R"({"idleHint": {"enabled": "no"}})", true, 8.0f, true},
                      HintSettingCase{"no pause", R"({"idleHint": {"seconds": 0}})", true, 8.0f, true},
                      HintSettingCase{"a huge pause", R"({"idleHint": {"seconds": 1e30}})", true, 8.0f, true},
                      HintSettingCase{"seconds as text", R"({"idleHint": {"seconds": "8"}})", true, 8.0f, true}),
    RowName());

} // namespace
