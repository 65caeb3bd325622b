// The character bar's standing points: which slot is nearest to a dragged character, taken or not,
// and which free slot a character goes back to.

#include "CaseName.h"
#include "TestWorld.h"

#include "characters/CharacterBarController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace farm {
struct CharacterBarTestAccess {
    static int nearestPoint(const CharacterBarController& bar, const Transform& object) {
        return bar.FindTheNearestChildPoint(object);
    }
};
} // namespace farm

namespace {

using namespace testing_support;
using farm::CharacterBarController;
using farm::CharacterBarTestAccess;

// A bar whose standing points are its children at these x (all at the same height), found by the
// bar itself before its first frame.
std::string barScene(const std::vector<float>& slots, const std::vector<int>& taken) {
    std::string points;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool isTaken = false;
        for (int t : taken)
            isTaken = isTaken || t == int(i);
        points += std::string(points.empty() ? "" : ",") + R"({"name": "Point )" + std::to_string(i) +
                  R"(", "transform": {"position": [)" + std::to_string(slots[i]) + R"(, -3]})" +
                  (isTaken ? R"(, "children": [{"name": "Sitter"}])" : "") + "}";
    }
    return R"({"objects": [
        {"name": "Bar", "components": [{"type": "CharacterBarController", "isAutoGetStandingPoints": true}],
         "children": [)" +
           points + R"(]},
        {"name": "Dragged"}]})";
}

struct Search {
    const char* name;
    std::vector<float> slots;
    std::vector<int> taken;
    float draggedX;
    int nearest;
    int nearestFree;
};

void PrintTo(const Search& search, std::ostream* out) {
    *out << search.name;
}

const Search searches[] = {
    {.name = "nearest slot, and the next free one past a taken one",
     .slots = {0, 1, 2, 3, 4},
     .taken = {2},
     .draggedX = 2.4f,
     .nearest = 2,
     .nearestFree = 3},
    {.name = "halfway between two free slots goes to the lower index",
     .slots = {0, 1, 2, 3, 4},
     .taken = {},
     .draggedX = 1.5f,
     .nearest = 1,
     .nearestFree = 1},
    {.name = "every slot taken gives slot 0",
     .slots = {0, 1, 2},
     .taken = {0, 1, 2},
     .draggedX = 2.0f,
     .nearest = 2,
     .nearestFree = 0},
    {.name = "no slots gives 0 from both searches",
     .slots = {},
     .taken = {},
     .draggedX = 5.0f,
     .nearest = 0,
     .nearestFree = 0},
    {.name = "a free slot 150 units away loses to a taken one before it",
     .slots = {0, 150},
     .taken = {0},
     .draggedX = 0.0f,
     .nearest = 0,
     .nearestFree = 0},
    {.name = "a free slot nearer than 100 beats the taken ones before it",
     .slots = {0, 1, 90},
     .taken = {0, 1},
     .draggedX = 0.0f,
     .nearest = 0,
     .nearestFree = 2},
};

class StandingPointsTest : public ::testing::TestWithParam<Search> {};

TEST_P(StandingPointsTest, FindsTheNearestSlotAndTheNearestFreeSlot) {
    const Search& search = GetParam();
    TestWorld world;
    world.openSceneText(barScene(search.slots, search.taken));
    world.step();
    CharacterBarController* bar = CharacterBarController::instance.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->arrayOfStandingPoints.size(), search.slots.size());
    GameObject* dragged = world.find("Dragged");
    dragged->transform().setWorldPosition({search.draggedX, -3.0f, 0.0f});
    EXPECT_EQ(CharacterBarTestAccess::nearestPoint(*bar, dragged->transform()), search.nearest);
    EXPECT_EQ(bar->FindTheNearestChild_WithoutParent(dragged->transform()), search.nearestFree);
}

INSTANTIATE_TEST_SUITE_P(Bars, StandingPointsTest, ::testing::ValuesIn(searches), RowName());

// The distance is the 3D one: a slot level with the character but far in depth loses to a nearer
// one above it.
TEST(StandingPointsTest, DistanceCountsHeightAndDepth) {
    TestWorld world;
    world.openSceneText(R"({"objects": [
        {"name": "Bar", "components": [{"type": "CharacterBarController",
                                        "arrayOfStandingPoints": ["#low", "#high"]}],
         "children": [{"id": "low", "name": "Low", "transform": {"position": [0, 0, 5]}},
                      {"id": "high", "name": "High", "transform": {"position": [0, 2, 0]}}]},
        {"name": "Dragged"}]})");
    world.step();
    const CharacterBarController& bar = *CharacterBarController::instance;
    EXPECT_EQ(bar.FindTheNearestChild_WithoutParent(world.find("Dragged")->transform()), 1);
}

// Taking a character out of a slot frees it at once: occupancy is only whether the slot has a child.
TEST(StandingPointsTest, ASlotIsFreeAgainOnceItsCharacterLeaves) {
    TestWorld world;
    world.openSceneText(barScene({0, 1, 2}, {1}));
    world.step();
    const CharacterBarController& bar = *CharacterBarController::instance;
    Transform& dragged = world.find("Dragged")->transform();
    dragged.setWorldPosition({1.1f, -3.0f, 0.0f});
    EXPECT_EQ(bar.FindTheNearestChild_WithoutParent(dragged), 2);
    world.find("Bar/Point 1/Sitter")->transform().detachFromParent();
    EXPECT_EQ(bar.FindTheNearestChild_WithoutParent(dragged), 1);
}

// A listed standing point that has been destroyed is passed over like a taken one, never seated on.
TEST(StandingPointsTest, ADestroyedStandingPointCountsAsTaken) {
    TestWorld world;
    world.openSceneText(barScene({0, 1, 2}, {}));
    world.step();
    world.engine().destroy(*world.find("Bar/Point 1"));
    world.step();
    const CharacterBarController& bar = *CharacterBarController::instance;
    Transform& dragged = world.find("Dragged")->transform();
    dragged.setWorldPosition({1.2f, -3.0f, 0.0f});
    EXPECT_EQ(bar.FindTheNearestChild_WithoutParent(dragged), 2);
    EXPECT_EQ(CharacterBarTestAccess::nearestPoint(bar, dragged), 2);
}

// The last bar created is the instance; a fresh launch starts without one.
TEST(StandingPointsTest, TheLastBarCreatedIsTheInstance) {
    {
        TestWorld world;
        world.openSceneText(R"({"objects": [
            {"name": "First", "components": [{"type": "CharacterBarController"}]},
            {"name": "Second", "components": [{"type": "CharacterBarController",
                                               "CharacterScalingUpFactor": 0.5}]}]})");
        ASSERT_TRUE(CharacterBarController::instance);
        EXPECT_EQ(CharacterBarController::instance->gameObject().name(), "Second");
        EXPECT_FLOAT_EQ(CharacterBarController::instance->CharacterScalingUpFactor, 0.5f);
    }
    TestWorld fresh;
    EXPECT_FALSE(CharacterBarController::instance);
}

} // namespace
