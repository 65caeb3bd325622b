// One frame of each farm scene while the child carries an item about: the finger moves every frame,
// so the item follows, scales with its height and its shadow moves under it, while the scene's own
// life goes on (clouds, blinking animals, fliers, the pump's solved arm). The slowest is the one to
// watch (goal: under 80 µs a frame for every scene, the heaviest included).

#include "TestWorld.h"

#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "platform/Engine.h"
#include "platform/content/Json.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The screen points of the draggable items whose touch area's middle is on the screen.
std::vector<Vec2> itemsOnScreen(Engine& engine) {
    const Camera& camera = *engine.mainCamera();
    const Screen& screen = engine.screen();
    std::vector<Vec2> found;
    for (farm::Interactable* item : engine.findObjectsOfType<farm::Interactable>()) {
        const auto* collider = item->getComponent<Collider2D>();
        if (!item->isAllowToDrag || !collider)
            continue;
        const Vec3 at = camera.worldToScreenPoint(collider->bounds().center);
        if (at.x > 100.0f && at.x < float(screen.width) - 100.0f && at.y > 100.0f &&
            at.y < float(screen.height) - 100.0f)
            found.emplace_back(at);
    }
    return found;
}

void carriedItemFrame(benchmark::State& state, const std::string& file) {
    TestWorld world;
    world.openSceneText(readJsonFile(contentFolder() / "scenes" / file, file).dump(), file);
    world.run(1.5f);
    // A scene whose items all wait at its ends is looked at from the first of them.
    std::vector<Vec2> items = itemsOnScreen(world.engine());
    if (items.empty())
        for (farm::Interactable* item : world.engine().findObjectsOfType<farm::Interactable>())
            if (item->isAllowToDrag) {
                Transform& camera = world.engine().mainCamera()->transform();
                const Vec3 at = camera.worldPosition();
                camera.setWorldPosition({item->transform().worldPosition().x, at.y, at.z});
                world.step();
                items = itemsOnScreen(world.engine());
                break;
            }
    // The first of them a press picks up: one may lie behind a shut gate or under another's area.
    Vec2 grip(0.0f);
    for (const Vec2 at : items) {
        world.input().touchDown(0, at);
        world.step();
        grip = at;
        if (farm::ItemMover::selectedItem)
            break;
        world.input().touchUp(0, at);
        world.step(4);
    }
    const GameObject* carried = farm::ItemMover::selectedItem.get();
    if (!carried) {
        state.SkipWithError("no item was picked up");
        return;
    }
    // Round and round a circle of 300 pixels, a degree a frame.
    int frame = 0;
    for (auto _ : state) {
        const float angle = glm::radians(float(frame++ % 360));
        world.input().touchMove(0, grip + 300.0f * Vec2(std::cos(angle) - 1.0f, std::sin(angle)));
        world.engine().step(TestWorld::frame);
    }
    if (farm::ItemMover::selectedItem.get() != carried)
        state.SkipWithError("the item was let go");
    state.SetLabel(carried->name());
}

BENCHMARK_CAPTURE(carriedItemFrame, cropField, std::string("crop-field.json"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(carriedItemFrame, farmHouse, std::string("farm-house.json"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(carriedItemFrame, cowBarn, std::string("cow-barn.json"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(carriedItemFrame, horseStable, std::string("horse-stable.json"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(carriedItemFrame, henShed, std::string("hen-shed.json"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(carriedItemFrame, henYard, std::string("hen-shed-outdoor.json"))->Unit(benchmark::kMicrosecond);

} // namespace
