// What the child waits for between screens: from launch to the title's first drawn frame (goal:
// under 250 ms), and a change of scene through the loading screen, counted as the work of its
// frames, since a fixed clock leaves out the bar's own 1.7 s of filling (goal: under 30 ms).

#include "TestWorld.h"

#include "DrawListRenderer.h"
#include "OffscreenCanvas.h"
#include "VideoSystem.h"

#include "flow/LoadingScene.h"
#include "platform/FrameDrawing.h"
#include "platform/render/DrawList.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reading the project, registering the game, opening the title, one frame, and its pixels in a
// window-sized canvas with every picture rasterised anew, as a fresh launch does.
void launchToTheTitlesFirstFrame(benchmark::State& state) {
    std::string problem;
    const auto video = farmsdl::VideoSystem::start(farmsdl::VideoSystem::Mode::Offscreen, problem);
    if (!video) {
        state.SkipWithError(problem.c_str());
        return;
    }
    double opening = 0.0, drawing = 0.0, again = 0.0;
    for (auto _ : state) {
        const auto launched = Clock::now();
        auto world = std::make_unique<TestWorld>();
        world->engine().screen() = {1920, 1080};
        world->engine().openScene("1.MainScene");
        world->step();
        DrawList list;
        buildDrawList(world->engine(), list);
        const auto canvas = farmsdl::OffscreenCanvas::create(1920, 1080, problem);
        if (!canvas) {
            state.SkipWithError(problem.c_str());
            return;
        }
        opening += millisecondsSince(launched);
        const auto drawn = Clock::now();
        farmsdl::DrawListRenderer drawer(canvas->renderer(), world->engine().log());
        drawer.draw(list);
        SDL_RenderFlush(&canvas->renderer());
        drawing += millisecondsSince(drawn);
        state.PauseTiming();
        // The same frame once more, its pictures made: what drawing alone costs.
        const auto redrawn = Clock::now();
        drawer.draw(list);
        SDL_RenderFlush(&canvas->renderer());
        again += millisecondsSince(redrawn);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.commands.data());
    }
    const double runs = double(state.iterations());
    state.counters["open_and_step_ms"] = opening / runs;
    state.counters["first_draw_ms"] = drawing / runs;
    state.counters["draw_again_ms"] = again / runs;
}
BENCHMARK(launchToTheTitlesFirstFrame)->Unit(benchmark::kMillisecond);

// From the selection screen's request to the farm scene's first frame: the loading screen opens,
// its bar fills frame by frame, and the farm scene replaces it. The frames' own work is timed, the
// slowest frame (the one that builds the farm scene) beside it.
void sceneChangeThroughTheLoadingScreen(benchmark::State& state) {
    const int sceneNumber = static_cast<int>(state.range(0));
    const std::string target(farm::LoadingScene::sceneNameOf(sceneNumber).value_or(""));
    double slowest = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TestWorld>();
        world->engine().openScene("2.SelectionScene");
        world->step();
        state.ResumeTiming();
        farm::LoadingScene::LoadScene(world->engine(), sceneNumber);
        frames = 0;
        while (world->engine().activeScene().name() != target && frames < 1000) {
            const auto start = Clock::now();
            world->step();
            slowest = std::max(slowest, millisecondsSince(start));
            ++frames;
        }
        state.PauseTiming();
        if (world->engine().activeScene().name() != target)
            state.SkipWithError(("never reached " + target).c_str());
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames);
    state.counters["slowest_frame_ms"] = slowest;
    state.SetLabel(target);
}
BENCHMARK(sceneChangeThroughTheLoadingScreen)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace
