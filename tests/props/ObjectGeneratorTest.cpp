// Dispensers: an egg basket that hands out the eggs of its nest one per tap, onto the floor by
// the drop point or straight into the hand, and after its last egg the spare eggs it keeps as
// children.

#include "PropStage.h"

#include "core/CameraController.h"
#include "core/ItemMover.h"
#include "props/ObjectGenerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace prop_stage;
using farm::CameraController;
using farm::ItemMover;
using farm::ObjectGenerator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The basket's place and also the point every tap aims at.
const Vec2 basket{0.0f, -2.0f};
// Must match the positions of both Drop and Floor in basketScene: items are put at Drop, and they
// stay there because the floor lies beneath.
const Vec3 dropPoint{4.0f, 0.0f, 0.0f};

// Three eggs in the nest, the basket with its picture as child 0 and `spares` spare eggs after
// it, a drop point on the floor.
Json basketScene(const Json& fields = Json::object(), int spares = 2, int held = 3) {
    Json eggs = Json::array();
    Json holding = Json::array();
    for (int i = 0; i < held; ++i) {
        Json egg = itemObject("Egg " + std::to_string(i), {static_cast<float>(i), 0.0f}, 10 + i);
        egg["id"] = "egg-" + std::to_string(i);
        eggs.push_back(egg);
        // The order of this list is the order in which the eggs are handed out.
        holding.push_back("#egg-" + std::to_string(i));
    }
    Json children = Json::array({{{"name", "Picture"}}});
    for (int i = 1; i <= spares; ++i) {
        Json spare = itemObject("Spare " + std::to_string(i), {0.0f, 0.0f}, 20 + i);
        // Spares start switched off, so a spare that is found active must have been switched on by
        // the dispenser.
        spare["active"] = false;
        children.push_back(spare);
    }
    Json generator = {{"type", "ObjectGenerator"},
                      {"arrayOfObjectsHolding", holding},
                      {"isObjectToHideAutoAtStart", true},
                      {"instantiationPoint", "#drop"},
                      {"tappingSound", "sounds/pop.wav"}};
    generator.update(fields);
    // The basket has to stay second in this list, since the test without a tapping sound reaches
    // it as objects[1].
    return Json::array(
        {{{"name", "Nest"}, {"transform", {{"position", {-6, 3}}}}, {"children", eggs}},
         propObject("Basket", basket, generator, Json::array(), children),
         {{"name", "Floor"},
          {"tag", "Ground"},
          {"transform", {{"position", {4, 0}}}},
          {"components", {{{"type", "BoxCollider2D"}, {"size", {4, 2}}, {"isTrigger", true}}}}},
         {{"id", "drop"}, {"name", "Drop"}, {"transform", {{"position", {4, 0}}}}}});
}

class GeneratorTest : public ::testing::Test {
protected:
    void open(const Json& objects) {
        // Assigning alone would build the new stage while the old one still lives. Resetting first
        // keeps the two worlds from overlapping.
        stage.reset();
        stage = std::make_unique<DragStage>(std::vector<std::string>{}, objects);
        for (GameObject* egg :
             {&stage->object("Nest/Egg 0"), &stage->object("Nest/Egg 1"), &stage->object("Nest/Egg 2")})
            eggs.push_back(egg);
    }
    ObjectGenerator& generator() { return stage->get<ObjectGenerator>("Basket"); }

    // Out of the dispenser: top level, switched on, draggable, at the drop point.
    void expectHandedOut(GameObject& item) {
        // A handed-out item must leave its nest or basket: as a child it would go on following
        // that parent.
        EXPECT_EQ(item.transform().parent(), nullptr) << item.name();
        EXPECT_TRUE(item.activeSelf()) << item.name();
        EXPECT_TRUE(item.getComponent<farm::Interactable>()->isAllowToDrag) << item.name();
        EXPECT_THAT(item.transform().worldPosition(), IsNear(dropPoint)) << item.name();
    }
    // Describes an item that is hidden as well as locked, so it does not fit a scene with
    // isObjectToHideAutoAtStart off.
    void expectHeld(GameObject& item) {
        EXPECT_FALSE(item.activeSelf()) << item.name();
        EXPECT_FALSE(item.getComponent<farm::Interactable>()->isAllowToDrag) << item.name();
    }

    void TearDown() override {
        for (const LogLine& line : stage->world.log().lines)
            EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }

    std::unique_ptr<DragStage> stage;
    // Not owned; the pointers belong to the current stage and are in the order of handing out.
    std::vector<GameObject*> eggs;
};

TEST_F(GeneratorTest, HeldItemsStartHiddenAndUndraggable) {
    open(basketScene());
    for (GameObject* egg : eggs)
        expectHeld(*egg);

    eggs.clear();
    open(basketScene({{"isObjectToHideAutoAtStart", false}}));
    for (GameObject* egg : eggs) {
        EXPECT_TRUE(egg->activeSelf());
        // Hiding is optional, locking is not: a visible egg in the nest still cannot be dragged
        // past the dispenser.
        EXPECT_FALSE(egg->getComponent<farm::Interactable>()->isAllowToDrag);
    }
}

TEST_F(GeneratorTest, EachTapHandsOutTheNextHeldItemAtTheDropPoint) {
    open(basketScene({{"isGenerateInfinite", false}}));
    for (int taps = 1; taps <= 3; ++taps) {
        const std::size_t mark = stage->soundMark();
        stage->press(basket);
        EXPECT_TRUE(CameraController::stop);
        expectHandedOut(*eggs[static_cast<std::size_t>(taps - 1)]);
        for (std::size_t later = static_cast<std::size_t>(taps); later < eggs.size(); ++later)
            expectHeld(*eggs[later]);
        // The index counts the items given out and so points at the next one: after the first tap
        // egg 0 is out and the index is 1.
        EXPECT_EQ(generator().currentIndexToActive, taps);
        EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot pop on Sound Manager"));
        stage->lift();
        EXPECT_FALSE(CameraController::stop);
        // Time passes to show that the item stays put after the release and is not sent back to
        // the nest.
        stage->world.run(0.6f);
        EXPECT_THAT(eggs[static_cast<std::size_t>(taps - 1)]->transform().worldPosition(), IsNear(dropPoint))
            << "it settles on the floor where it was put";
    }
}

TEST_F(GeneratorTest, AFiniteDispenserThenHandsOutItsSpareChildrenOnePerTap) {
    open(basketScene({{"isGenerateInfinite", false}}));
    for (int taps = 0; taps < 3; ++taps)
        tap(*stage, basket);
    // Looked up before they are handed out, because afterwards they are top-level objects and
    // these paths no longer lead to them. The references stay good, as the objects are moved and
    // not copied.
    GameObject& spare1 = stage->object("Basket/Spare 1");
    GameObject& spare2 = stage->object("Basket/Spare 2");

    tap(*stage, basket);
    expectHandedOut(spare1);
    EXPECT_FALSE(spare2.activeSelf());
    // Spares do not move the index. It stays at 3, the number of held items, which marks the nest
    // as used up.
    EXPECT_EQ(generator().currentIndexToActive, 3);
    tap(*stage, basket);
    expectHandedOut(spare2);

    // The sixth tap finds only the picture left. It still sounds, but hands out nothing.
    const std::size_t mark = stage->soundMark();
    tap(*stage, basket);
    EXPECT_EQ(stage->transform("Basket").childCount(), 1) << "the picture, child 0, is never handed out";
    EXPECT_THAT(stage->heardSince(mark), ElementsAre("one-shot pop on Sound Manager"));
    EXPECT_EQ(generator().currentIndexToActive, 3);
}

TEST_F(GeneratorTest, AFiniteDispenserWithoutSparesDoesNothingMoreAfterItsLastItem) {
    open(basketScene({{"isGenerateInfinite", false}}, 0));
    for (int taps = 0; taps < 4; ++taps)
        tap(*stage, basket);
    // The fourth tap must not push the index past the end of the three held items.
    EXPECT_EQ(generator().currentIndexToActive, 3);
    EXPECT_EQ(stage->transform("Basket").childCount(), 1);
    for (GameObject* egg : eggs)
        expectHandedOut(*egg);
}

TEST_F(GeneratorTest, AnInfiniteDispenserStartsAgainWithTheFirstItemWhereverItWasLeft) {
    open(basketScene());
    for (int taps = 0; taps < 3; ++taps)
        tap(*stage, basket);
    // Far from both nest and drop point, so that finding the egg at the drop point again proves it
    // was fetched back.
    eggs[0]->transform().setWorldPosition({-7.0f, -3.0f, 0.0f});

    tap(*stage, basket);
    expectHandedOut(*eggs[0]);
    EXPECT_EQ(generator().currentIndexToActive, 1);
    // The picture and two spares make three children: an infinite dispenser goes round its held
    // items and never turns to the spares.
    EXPECT_EQ(stage->transform("Basket").childCount(), 3) << "the spares stay";
}

TEST_F(GeneratorTest, ATapWhileAnItemIsDraggedIsIgnored) {
    open(basketScene());
    // Any object will do as the dragged one. OnMouseDown is then called directly, since a real
    // press would go through the touch code and could change the selection.
    ItemMover::selectedItem = stage->object("Floor");
    const std::size_t mark = stage->soundMark();
    generator().OnMouseDown();
    EXPECT_TRUE(CameraController::stop) << "the block stays until the release";
    EXPECT_EQ(generator().currentIndexToActive, 0);
    expectHeld(*eggs[0]);
    EXPECT_THAT(stage->heardSince(mark), IsEmpty());
}

TEST_F(GeneratorTest, PickingDispenserPutsTheItemUnderTheFingerAlreadyDragged) {
    open(basketScene({{"isObjectPickWhenClick", true}}));
    stage->press(basket);
    EXPECT_EQ(ItemMover::selectedItem.get(), eggs[0]);
    // In this mode the egg appears at the basket, under the finger, and not at the drop point.
    EXPECT_THAT(eggs[0]->transform().worldPosition(), IsNear(Vec3(basket, 0.0f)));
    EXPECT_EQ(eggs[0]->getComponent<SpriteRenderer>()->sortingLayerName(), "Drag_Layer");

    // The finger has not been lifted since the press on the basket. The target lies on the floor,
    // which covers x from 2 to 6 and y from -1 to 1, so the egg may stay where it is let go.
    stage->moveTo({3.5f, 0.5f});
    EXPECT_THAT(eggs[0]->transform().worldPosition(), IsNear(Vec3(3.5f, 0.5f, 0.0f))) << "no second touch";
    stage->lift();
    // The selection is cleared only once the drop has finished, so the wait must come before the
    // check.
    stage->waitForDrop();
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_THAT(eggs[0]->transform().worldPosition(), IsNear(Vec3(3.5f, 0.5f, 0.0f)))
        << "let go on the floor";
    EXPECT_EQ(generator().currentIndexToActive, 1);
}

TEST_F(GeneratorTest, AnIndexBelowZeroFromTheFileStartsWithTheFirstItem) {
    // With -2 taken as 0, one tap gives egg 0 and leaves the index at 1; merely counting up would
    // leave it at -1.
    open(basketScene({{"currentIndexToActive", -2}, {"isGenerateInfinite", false}}));
    tap(*stage, basket);
    expectHandedOut(*eggs[0]);
    EXPECT_EQ(generator().currentIndexToActive, 1);
}

TEST_F(GeneratorTest, WithoutATappingSoundADispenserIsSilent) {
    Json objects = basketScene();
    // `fields` can add or replace keys but not remove one, so the sound is erased from the
    // finished scene. The generator is the basket's second component.
    objects[1]["components"][1].erase("tappingSound");
    open(objects);
    const std::size_t mark = stage->soundMark();
    tap(*stage, basket);
    expectHandedOut(*eggs[0]);
    EXPECT_THAT(stage->heardSince(mark), IsEmpty());
}

TEST(EmptyGenerator, AnInfiniteDispenserWithNothingToHandOutOnlyBlocksPanningAndSounds) {
    // Built directly because the fixture's open would look for eggs that this scene does not have.
    // With an empty list the index must stay at 0, as there is no item to start again with.
    DragStage stage({}, basketScene(Json::object(), 2, 0));
    const std::size_t mark = stage.soundMark();
    stage.press(basket);
    EXPECT_TRUE(CameraController::stop);
    EXPECT_EQ(stage.get<ObjectGenerator>("Basket").currentIndexToActive, 0);
    EXPECT_EQ(stage.transform("Basket").childCount(), 3) << "the spares are for finite dispensers";
    EXPECT_THAT(stage.heardSince(mark), ElementsAre("one-shot pop on Sound Manager"));
    stage.lift();
}

} // namespace
