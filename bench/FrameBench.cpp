// What one frame costs as a scene grows, and the screen-to-world conversion that every touch
// handler makes. The frame budget we hold to: below 50 µs for 1,000 objects with a behaviour.

#include "TestWorld.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace testing_support;

// Drifts and turns its object a little every frame, like the game's small ambient behaviours.
class Drifter final : public Component {
protected:
    void update() override {
        Transform& own = transform();
        const float dt = time().deltaTime();
        own.setLocalPosition(own.localPosition() + Vec3(0.5f, 0.25f, 0.0f) * dt);
        own.setLocalRotation(own.localRotation() * glm::angleAxis(glm::radians(45.0f) * dt, Vec3(0, 0, 1)));
    }
};

// Does nothing, so its row shows what the frame loop itself costs per object.
class Idle final : public Component {
protected:
    void update() override {}
};

template <class Behaviour> void engineStep(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    TestWorld world;
    for (int i = 0; i < objects; ++i)
        world.create("Object " + std::to_string(i)).addComponent<Behaviour>();
    world.step(); // runs every start before the timing begins
    for (auto _ : state)
        world.engine().step(TestWorld::frame);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK_TEMPLATE(engineStep, Drifter)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(engineStep, Idle)->Arg(1000)->Unit(benchmark::kMicrosecond);

void screenToWorldPoint(benchmark::State& state) {
    TestWorld world;
    GameObject& object = world.create("Main Camera");
    object.transform().setLocalPosition({3.0f, 1.0f, -10.0f});
    const Camera& camera = object.addComponent<Camera>();
    Vec3 screen{0.0f, 540.0f, 0.0f};
    for (auto _ : state) {
        screen.x = screen.x > 1900.0f ? 0.0f : screen.x + 7.0f;
        benchmark::DoNotOptimize(camera.screenToWorldPoint(screen));
    }
}
BENCHMARK(screenToWorldPoint)->Unit(benchmark::kNanosecond);

} // namespace
