/*
 * Makes the scene saver known to the component registry by name, with its seven scene lists as
 * named fields, and registers the reset of its static reference.
 */
#include "persistence/PersistenceComponents.h"

#include "core/Interactable.h"
#include "core/PlacingObjectData.h"
#include "persistence/StateSaverAndLoader.h"
#include "props/ObjectGenerator.h"
#include "props/StateChangerObject.h"
#include "props/SwitcherObject.h"

namespace farm {

void registerPersistenceComponents(platform::ComponentRegistry& registry) {
    // The names are plain strings, so renaming a member in C++ leaves the name it is registered
    // under as it was.
    registry.add<StateSaverAndLoader>("StateSaverAndLoader")
        .field("arrayOfObjectStateToSave", &StateSaverAndLoader::arrayOfObjectStateToSave)
        .field("arrayOfPlacingObjectsToRefresh", &StateSaverAndLoader::arrayOfPlacingObjectsToRefresh)
        .field("arrayOfGeneratorsObjects", &StateSaverAndLoader::arrayOfGeneratorsObjects)
        .field("arrayOfSwitcherObjects", &StateSaverAndLoader::arrayOfSwitcherObjects)
        .field("arrayOfStateChangerObjects", &StateSaverAndLoader::arrayOfStateChangerObjects)
        .field("arrayOfAllObjects", &StateSaverAndLoader::arrayOfAllObjects)
        .field("arrayOfInteractableForInitStoringOrder",
               &StateSaverAndLoader::arrayOfInteractableForInitStoringOrder);
    // The reset clears the shared instance, which awake sets again.
    registry.addStaticsReset(&StateSaverAndLoader::resetStatics);
}

} // namespace farm
