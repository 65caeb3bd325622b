// What a scene's save file costs to write and to read as its lists grow. The goal: a save plus
// a restore of 1,000 items under 100 µs and at least 20 times faster than Mono's binary
// formatter on the same record (scripts/bench-save-vs-mono runs both side by side).

#include "persistence/LevelDataFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using farm::MyLevelData;

// The record the Mono peer times (tests/interop/SaveFileInterop.cs, Items).
MyLevelData items(int count) {
    MyLevelData data(count, count, count / 10, count / 10, count / 10);
    const std::array<std::string, 3> layers = {"Default", "Character_Layer", "Drag_Layer"};
    for (int i = 0; i < count; ++i) {
        data.arrayOfPositionsX[i] = static_cast<float>(i) * 0.25f - 40.0f;
        data.arrayOfPositionsY[i] = static_cast<float>(-i) * 0.5f;
        data.arrayOfPositionsZ[i] = static_cast<float>(i % 7);
        data.arrayOfLocalScaleX[i] = 1.0f + static_cast<float>(i % 3) * 0.1f;
        data.arrayOfBaseSortingOrder[i] = i * 3 - 500;
        data.arrayOfSortingLayerName[i] = layers[i % 3];
        data.arrayOfIsAllowToDrag[i] = i % 2 == 0;
        data.arrayOfActiveStatus[i] = i % 5 != 0;
        data.arrayOfStructure[i] = {i, i / 2 - 1};
    }
    for (int j = 0; j < count / 10; ++j) {
        data.arrayOfGeneratorObjectUsed[j] = j;
        data.arrayOfSwitcherObjectsUsed[j] = j % 3 == 0;
        data.arrayOfStateChangerObjectsUsed[j] = j % 4;
    }
    data.CameraX = 12.75f;
    return data;
}

void BM_SaveFileWrite(benchmark::State& state) {
    const MyLevelData data = items(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(farm::writeLevelData(data));
}

void BM_SaveFileRead(benchmark::State& state) {
    const std::string bytes = farm::writeLevelData(items(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(farm::readLevelData(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_SaveFileWriteAndRead(benchmark::State& state) {
    const MyLevelData data = items(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(farm::readLevelData(farm::writeLevelData(data)));
}

BENCHMARK(BM_SaveFileWrite)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFileRead)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFileWriteAndRead)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
