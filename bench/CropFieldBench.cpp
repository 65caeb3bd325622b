// A frame of the crop field while its machines work: four plants growing on the plots and the
// broom carried to and fro, wobbling, over the dirt it sweeps. Goal: below 50 µs a frame.

#include "TestWorld.h"

#include "activities/BroomScript.h"
#include "activities/FarmManager.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

// Plants last 2.6 s and patches 100 frames of sweeping: both start again this often.
constexpr int framesPerRound = 150;

class CropFieldAtWork {
public:
    CropFieldAtWork() {
        world.engine().openScene("3.CropFieldScene");
        world.step();
        world.find("Main Camera")->transform().setLocalPosition(Vec3(8.4f, 0.0f, -10.0f));
        broom = world.find("Broom")->getComponent<farm::BroomScript>();
        dirt = broom->arrayOfDirtToClean;
        // The broom's handle, over the first patch, then beside it.
        world.input().touchDown(0, grip[0]);
        world.step();
        startRound();
    }

    // The packets planted again on four plots, and the dirt back.
    void startRound() {
        auto* field = world.find("Crop Field")->getComponent<farm::FarmManager>();
        const char* seeds[] = {"Seed Shelf/Point 0/CabbageSeed", "Seed Shelf/Point 1/CarrotSeed",
                               "Seed Shelf/Point 2/CornSeed", "Seed Shelf/Point 3/WheatSeed"};
        for (int i = 0; i < 4; ++i) {
            Transform& plot = world.find("Crop Field/Plot " + std::to_string(i))->transform();
            for (int child = 0; child < plot.childCount(); ++child)
                world.engine().destroy(plot.child(child).gameObject());
            world.step();
            world.find(seeds[i])->transform().setParent(&plot);
            field->ObjectPlacedTo(plot);
        }
        for (const Ref<SpriteRenderer>& patch : dirt)
            patch->color = Color::white();
        broom->arrayOfDirtToClean = dirt;
    }

    void frame(int n) {
        world.input().touchMove(0, grip[n % 2]);
        world.engine().step(TestWorld::frame);
    }

    TestWorld world;
    farm::BroomScript* broom = nullptr;
    std::vector<Ref<SpriteRenderer>> dirt;
    const Vec2 grip[2] = {{1180.0f, 260.0f}, {1300.0f, 420.0f}};
};

void cropFieldFrame(benchmark::State& state) {
    CropFieldAtWork field;
    if (!field.broom->isMove) {
        state.SkipWithError("the broom is not held");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        field.frame(n);
        if (++n % framesPerRound == 0) {
            state.PauseTiming();
            field.startRound();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(cropFieldFrame)->Unit(benchmark::kMicrosecond);

} // namespace
