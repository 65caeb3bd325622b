// Every item of every scene that a child can drag is a finger wide: about a centimetre on a
// phone, 1.6 world units under the scenes' camera, both as drawn and where a touch picks it up.
// So it is where it starts, and at the smallest that its depth scaling makes it anywhere it can
// come to rest: on a ground, or on an area without points, up to the reach of its drop search (a
// quarter of its width) above either.

#include "TestWorld.h"

#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "core/PlacingObjectData.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

constexpr float fingerWidth = 1.6f;

void expectFingerSized(const farm::Interactable& item, const std::string& where) {
    const auto* sprite = item.getComponentInChildren<SpriteRenderer>();
    const auto* collider = item.getComponent<Collider2D>();
    ASSERT_NE(sprite, nullptr) << item.name();
    ASSERT_NE(collider, nullptr) << item.name();
    for (const auto& [what, size] : {std::pair{"drawn", Vec2(sprite->bounds().size)},
                                     std::pair{"touched", Vec2(collider->bounds().size)}}) {
        EXPECT_GE(size.x, fingerWidth) << item.name() << " " << where << ": " << what << " width";
        EXPECT_GE(size.y, fingerWidth) << item.name() << " " << where << ": " << what << " height";
    }
}

// The tops of what the item can rest on with its depth scaling: the scene's grounds and the
// item's own areas without points.
std::vector<float> restingHeights(Scene& scene, const farm::Interactable& item) {
    std::vector<Collider2D*> colliders;
    scene.collect(true, colliders);
    std::vector<float> tops;
    for (const Collider2D* collider : colliders)
        if (collider->gameObject().compareTag("Ground"))
            tops.push_back(collider->bounds().max().y);
    for (const Ref<Collider2D>& area : item.arrayOfAreasToCollideWith) {
        const auto* data = area ? area->getComponent<farm::PlacingObjectData>() : nullptr;
        if (data && data->arrayOfPoints.empty())
            tops.push_back(area->bounds().max().y);
    }
    return tops;
}

TEST(FingerSizeTest, EveryDraggableItemIsAFingerWideWhereItStartsAndWhereItRests) {
    const ProjectSettings project = ProjectSettings::load(contentFolder() / "project.json");
    for (const SceneEntry& entry : project.scenes()) {
        SCOPED_TRACE(entry.name);
        TestWorld world;
        world.engine().openScene(entry.name);
        world.step(2);
        std::vector<farm::Interactable*> items;
        world.scene().collect(true, items);
        for (farm::Interactable* item : items) {
            if (!item->isAllowToDrag)
                continue;
            expectFingerSized(*item, "where it starts");
            ASSERT_TRUE(farm::ItemMover::instance) << "a scene with items has an item mover";
            Transform& transform = item->transform();
            const float reach = item->getComponentInChildren<SpriteRenderer>()->bounds().size.x * 0.25f;
            for (const float top : restingHeights(world.scene(), *item)) {
                transform.detachFromParent();
                transform.setWorldPosition({transform.worldPosition().x, top + reach, 0.0f});
                farm::ItemMover::instance->ChangeMyScaleAccordingToWorld(transform);
                expectFingerSized(*item, "resting at height " + std::to_string(top + reach));
            }
        }
    }
}

} // namespace
