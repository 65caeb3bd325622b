/*
 * Turns a seed dropped on a plot into a plant. While enabled, the component listens to the placing
 * area on its own object; each placement leads to ObjectPlacedTo, which maps the seed's name to a
 * template index, sends the seed home and puts a copy of the template on the plot.
 */
#include "activities/FarmManager.h"

#include "core/Interactable.h"
#include "core/PlacingObjectData.h"
#include "persistence/HeightOrder.h"
#include "platform/Engine.h"
#include "platform/base/Math.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <array>

namespace farm {

int FarmManager::PlantIndex(std::string_view seedName) {
    constexpr std::array<std::string_view, 4> seeds{"CabbageSeed", "CarrotSeed", "CornSeed", "WheatSeed"};
    // The match is exact: "CornSeed" gives 2, while "Corn" matches nothing and falls through to 0.
    for (std::size_t i = 0; i < seeds.size(); ++i)
        if (seedName == seeds[i])
            return static_cast<int>(i);
    return 0;
}

void FarmManager::onEnable() {
    field = getComponent<PlacingObjectData>();
    if (PlacingObjectData* area = field.get())
        area->OnObjectPlaced.add(this, &FarmManager::ObjectPlacedTo);
}

void FarmManager::onDisable() {
    if (PlacingObjectData* area = field.get())
        area->OnObjectPlaced.remove(this, &FarmManager::ObjectPlacedTo);
}

void FarmManager::ObjectPlacedTo(Transform& parent) {
    if (parent.childCount() == 0)
        return;
    // Whatever is not an item stays where it is: nothing is sent home and nothing grows.
    auto* seed = parent.child(0).gameObject().getComponent<Interactable>();
    if (!seed)
        return;
    const auto index = static_cast<std::size_t>(PlantIndex(seed->name()));
    seed->ResetMe();
    // Checked after the reset, so a seed whose index has no template still goes home; the plot
    // just stays empty.
    if (index >= arrayOfPlantsTemplates.size() || !arrayOfPlantsTemplates[index])
        return;
    GameObject& temp = engine().instantiate(*arrayOfPlantsTemplates[index], &parent);
    ChangeMySortingOrder(temp);
    temp.transform().setLocalPosition(Vec3(0.0f));
    temp.setActive(true);
}

// One order, taken from the world height of the plant's root, goes to sprites and skinned meshes
// alike, so both kinds are sorted from the same value.
void FarmManager::ChangeMySortingOrder(GameObject& temp) {
    const int h = HeightSortingOrder(temp.transform().worldPosition().y);
    SetHeightOrder<SpriteRenderer>(temp.transform(), h);
    SetHeightOrder<SkinnedSpriteMesh>(temp.transform(), h);
}

} // namespace farm
