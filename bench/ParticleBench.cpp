// What particle effects cost a frame: 20 looping effects of about 200 live particles each, all
// stepped and put in the draw list (goal: under 0.5 ms).

#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

// Times a whole frame, the world's step and the draw list together, once the effects have filled
// up; the counters report how much the last frame held.
void step20EffectsOf200Particles(benchmark::State& state) {
    TestWorld world;
    GameObject& camera = world.create("Main Camera");
    camera.transform().setLocalPosition({0, 0, -10});
    camera.addComponent<Camera>().orthographicSize = 5.4f;
    const auto spark = world.assets().sprite({"art/items/egg.svg"});
    std::vector<ParticleSystem*> effects;
    for (int i = 0; i < 20; ++i) {
        auto& effect = world.create("Effect " + std::to_string(i)).addComponent<ParticleSystem>();
        // A grid of five columns and four rows, x from -6 to 6 and y from -4 to 2: effect 7 sits
        // at (0, -2).
        effect.transform().setLocalPosition({float(i % 5) * 3.0f - 6.0f, float(i / 5) * 2.0f - 4.0f, 0.0f});
        // Odd effects share one sprite and even ones have none, so both cases are in the
        // measurement.
        effect.sprite = i % 2 ? spark : nullptr;
        // 200 births a second, each living 1 s, hold about 200 particles alive per effect.
        effect.rateOverTime = 200.0f;
        effect.startLifetime = 1.0f;
        effect.spreadDegrees = 90.0f;
        effect.gravity = 2.0f;
        effect.endSize = 0.05f;
        effect.endColor = {1, 1, 1, 0};
        effect.play();
        effects.push_back(&effect);
    }
    // Twice the lifetime, so births and deaths balance before timing; a shorter run would time
    // half-filled effects.
    world.run(2.0f);
    DrawList list;
    int particles = 0;
    for (auto _ : state) {
        world.step();
        buildDrawList(world.engine(), list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Counted outside the timed loop; expect about 20 * 200 = 4000.
    for (const ParticleSystem* effect : effects)
        particles += effect->particleCount();
    state.counters["particles"] = double(particles);
    state.counters["vertices"] = double(list.vertices.size());
}
BENCHMARK(step20EffectsOf200Particles)->Unit(benchmark::kMicrosecond);

} // namespace
