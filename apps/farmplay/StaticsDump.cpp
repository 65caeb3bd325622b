/*
 * Gathers the game's static variables and singletons into one JSON object with a part each for
 * touchCore, services and flow. The first two read statics and the GameManager instance directly;
 * flow also needs the engine, to look for a loading screen. Absent objects are written as null
 * instead of being left out, so the keys stay the same from dump to dump.
 */
#include "StaticsDump.h"

#include "core/CameraController.h"
#include "core/ItemMover.h"
#include "core/MainScript.h"
#include "flow/GoToNextSceneDirect.h"
#include "flow/LoadingScene.h"
#include "flow/MainScene.h"
#include "flow/RateUsScript.h"
#include "flow/ScreenFader.h"
#include "flow/SplashController.h"
#include "platform/Engine.h"
#include "platform/base/Printable.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LinkRules.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"
#include "services/GameManager.h"

#include <string>

namespace farmplay {

using platform::Json;

namespace {
Json touchCore() {
    // Null while nothing is carried, which the dump shows as a null selectedItem.
    const platform::GameObject* carried = farm::ItemMover::selectedItem.get();
    return {{"maxHeightFromCenter", farm::MainScript::maxHeightFromCenter},
            {"selectedItem", carried ? Json(carried->transform().path()) : Json()},
            {"cameraStop", farm::CameraController::stop}};
}

Json services() {
    using farm::AdsManager;
    const farm::GameManager& game = farm::GameManager::Instance();
    const auto& picture = game.texture;
    // Only the size is dumped, not the pixels: a picture 600 wide and 360 high gives "600x360",
    // and no picture gives null.
    const Json size =
        picture ? Json(std::to_string(picture->width) + "x" + std::to_string(picture->height)) : Json();
    // An unset link becomes null, while boolyesno has no unset state and is written as text even
    // when empty.
    return {{"AdsManager",
             {{"videoAdsID", AdsManager::videoAdsID},
              {"partnerAppID", AdsManager::partnerAppID},
              {"partnerPlacementID", AdsManager::partnerPlacementID},
              {"appURL", AdsManager::appURL},
              {"FirstTimeFlag", AdsManager::FirstTimeFlag}}},
            // The promotion server's texts, as much of them as a link the game would open.
            {"GameManager",
             {{"texture", size},
              {"link", game.link ? Json(platform::printable(*game.link, platform::longestLink)) : Json()},
              {"boolyesno", platform::printable(game.boolyesno, platform::longestLink)}}}};
}
// A component is identified by the path of the object it sits on.
Json pathOf(const platform::Component* component) {
    return component ? Json(component->gameObject().transform().path()) : Json();
}

Json pathOf(const platform::GameObject* object) {
    return object ? Json(object->transform().path()) : Json();
}

// Where the way between scenes stands: the loading screen's number and bar, the cover, the counters.
Json flow(const platform::Engine& engine) {
    using farm::LoadingScene;
    // The bar starts as null and is replaced only when a loading screen is found and its
    // LoadingBar is set, so null means no bar and 0 means a bar with no fill. The other three
    // values are static and are reported with or without a screen.
    Json loading = {{"SceneNumber", LoadingScene::sceneNumber()},
                    {"showVideoAd", LoadingScene::showVideoAd},
                    {"AdCount", LoadingScene::adCount()},
                    {"bar", Json()}};
    if (const auto* screen = engine.findObjectOfType<LoadingScene>())
        if (const platform::UiImage* bar = screen->LoadingBar.get())
            loading["bar"] = bar->fill();
    // Without a fader all three ScreenFader entries are null, so a 0 under "a" comes from a fader
    // that exists.
    const farm::ScreenFader* fader = farm::ScreenFader::instance.get();
    return {{"LoadingScene", std::move(loading)},
            {"ScreenFader",
             {{"object", pathOf(fader)},
              {"a", fader ? Json(fader->opacity()) : Json()},
              {"FadingDirection", fader ? Json(fader->fadingDirection()) : Json()}}},
            {"SplashController", {{"object", pathOf(farm::SplashController::instance.get())}}},
            {"MainScene", {{"BgMusic", pathOf(farm::MainScene::BgMusic.get())}}},
            {"GoToNextSceneDirect", {{"AdsCount", farm::GoToNextSceneDirect::AdsCount}}},
            {"RateUsScript", {{"iterationCounter", farm::RateUsScript::iterations()}}}};
}
} // namespace

Json dumpStatics(const platform::Engine& engine) {
    return {{"touchCore", touchCore()}, {"services", services()}, {"flow", flow(engine)}};
}

} // namespace farmplay
