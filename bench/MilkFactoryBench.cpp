// What a frame of the cow barn costs while its milk factory runs: a bottle rides the filling belt
// and is filled under the pouring milk, another sinks into the packing station and slides down its
// belt, the milk rises after a cow, and the child carries a third bottle about (goal: under 50 µs
// a frame).

#include "TestWorld.h"

#include "core/ItemMover.h"
#include "core/PlacingObjectData.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

namespace {

using namespace testing_support;

// The item on the area's point, empty and without its cap when it is a bottle, announced there
// as a finished drop is.
void settle(TestWorld& world, Transform& item, const char* areaPath, const char* point) {
    auto* area = world.find(areaPath)->getComponent<farm::PlacingObjectData>();
    Transform& spot = world.find(std::string(areaPath) + "/" + point)->transform();
    if (Transform* milk = item.find("MilkLayer"))
        milk->setLocalScale(Vec3(1.0f, 0.0f, 1.0f));
    if (Transform* cap = item.find("Cap"))
        cap->gameObject().setActive(false);
    item.setParent(&spot);
    item.setLocalPosition(Vec3(0.0f));
    area->PlayObjectPlacedEvent(spot);
}

void runTheFactoryWhileABottleIsCarried(benchmark::State& state) {
    TestWorld world;
    world.engine().openScene("5.CowBarnScene");
    world.run(1.2f);
    Transform& filled = world.find("Bottle Shelf/Point 0/Bottle 0")->transform();
    Transform& carried = world.find("Bottle Shelf/Point 1/Bottle 1")->transform();
    Transform& packed = world.find("Bottle Shelf/Point 2/Bottle 2")->transform();
    Transform& cow = world.find("Daisy")->transform();

    const Camera& camera = *world.engine().mainCamera();
    const Vec3 start = carried.worldPosition() + Vec3(0.0f, 1.0f, 0.0f);
    world.input().touchDown(0, Vec2(camera.worldToScreenPoint(start)));
    world.step();
    if (farm::ItemMover::selectedItem.get() != &carried.gameObject()) {
        state.SkipWithError("the bottle was not picked up");
        return;
    }
    // Each round is longer than a bottle's fill (5.5 s) and packing (2.5 s).
    constexpr int roundFrames = 360;
    int frame = 0;
    float along = 0.0f;
    float step = 0.05f;
    for (auto _ : state) {
        if (frame++ % roundFrames == 0) {
            settle(world, filled, "Filling Belt", "Start");
            settle(world, packed, "Packing Station", "Point");
            settle(world, cow, "Cow Stand", "Spot");
        }
        along += step;
        if (along > 6.0f || along < 0.0f)
            step = -step;
        world.input().touchMove(0, Vec2(camera.worldToScreenPoint(start + Vec3(along, -along * 0.5f, 0.0f))));
        world.step();
    }
    state.counters["filled x"] = filled.localPosition().x;
    state.counters["carried x"] = carried.worldPosition().x;
}
BENCHMARK(runTheFactoryWhileABottleIsCarried)->Unit(benchmark::kMicrosecond);

} // namespace
