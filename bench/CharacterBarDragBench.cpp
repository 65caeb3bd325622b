// What a frame of the farm house costs while a character taken from the open bar is dragged along
// it with ten characters on it: the bar looks for the gap under the finger on every move, and the
// others step aside (goal: under 50 µs a frame).

#include "TestWorld.h"

#include "characters/CharacterBarController.h"
#include "core/ItemMover.h"
#include "platform/content/Json.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing_support;

Json* findObject(Json& objects, const std::string& id) {
    for (Json& object : objects) {
        if (object.value("id", "") == id)
            return &object;
        if (object.contains("children"))
            if (Json* found = findObject(object["children"], id))
                return found;
    }
    return nullptr;
}

// Every id inside a copy, and every reference to one ("#id" or "#id:Type"), gets the suffix.
void renameIds(Json& value, const std::string& suffix) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items())
            if (key == "id" && member.is_string())
                member = member.get<std::string>() + suffix;
            else
                renameIds(member, suffix);
    } else if (value.is_array()) {
        for (Json& element : value)
            renameIds(element, suffix);
    } else if (value.is_string() && value.get<std::string>().starts_with("#sam")) {
        std::string reference = value.get<std::string>();
        reference.insert(std::min(reference.find(':'), reference.size()), suffix);
        value = reference;
    }
}

// The farm house with its bar grown to eleven standing points, ten of them holding a copy of Sam.
std::string farmHouseWithTenInTheBar() {
    Json scene = readJsonFile(contentFolder() / "scenes" / "farm-house.json", "farm-house.json");
    Json& bar = *findObject(scene["objects"], "bar");
    Json& points = bar["children"];
    const Json sam = points[3]["children"][0];
    points = Json::array();
    for (int i = 0; i < 11; ++i) {
        Json point = {{"id", "bar-point-" + std::to_string(i)},
                      {"name", "Point " + std::to_string(i)},
                      {"transform", {{"position", {-16.0 + 3.2 * i, -1.35}}}}};
        if (i < 10) {
            Json copy = sam;
            // The first keeps Sam's ids, which the scene's items name among their areas.
            if (i > 0)
                renameIds(copy, "-copy-" + std::to_string(i));
            point["children"] = Json::array({copy});
        }
        points.push_back(point);
    }
    return scene.dump();
}

void dragAlongTheOpenBar(benchmark::State& state) {
    TestWorld world;
    world.openSceneText(farmHouseWithTenInTheBar());
    world.run(1.0f);
    world.find("Canvas/Character Bar Button")->getComponent<UiButton>()->click();
    world.run(1.0f);
    auto* bar = farm::CharacterBarController::instance.get();
    if (!bar || !bar->isCharacterPanelOpen) {
        state.SkipWithError("the bar did not open");
        return;
    }
    const Camera& camera = *world.engine().mainCamera();
    Transform& first = bar->arrayOfStandingPoints[4]->child(0);
    const Vec3 start = first.worldPosition() + Vec3(0.0f, 0.8f, 0.0f);
    world.input().touchDown(0, Vec2(camera.worldToScreenPoint(start)));
    world.step();
    if (farm::ItemMover::selectedItem.get() != &first.gameObject()) {
        state.SkipWithError("the character in the bar was not picked up");
        return;
    }
    // Back and forth over six slots, a tenth of a slot a frame.
    float along = 0.0f;
    float step = 0.32f;
    for (auto _ : state) {
        along += step;
        if (along > 16.0f || along < 0.0f)
            step = -step;
        world.input().touchMove(0, Vec2(camera.worldToScreenPoint(start + Vec3(along, 0.0f, 0.0f))));
        world.step();
    }
    // The gap has followed the finger: the slot left free is the one under the character.
    std::size_t gap = 0;
    while (gap < bar->arrayOfStandingPoints.size() && bar->arrayOfStandingPoints[gap]->childCount() > 0)
        ++gap;
    state.counters["gap x"] = bar->arrayOfStandingPoints[gap]->worldPosition().x;
    state.counters["character x"] = first.worldPosition().x;
}
BENCHMARK(dragAlongTheOpenBar)->Unit(benchmark::kMicrosecond);

} // namespace
