#pragma once
// The crop field: a seed that settles on a plot goes back home, and the plant its name calls for
// starts growing on the plot, copied from a template.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace farm {

class PlacingObjectData;

class FarmManager final : public Component {
public:
    // Indexed by PlantIndex.
    std::vector<std::shared_ptr<const Template>> arrayOfPlantsTemplates;

    // The plot point an item has just settled on; the item is its first child.
    void ObjectPlacedTo(Transform& parent);
    void ChangeMySortingOrder(GameObject& temp);

    // Cabbage 0, carrot 1, corn 2, wheat 3; any other seed grows cabbage.
    static int PlantIndex(std::string_view seedName);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Ref<PlacingObjectData> field;
};

} // namespace farm
