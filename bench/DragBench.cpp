// What a pick-up and a drop cost as the scene's colliders grow while the finger's surroundings
// stay alike: the goal is a pick-up under 10 µs at 10,000 colliders, growing with the colliders
// near the finger, not with all of them.

#include "TestWorld.h"

#include "core/CameraController.h"
#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "core/PlacingObjectData.h"
#include "platform/animation/Tweens.h"
#include "platform/content/Assets.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace testing_support;
using farm::Interactable;
using farm::ItemMover;
using farm::PlacingObjectData;

// A grid of draggable items 1.5 units apart, one collider each, with a camera, a dispatcher,
// an item mover and a shelf with free points in the middle.
class CrowdedScene {
public:
    explicit CrowdedScene(int colliders) {
        world.openSceneText(R"({"objects": [
            {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Camera", "orthographicSize": 5.4}]},
            {"id": "bg", "name": "Background",
             "components": [{"type": "SpriteRenderer", "sprite": "art/sandbox/barn-inside.svg"}]},
            {"name": "Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#bg"}]},
            {"name": "Item Mover", "components": [{"type": "ItemMover", "interactableLayer": ["InteractableObject"]}]},
            {"id": "shelf", "name": "Shelf", "transform": {"position": [0.75, 0.75]},
             "components": [{"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
                            {"type": "PlacingObjectData", "isAutoGet": true}],
             "children": [{"name": "Point 0"}, {"name": "Point 1", "transform": {"position": [0.3, 0]}}]}
        ]})");
        const auto apple = world.assets().sprite({"art/items/apple.svg"});
        const int side = static_cast<int>(std::ceil(std::sqrt(double(colliders))));
        auto* shelf = world.find("Shelf")->getComponent<platform::Collider2D>();
        for (int i = 0; i < colliders; ++i) {
            GameObject& item = world.create("Item " + std::to_string(i));
            item.transform().setLocalPosition({1.5f * float(i % side - side / 2), 1.5f * float(i / side - side / 2), 0});
            auto& renderer = item.addComponent<SpriteRenderer>();
            renderer.sprite = apple;
            renderer.sortingOrder = i % 50;
            item.addComponent<BoxCollider2D>().size = {0.9f, 0.9f};
            item.addComponent<Interactable>().arrayOfAreasToCollideWith = {shelf};
        }
        world.step();
        mover = ItemMover::instance.get();
        centre = world.find("Item " + std::to_string((side / 2) * side + side / 2))->getComponent<Interactable>();
    }

    TestWorld world;
    ItemMover* mover = nullptr;
    Interactable* centre = nullptr;
};

void pickUp(benchmark::State& state) {
    CrowdedScene scene(static_cast<int>(state.range(0)));
    const Vec3 finger = scene.world.engine().mainCamera()->worldToScreenPoint(scene.centre->transform().worldPosition());
    for (auto _ : state) {
        scene.mover->OnTouchBegin(finger);
        state.PauseTiming();
        // Put the item back and let go of the finger, so every round picks the same item afresh.
        benchmark::DoNotOptimize(ItemMover::selectedItem.get());
        scene.centre->ResetMe();
        ItemMover::selectedItem = nullptr;
        scene.mover->stop = false;
        farm::CameraController::stop = false;
        state.ResumeTiming();
    }
}
BENCHMARK(pickUp)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void dropOntoShelf(benchmark::State& state) {
    CrowdedScene scene(static_cast<int>(state.range(0)));
    Interactable& item = *scene.centre;
    for (auto _ : state) {
        state.PauseTiming();
        item.transform().detachFromParent();
        item.transform().setWorldPosition({0.8f, 0.8f, 0.0f});
        state.ResumeTiming();
        item.InteractedWith();
        state.PauseTiming();
        scene.world.engine().tweens().kill(item.transform());
        item.ResetMe();
        state.ResumeTiming();
    }
}
BENCHMARK(dropOntoShelf)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
