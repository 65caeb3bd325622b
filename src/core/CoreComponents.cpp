#include "core/CoreComponents.h"

#include "core/CameraController.h"
#include "core/MainScript.h"

namespace farm {

void registerCoreComponents(platform::ComponentRegistry& registry) {
    registry.add<MainScript>("MainScript").field("bgTransform", &MainScript::bgTransform);
    registry.addStaticsReset(&MainScript::resetStatics);

    registry.add<CameraController>("CameraController");
    registry.addStaticsReset(&CameraController::resetStatics);
}

} // namespace farm
