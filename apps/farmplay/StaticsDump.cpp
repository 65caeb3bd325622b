#include "StaticsDump.h"

#include "core/CameraController.h"
#include "core/ItemMover.h"
#include "core/MainScript.h"
#include "platform/scene/GameObject.h"
#include "services/AdsManager.h"
#include "services/GameManager.h"

#include <string>

namespace farmplay {

using platform::Json;

namespace {
Json touchCore() {
    const platform::GameObject* carried = farm::ItemMover::selectedItem.get();
    return {{"maxHeightFromCenter", farm::MainScript::maxHeightFromCenter},
            {"selectedItem", carried ? Json(carried->transform().path()) : Json()},
            {"cameraStop", farm::CameraController::stop}};
}

Json services() {
    using farm::AdsManager;
    const farm::GameManager& game = farm::GameManager::Instance();
    const auto& picture = game.texture;
    const Json size =
        picture ? Json(std::to_string(picture->width) + "x" + std::to_string(picture->height)) : Json();
    return {{"AdsManager",
             {{"videoAdsID", AdsManager::videoAdsID},
              {"partnerAppID", AdsManager::partnerAppID},
              {"partnerPlacementID", AdsManager::partnerPlacementID},
              {"appURL", AdsManager::appURL},
              {"FirstTimeFlag", AdsManager::FirstTimeFlag}}},
            {"GameManager",
             {{"texture", size},
              {"link", game.link ? Json(*game.link) : Json()},
              {"boolyesno", game.boolyesno}}}};
}
} // namespace

Json dumpStatics() {
    return {{"touchCore", touchCore()}, {"services", services()}};
}

} // namespace farmplay
