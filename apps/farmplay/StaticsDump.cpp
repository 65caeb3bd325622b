#include "StaticsDump.h"

#include "SceneDump.h"

#include "core/CameraController.h"
#include "core/ItemMover.h"
#include "core/MainScript.h"

namespace farmplay {

using platform::Json;

namespace {
Json touchCore() {
    const platform::GameObject* carried = farm::ItemMover::selectedItem.get();
    return {{"maxHeightFromCenter", farm::MainScript::maxHeightFromCenter},
            {"selectedItem", carried ? Json(pathOf(carried->transform())) : Json()},
            {"cameraStop", farm::CameraController::stop}};
}
} // namespace

Json dumpStatics() {
    return {{"touchCore", touchCore()}};
}

} // namespace farmplay
