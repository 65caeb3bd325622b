// What the scene saver costs as the room fills: a save (gathering every listed item, locking
// the lockers, writing the file) and the restore a second after entering again, with 1,000 to
// 100,000 items on shelves. The goal: each under 20 ms at 100,000, growing in step with the
// items. The restore row times the one frame that restores; frame_ms is the frame before it,
// which does the same work but the restore.

#include "SaverStage.h"

#include "core/Interactable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace saver_stage;

constexpr int itemsPerShelf = 100;

// Shelves of items, all listed; a cupboard locks the first shelf. Items are kept apart from
// colliders and pictures, so that the frame's own work stays small beside the saver's.
Json shelvedRoom(int items) {
    Json objects = Json::array();
    Json toSave = Json::array();
    Json all = Json::array();
    const int shelves = items / itemsPerShelf;
    for (int s = 0; s < shelves; ++s) {
        const std::string shelfId = "shelf-" + std::to_string(s);
        Json children = Json::array();
        for (int i = 0; i < itemsPerShelf; ++i) {
            const std::string id = "item-" + std::to_string(s * itemsPerShelf + i);
            children.push_back({{"id", id},
                                {"name", "Item " + std::to_string(i)},
                                {"transform", {{"position", {0.1f * float(i), 0.0f}}}},
                                {"components", {{{"type", "Interactable"}}}}});
            toSave.push_back("#" + id + ":Interactable");
            all.push_back("#" + id);
        }
        objects.push_back({{"id", shelfId},
                           {"name", "Shelf " + std::to_string(s)},
                           {"transform", {{"position", {0.0f, float(s)}}}},
                           {"children", children}});
        all.push_back("#" + shelfId);
    }
    objects.push_back({{"id", "first-area"},
                       {"name", "First Area"},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}, {"isTrigger", true}}}}});
    objects.push_back({{"name", "Cupboard"},
                       {"components",
                        {{{"type", "LockerObject"},
                          {"arrayOfAreaUnderConsidration", {"#first-area:BoxCollider2D"}},
                          {"isWorkingIndependently", false},
                          {"isAngleBased", false}}}}});
    objects.push_back({{"name", "Saver"},
                       {"components",
                        {{{"type", "StateSaverAndLoader"},
                          {"arrayOfObjectStateToSave", toSave},
                          {"arrayOfAllObjects", all}}}}});
    return objects;
}

// Every item a little aside, and every tenth on the shelf after its own, so that a restore has
// positions to set and parents to change.
void rearrange(SaverStage& room, int items) {
    const auto& listed = room.saver().arrayOfObjectStateToSave;
    const auto& all = room.saver().arrayOfAllObjects;
    const int shelves = items / itemsPerShelf;
    for (int i = 0; i < items; ++i) {
        Transform& item = listed[std::size_t(i)]->transform();
        item.setLocalPosition(item.localPosition() + Vec3(0.05f, 0.25f, 0.0f));
        if (i % 10 == 0 && shelves > 1) {
            const int shelf = (i / itemsPerShelf + 1) % shelves;
            item.setParent(all[std::size_t(shelf * (itemsPerShelf + 1) + itemsPerShelf)].get());
        }
    }
}

void BM_SceneSave(benchmark::State& state) {
    const int items = int(state.range(0));
    SaverStage room(shelvedRoom(items));
    rearrange(room, items);
    for (auto _ : state)
        room.saver().SaveTheState();
    state.counters["bytes"] = double(std::filesystem::file_size(room.saveFile()));
}

void BM_SceneRestore(benchmark::State& state) {
    const int items = int(state.range(0));
    SaverStage room(shelvedRoom(items));
    rearrange(room, items);
    room.saver().SaveTheState();
    const Vec3 saved = room.saver().arrayOfObjectStateToSave.back()->transform().localPosition();
    double frameSeconds = 0.0;
    for (auto _ : state) {
        room.reenter();
        const auto restored = [&] {
            const Vec3 at = room.saver().arrayOfObjectStateToSave.back()->transform().localPosition();
            return at.x == saved.x && at.y == saved.y;
        };
        double seconds = 0.0;
        for (int frame = 0; frame < 120 && !restored(); ++frame) {
            frameSeconds = seconds;
            const auto start = std::chrono::steady_clock::now();
            room.stage.world.step();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (!restored())
            state.SkipWithError("the save did not come back");
        state.SetIterationTime(seconds);
    }
    state.counters["frame_ms"] = frameSeconds * 1e3;
}

BENCHMARK(BM_SceneSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneRestore)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
