// What one solve of a limb's inverse kinematics costs: a chain of five joints reaching for a
// target that moves every solve, as a dragged handle moves it every frame (goal: below 5 µs per
// solve), and for one out of its reach, which it stretches toward.

#include "TestWorld.h"

#include "platform/animation/CCDSolver2D.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace testing_support;

void solveFiveJointChain(benchmark::State& state) {
    const bool outOfReach = state.range(0) != 0;
    TestWorld world;
    auto& chain = world.create("Arm").addComponent<CCDSolver2D>();
    Transform* parent = &world.create("Shoulder").transform();
    for (int b = 0; b < 5; ++b) {
        Transform& bone = world.create("Bone " + std::to_string(b), parent).transform();
        bone.setLocalPosition({b == 0 ? 0.0f : 1.0f, 0.0f, 0.0f});
        chain.bones.emplace_back(bone);
        parent = &bone;
    }
    Transform& tip = world.create("Tip", parent).transform();
    tip.setLocalPosition({1, 0, 0});
    chain.effector = tip;
    Transform& target = world.create("Target").transform();
    chain.target = target;

    // Round a circle of 3 units (the chain reaches 5), a degree a solve; or of 8.
    const float radius = outOfReach ? 8.0f : 3.0f;
    float degrees = 0.0f;
    for (auto _ : state) {
        degrees += 1.0f;
        const float radians = degrees / 57.29578f;
        target.setLocalPosition({radius * std::cos(radians), radius * std::sin(radians), 0.0f});
        chain.solve();
        benchmark::DoNotOptimize(tip.worldPosition());
    }
    const Vec3 miss = tip.worldPosition() - target.worldPosition();
    state.counters["miss"] = std::sqrt(miss.x * miss.x + miss.y * miss.y);
}
BENCHMARK(solveFiveJointChain)->ArgName("outOfReach")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
