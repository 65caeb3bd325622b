/*
 * Registers the crop field's three component types under their names, each with the members that
 * data may set or call by name.
 */
#include "activities/ActivityComponents.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

#include "activities/BroomScript.h"
#include "activities/FarmManager.h"
#include "activities/VegetableController.h"

namespace farm {

void registerCropFieldComponents(platform::ComponentRegistry& registry) {
    registry.add<FarmManager>("FarmManager")
        .field("arrayOfPlantsTemplates", &FarmManager::arrayOfPlantsTemplates);

    // The plant's own data calls PickUpVegetable by this string, so the name must stay registered.
    // hideDirt is left out because only PickUpVegetable runs it.
    registry.add<VegetableController>("VegetableController")
        .field("arrayOfDirt", &VegetableController::arrayOfDirt)
        .field("VegetableObject", &VegetableController::VegetableObject)
        .method("PickUpVegetable", &VegetableController::PickUpVegetable);

    registry.add<BroomScript>("BroomScript")
        .field("arrayOfDirtToClean", &BroomScript::arrayOfDirtToClean)
        .field("areaToCleanFrom", &BroomScript::areaToCleanFrom)
        .field("isMove", &BroomScript::isMove);
}

} // namespace farm
