// The cow barn's animals and bottles side by side: a milk bottle, cap and all, stands lower than
// any cow, as the scene file lays them out.

#include "TestWorld.h"

#include "core/Interactable.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace testing_support;

// From the lowest to the highest point drawn by the object and everything under it, switched-off
// parts (a bottle's cap) included.
float drawnHeight(const GameObject& object) {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const SpriteRenderer* sprite : object.getComponentsInChildren<SpriteRenderer>(true)) {
        low = std::min(low, sprite->bounds().min().y);
        high = std::max(high, sprite->bounds().max().y);
    }
    return high - low;
}

TEST(CowBarnSizesTest, EveryBottleCapIncludedIsShorterThanEveryCow) {
    TestWorld world;
    world.engine().openScene("5.CowBarnScene");
    world.step(2);
    std::vector<farm::Interactable*> items;
    world.scene().collect(true, items);
    std::vector<const GameObject*> bottles, cows;
    for (const farm::Interactable* item : items)
        (item->transform().find("Cap") ? bottles : cows).push_back(&item->gameObject());
    ASSERT_EQ(bottles.size(), 3u);
    ASSERT_EQ(cows.size(), 2u);
    for (const GameObject* cow : cows)
        for (const GameObject* bottle : bottles)
            EXPECT_LT(drawnHeight(*bottle), drawnHeight(*cow)) << bottle->name() << " beside " << cow->name();
}

} // namespace
