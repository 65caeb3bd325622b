// What a frame of the hen shed costs while the incubator hatches three eggs and the fourth egg is
// carried back and forth over the floor (goal: under 50 µs a frame). Whenever the machine opens,
// the chicks are taken away and the eggs put back in, untimed, and it starts again.

#include "TestWorld.h"

#include "activities/ChickMachine.h"
#include "core/ItemMover.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace testing_support;

constexpr int hatched = 3;

std::string spot(int i) {
    return "Incubator/Chick Point " + std::to_string(i) + "/Egg Spot " + std::to_string(i);
}

// The chicks leave their spots, the eggs go in again and start is pressed.
void refill(TestWorld& world, farm::ChickMachine& machine) {
    machine.OnButton();
    for (int i = 0; i < hatched; ++i) {
        Transform& at = world.find(spot(i))->transform();
        while (at.childCount() > 0) {
            GameObject& chick = at.child(0).gameObject();
            chick.transform().setParent(nullptr);
            world.engine().destroy(chick);
        }
        GameObject& egg = *world.find("Nest/Nest Point " + std::to_string(i) + "/Egg " + std::to_string(i));
        egg.setActive(true);
        egg.transform().setParent(&at);
        egg.transform().setLocalPosition(Vec3(0.0f));
    }
    machine.OffButton();
}

void hatchWhileAnEggIsCarried(benchmark::State& state) {
    TestWorld world;
    world.engine().openScene("7.HenShedIndoor");
    world.run(1.5f);
    GameObject* machineObject = world.find("Incubator");
    GameObject* startButton = world.find("Canvas/Start Button");
    GameObject* carried = world.find("Nest/Nest Point 3/Egg 3");
    if (!machineObject || !startButton || !carried) {
        state.SkipWithError("the hen shed lacks its incubator, start button or fourth egg");
        return;
    }
    auto& machine = *machineObject->getComponent<farm::ChickMachine>();
    refill(world, machine);

    const Camera& camera = *world.engine().mainCamera();
    const Vec3 start = carried->transform().worldPosition();
    world.input().touchDown(0, Vec2(camera.worldToScreenPoint(start)));
    world.step();
    if (farm::ItemMover::selectedItem.get() != carried) {
        state.SkipWithError("the egg was not picked up");
        return;
    }
    float along = 0.0f;
    float step = 0.1f;
    int runs = 0;
    for (auto _ : state) {
        along += step;
        if (along > 6.0f || along < 0.0f)
            step = -step;
        world.input().touchMove(0, Vec2(camera.worldToScreenPoint(start - Vec3(along, 0.0f, 0.0f))));
        world.step();
        if (startButton->activeSelf()) {
            state.PauseTiming();
            refill(world, machine);
            ++runs;
            state.ResumeTiming();
        }
    }
    state.counters["hatching runs"] = runs;
}
BENCHMARK(hatchWhileAnEggIsCarried)->Unit(benchmark::kMicrosecond);

} // namespace
