// Software draw of every catalogue scene at 1920 x 1080: the whole frame, stepping the world,
// building the draw list and drawing it with SDL's software renderer into memory, for the title
// and each farm scene (goal: under 8 ms a frame in every scene, the frames of its opening fade
// too). The "triangles only" runs draw every command as triangles, as the renderer did before it
// copied rectangles and skipped what draws nothing, to show the gain side by side. The "fading"
// runs hold the scene's opening cover half see-through over it.

#include "TestWorld.h"

#include "DrawListRenderer.h"
#include "OffscreenCanvas.h"
#include "VideoSystem.h"

#include "flow/ScreenFader.h"
#include "platform/FrameDrawing.h"
#include "platform/content/ContentError.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace testing_support;

enum class Cover { Gone, HalfWay };

void softwareFrameOf(benchmark::State& state, const char* scene, bool shortcuts, Cover cover = Cover::Gone) {
    constexpr int width = 1920, height = 1080;
    TestWorld world;
    world.engine().screen() = {width, height};
    try {
        world.engine().openScene(scene);
    } catch (const platform::ContentError& error) {
        state.SkipWithError(error.what());
        return;
    }
    std::string problem;
    const auto video = farmsdl::VideoSystem::start(farmsdl::VideoSystem::Mode::Offscreen, problem);
    const auto canvas = video ? farmsdl::OffscreenCanvas::create(width, height, problem) : nullptr;
    if (!canvas) {
        state.SkipWithError(problem.c_str());
        return;
    }
    farmsdl::DrawListRenderer drawer(canvas->renderer(), world.engine().log());
    drawer.setShortcuts(shortcuts);
    if (shortcuts)
        drawer.drawsOn(canvas->surface());
    DrawList list;
    // Slowed, the cover is half see-through after the two seconds below, and stays so.
    farm::ScreenFader* fader = farm::ScreenFader::instance.get();
    if (cover == Cover::HalfWay) {
        if (!fader) {
            state.SkipWithError("the scene has no screen fader");
            return;
        }
        fader->FadingSpeed = 0.25f;
    }
    // Two seconds of play first: the scene's opening fade is over and the pictures rasterised.
    for (int i = 0; i < 120; ++i) {
        world.step();
        buildDrawList(world.engine(), list);
        drawer.draw(list);
    }
    if (cover == Cover::HalfWay)
        fader->FadingSpeed = 0.0f;
    SDL_RenderFlush(&canvas->renderer());
    for (auto _ : state) {
        world.step();
        buildDrawList(world.engine(), list);
        drawer.draw(list);
        SDL_RenderFlush(&canvas->renderer());
    }
    state.counters["commands"] = double(list.commands.size());
    if (cover == Cover::HalfWay)
        state.counters["cover"] = double(fader->opacity());
}

#define FARM_SOFTWARE_FRAME(name, scene)                                                                     \
    void name(benchmark::State& state) {                                                                     \
        softwareFrameOf(state, scene, true);                                                                 \
    }                                                                                                        \
    void name##TrianglesOnly(benchmark::State& state) {                                                      \
        softwareFrameOf(state, scene, false);                                                                \
    }                                                                                                        \
    void name##Fading(benchmark::State& state) {                                                             \
        softwareFrameOf(state, scene, true, Cover::HalfWay);                                                 \
    }                                                                                                        \
    BENCHMARK(name)->Unit(benchmark::kMillisecond);                                                          \
    BENCHMARK(name##TrianglesOnly)->Unit(benchmark::kMillisecond);                                           \
    BENCHMARK(name##Fading)->Unit(benchmark::kMillisecond);

FARM_SOFTWARE_FRAME(softwareFrameTitle, "1.MainScene")
FARM_SOFTWARE_FRAME(softwareFrameSelection, "2.SelectionScene")
FARM_SOFTWARE_FRAME(softwareFrameCropField, "3.CropFieldScene")
FARM_SOFTWARE_FRAME(softwareFrameFarmHouse, "4.FarmHouseScene")
FARM_SOFTWARE_FRAME(softwareFrameCowBarn, "5.CowBarnScene")
FARM_SOFTWARE_FRAME(softwareFrameHorseStable, "6.HorseStableScene")
FARM_SOFTWARE_FRAME(softwareFrameHenShedIndoor, "7.HenShedIndoor")
FARM_SOFTWARE_FRAME(softwareFrameHenShedOutdoor, "8.HenShedOutdoorScene")

} // namespace
