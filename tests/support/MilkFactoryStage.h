#pragma once
// The milk factory on the drag stage: a cow, the cow stand, the machine's milk and the drum, the
// filling belt with the filler's milk effect, the packing station with its belt and magic effect,
// and a floor at y = -4. Bottles are added by each test, with the milk and cap it needs.

#include "DragStage.h"

#include "activities/MilkBottlePacking.h"
#include "activities/MilkFactoryLogic.h"
#include "platform/render/ParticleSystem.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace milk_stage {

using namespace drag_stage;

// Where the stations' points are, in world units.
const Vec2 cowSpot{-6.0f, -1.0f};
const Vec2 beltPoint{0.0f, 0.0f};
const Vec2 stationPoint{6.0f, 0.0f};
constexpr float barnFloorY = -4.0f;

// A bottle at `at` whose "MilkLayer" has vertical scale `milk` and whose "Cap" is on or off.
inline Json bottleObject(const std::string& name, Vec2 at, float milk = 0.0f, bool capOn = false) {
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "art/items/apple.svg"}, {"sortingOrder", 40}},
              {{"type", "BoxCollider2D"}, {"size", {0.9, 1.6}}},
              {{"type", "Interactable"},
               {"arrayOfAreasToCollideWith", {"#belt:BoxCollider2D", "#station:BoxCollider2D"}}}}},
            {"children",
             {{{"name", "MilkLayer"}, {"transform", {{"scale", {1, milk, 1}}}}},
              {{"name", "Cap"}, {"active", capOn}}}}};
}

inline Json factoryWith(const Json& bottles) {
    Json objects = readJsonFile(fixtureFolder() / "milk-factory.json", "milk-factory.json").at("objects");
    for (const Json& bottle : bottles)
        objects.push_back(bottle);
    return objects;
}

class MilkStage : public DragStage {
public:
    explicit MilkStage(const Json& bottles = Json::array()) : DragStage({}, factoryWith(bottles)) {}

    farm::MilkFactoryLogic& factory() { return get<farm::MilkFactoryLogic>("Milk Factory"); }
    farm::MilkBottlePacking& packing() { return get<farm::MilkBottlePacking>("Packing Station"); }
    Transform& machineMilk() { return transform("Milk Machine/MilkLayer"); }
    Transform& drumMilk() { return transform("Drum/Milk Surface"); }
    ParticleSystem& milkEffect() { return get<ParticleSystem>("Filler"); }
    ParticleSystem& magicEffect() { return get<ParticleSystem>("Packing Station/Magic"); }
    Animator& packingBelt() { return get<Animator>("Packing Station/Packing Belt"); }

    // An item by name, wherever it has been carried.
    Transform& find(const std::string& name) {
        std::vector<farm::Interactable*> items;
        world.scene().collect(false, items);
        for (farm::Interactable* found : items)
            if (found->gameObject().name() == name)
                return found->transform();
        throw std::runtime_error("no item \"" + name + "\"");
    }
    farm::Interactable& itemOf(Transform& item) {
        return *item.gameObject().getComponent<farm::Interactable>();
    }
    Transform& cap(Transform& bottle) { return *bottle.find("Cap"); }
    float milkIn(Transform& bottle) { return bottle.find("MilkLayer")->localScale().y; }

    // Sets `item` exactly on `point` and announces it there, as a finished drop does, in one frame.
    void settle(Transform& item, const std::string& areaPath, const std::string& pointName = "Point") {
        Transform& point = transform(areaPath + "/" + pointName);
        item.setParent(&point);
        item.setLocalPosition(Vec3(0.0f));
        area(areaPath).PlayObjectPlacedEvent(point);
    }
};

} // namespace milk_stage
