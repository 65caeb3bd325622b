// What a frame's picture costs: building the sorted draw list for 500 sprites (goal: under
// 0.1 ms) and drawing a whole 1280 x 720 scene with SDL's software renderer into memory, the
// slowest way the game draws (goal: well under the 16.7 ms of a 60 Hz frame). The draw list of
// the farm house, its room and its buttons: goal under 5 µs.

#include "TestWorld.h"

#include "DrawListRenderer.h"
#include "OffscreenCanvas.h"
#include "VideoSystem.h"

#include "platform/FrameDrawing.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace testing_support;

// The timed part: the draw list of the world as its first frame left it.
void timeDrawList(benchmark::State& state, TestWorld& world) {
    DrawList list;
    for (auto _ : state) {
        buildDrawList(world.engine(), list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["commands"] = double(list.commands.size());
}

void buildDrawListOf500Sprites(benchmark::State& state) {
    TestWorld world;
    GameObject& camera = world.create("Main Camera");
    camera.transform().setLocalPosition({0, 0, -10});
    camera.addComponent<Camera>().orthographicSize = 5.4f;
    const auto apple = world.assets().sprite({"art/items/apple.svg"});
    const auto egg = world.assets().sprite({"art/items/egg.svg"});
    for (int i = 0; i < 500; ++i) {
        GameObject& item = world.create("Item " + std::to_string(i));
        // Spread over the screen, every sorting order from 0 to 49 in use, not in creation order.
        item.transform().setLocalPosition({float(i % 25) * 0.75f - 9.0f, float(i / 25) * 0.5f - 5.0f, 0.0f});
        auto& renderer = item.addComponent<SpriteRenderer>();
        renderer.sprite = i % 2 ? apple : egg;
        renderer.sortingOrder = (i * 37) % 50;
    }
    world.step();
    timeDrawList(state, world);
}
BENCHMARK(buildDrawListOf500Sprites)->Unit(benchmark::kMicrosecond);

void buildDrawListOfFarmHouse(benchmark::State& state) {
    TestWorld world;
    world.engine().openScene("4.FarmHouseScene");
    world.step();
    timeDrawList(state, world);
}
BENCHMARK(buildDrawListOfFarmHouse)->Unit(benchmark::kMicrosecond);

// The crop field, or the sandbox where the crop field is not made yet.
void drawSceneOffscreen(benchmark::State& state) {
    TestWorld world;
    world.engine().screen() = {1280, 720};
    std::string scene = "3.CropFieldScene";
    try {
        world.engine().openScene(scene);
    } catch (const platform::ContentError&) {
        scene = "Sandbox";
        world.engine().openScene(scene);
    }
    world.step();
    DrawList list;
    buildDrawList(world.engine(), list);

    std::string problem;
    const auto video = farmsdl::VideoSystem::start(farmsdl::VideoSystem::Mode::Offscreen, problem);
    const auto canvas = video ? farmsdl::OffscreenCanvas::create(1280, 720, problem) : nullptr;
    if (!canvas) {
        state.SkipWithError(problem.c_str());
        return;
    }
    farmsdl::DrawListRenderer drawer(canvas->renderer(), world.engine().log());
    drawer.draw(list); // rasterises the pictures before the timing
    SDL_RenderFlush(&canvas->renderer());
    for (auto _ : state) {
        drawer.draw(list);
        SDL_RenderFlush(&canvas->renderer());
    }
    state.SetLabel(scene);
}
BENCHMARK(drawSceneOffscreen)->Unit(benchmark::kMillisecond);

} // namespace
