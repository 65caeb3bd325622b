// From launch to the farm house's first frame in the window, beside a bare SDL program that only
// opens a window and shows one frame (goal: within 1.3 times its time), with the art's rasters
// kept from an earlier run (warm), made anew into an empty data folder (cold) or with the raster
// store turned off; and a headless run that ends in a full-HD screenshot. Each is a whole process
// on SDL's offscreen driver, so no display is needed; peak_MB is the child's peak resident size.

#include "TestWorld.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using testing_support::TemporaryFolder;

enum class Store { Warm, Cold, Off };

struct Ran {
    bool ok = false;
    long peakKilobytes = 0;
};

// Runs `arguments` to its end with `extra` added to the environment.
Ran runToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        const auto named = [&](const std::string& setting) {
            return line.compare(0, setting.find('=') + 1, setting, 0, setting.find('=') + 1) == 0;
        };
        bool replaced = false;
        for (const std::string& setting : extra)
            replaced = replaced || named(setting);
        if (!replaced)
            environment.push_back(line);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (const std::string& line : environment)
        envp.push_back(const_cast<char*>(line.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Ran ran;
    if (spawned != 0)
        return ran;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return ran;
    ran.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ran.peakKilobytes = usage.ru_maxrss;
    return ran;
}

const std::vector<std::string> offscreenWindow = {"DISPLAY=:offscreen", "SDL_VIDEODRIVER=offscreen",
                                                  "SDL_AUDIODRIVER=dummy", "FARMPLAY_OFFLINE=1"};

void timeRuns(benchmark::State& state, const std::vector<std::string>& arguments, Store store,
              const std::filesystem::path& dataFolder, std::vector<std::string> extra) {
    extra.push_back(std::string("FARMPLAY_RASTER_CACHE=") + (store == Store::Off ? "off" : "on"));
    if (store == Store::Warm && !runToEnd(arguments, extra).ok) {
        state.SkipWithError("the warming run failed");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        if (store == Store::Cold) {
            state.PauseTiming();
            std::filesystem::remove_all(dataFolder / "cache");
            state.ResumeTiming();
        }
        const Ran ran = runToEnd(arguments, extra);
        if (!ran.ok) {
            state.SkipWithError("the run failed");
            return;
        }
        peak = std::max(peak, ran.peakKilobytes);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}

void bareWindowFirstFrame(benchmark::State& state) {
    timeRuns(state, {FARM_BARE_WINDOW}, Store::Off, {}, offscreenWindow);
}

void farmHouseWindowFirstFrame(benchmark::State& state) {
    TemporaryFolder folder;
    // A run of a millisecond ends after its first frame.
    timeRuns(state,
             {FARMPLAY_PROGRAM, "--scene", "4.FarmHouseScene", "--seconds", "0.001", "--data-dir",
              folder.path().string()},
             Store(state.range(0)), folder.path(), offscreenWindow);
}

void farmHouseHeadlessScreenshot(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string shot = (folder.path() / "shot.png").string();
    std::vector<std::string> arguments = {
        FARMPLAY_PROGRAM, "--headless", "--scene",   "4.FarmHouseScene", "--seconds",
        "0.05",           "--screen",   "1920x1080", "--data-dir",       folder.path().string()};
    if (state.range(1)) {
        arguments.push_back("--screenshot");
        arguments.push_back(shot);
    }
    timeRuns(state, arguments, Store(state.range(0)), folder.path(), {"FARMPLAY_OFFLINE=1"});
}

void storeArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgName("store");
    for (const Store store : {Store::Warm, Store::Cold, Store::Off})
        bench->Arg(int(store));
}

} // namespace

BENCHMARK(bareWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(farmHouseWindowFirstFrame)->Apply(storeArguments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(farmHouseHeadlessScreenshot)
    ->ArgNames({"store", "screenshot"})
    ->Args({int(Store::Warm), 1})
    ->Args({int(Store::Cold), 1})
    ->Args({int(Store::Off), 1})
    ->Args({int(Store::Off), 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
