/*
 * Registers the flow behaviours with the component registry, pairing each class, and the fields
 * and methods it exposes, with a text name. The names are plain strings kept apart from the C++
 * identifiers, so renaming a member in code leaves its registered name as it was. Classes with
 * static state also hand over a function that resets it. Everything happens in one call, which
 * builds no component itself and only fills the registry it is given.
 */
#include "flow/FlowComponents.h"

#include "flow/BackButtonScript.h"
#include "flow/DoorScripts.h"
#include "flow/ExitPopUp.h"
#include "flow/GoToNextSceneDirect.h"
#include "flow/GoToNextSceneScript.h"
#include "flow/LoadingScene.h"
#include "flow/MainScene.h"
#include "flow/PrivacyPolicy.h"
#include "flow/RateUsScript.h"
#include "flow/SceneMusic.h"
#include "flow/ScreenFader.h"
#include "flow/SelectionScene.h"
#include "flow/SplashController.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"

namespace farm {

// Each chain starts with add, which names the class, and goes on with member pointers, so a member
// that is removed or made private stops this from compiling, while a mistyped string does not.
void registerFlowComponents(platform::ComponentRegistry& registry) {
    // The catalogue, the loading screen, the fader, the curtain and the exits.
    registry.add<SplashController>("SplashController")
        .field("openingAnimation", &SplashController::openingAnimation)
        .field("closingAnimation", &SplashController::closingAnimation)
        .method("OpenSplash", &SplashController::OpenSplash)
        .method("CloseSplash", &SplashController::CloseSplash);
    // Only the function's address is passed; the reset is not called here. A class that gains
    // static state needs such a line of its own.
    registry.addStaticsReset(&SplashController::resetStatics);

    // Two registered names differ from the members behind them: LoadScene leads to
    // LoadSceneByNumber and showRandomAd to showRandomAdHere. Anything looking these up by text
    // must use the registered form.
    registry.add<LoadingScene>("LoadingScene")
        .field("LoadingBar", &LoadingScene::LoadingBar)
        .field("percentageText", &LoadingScene::percentageText)
        .field("iconToMove", &LoadingScene::iconToMove)
        .field("startingPosition", &LoadingScene::startingPosition)
        .field("endingPosition", &LoadingScene::endingPosition)
        .method("LoadScene", &LoadingScene::LoadSceneByNumber)
        .method("goToNextScene", &LoadingScene::goToNextScene)
        .method("showRandomAd", &LoadingScene::showRandomAdHere);
    registry.addStaticsReset(&LoadingScene::resetStatics);

    registry.add<ScreenFader>("ScreenFader")
        .field("FadingTexture", &ScreenFader::FadingTexture)
        .field("FadingSpeed", &ScreenFader::FadingSpeed)
        .method("sceneLoaded", &ScreenFader::sceneLoaded);
    registry.addStaticsReset(&ScreenFader::resetStatics);

    registry.add<MainScene>("MainScene").field("bgMusicInstance", &MainScene::bgMusicInstance);
    registry.addStaticsReset(&MainScene::resetStatics);
    // Registered by name alone, with no field or method exposed.
    registry.add<SceneMusic>("SceneMusic");

    registry.add<SelectionScene>("SelectionScene");

    // OnTouchBegin is left out because the door subscribes it to the pointer event itself.
    // GoToNextScene is both listed here and attached to the button in start; should one click
    // reach it by both ways, the stop flag turns the second call into nothing. The class has no
    // static members, so no reset follows.
    registry.add<DoorScripts>("DoorScripts")
        .field("openDoor", &DoorScripts::openDoor)
        .field("closeDoor", &DoorScripts::closeDoor)
        .field("nextButton", &DoorScripts::nextButton)
        .field("nextSceneName", &DoorScripts::nextSceneName)
        .field("openingSound", &DoorScripts::openingSound)
        .field("closingSound", &DoorScripts::closingSound)
        .method("openTheDoor", &DoorScripts::openTheDoor)
        .method("lockTheDoor", &DoorScripts::lockTheDoor)
        .method("GoToNextScene", &DoorScripts::GoToNextScene)
        .method("ShowAds", &DoorScripts::ShowAds);

    // This one picks its scene through sceneNumber, whereas DoorScripts and GoToNextSceneDirect
    // register a nextSceneName.
    registry.add<GoToNextSceneScript>("GoToNextSceneScript")
        .field("sceneNumber", &GoToNextSceneScript::sceneNumber)
        .field("showAdNext", &GoToNextSceneScript::showAdNext)
        .field("hit", &GoToNextSceneScript::hit)
        .method("GoToNextScene", &GoToNextSceneScript::GoToNextScene);

    // No method is exposed, as the component acts from its own update; its private stop flag stays
    // out of the registry.
    registry.add<BackButtonScript>("BackButtonScript")
        .field("goToSceneName", &BackButtonScript::goToSceneName);

    // The popups.
    registry.add<GoToNextSceneDirect>("GoToNextSceneDirect")
        .field("arrayOfButtonsToHide", &GoToNextSceneDirect::arrayOfButtonsToHide)
        .field("nextSceneName", &GoToNextSceneDirect::nextSceneName)
        .field("showAdNext", &GoToNextSceneDirect::showAdNext)
        .field("isUseSaving", &GoToNextSceneDirect::isUseSaving)
        .method("GoToNextScene", &GoToNextSceneDirect::GoToNextScene)
        .method("ShowAds", &GoToNextSceneDirect::ShowAds);
    registry.addStaticsReset(&GoToNextSceneDirect::resetStatics);

    // ExitPopUp opens itself from update but never calls YesButton or NoButton, so these two names
    // are how its buttons can be tied to it. playClick is private and runs inside both.
    registry.add<ExitPopUp>("ExitPopUp")
        .field("ExitPopBg", &ExitPopUp::ExitPopBg)
        .field("blackTexture", &ExitPopUp::blackTexture)
        .field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide)
        .field("pp_Page", &ExitPopUp::pp_Page)
        .field("buttonAudioSource", &ExitPopUp::buttonAudioSource)
        .field("buttonClickSound", &ExitPopUp::buttonClickSound)
        .method("YesButton", &ExitPopUp::YesButton)
        .method("NoButton", &ExitPopUp::NoButton);

    // The same field name, arrayOfButtonsToHide, is registered for three popup classes; each entry
    // points at its own class's member, so the lists are separate.
    registry.add<PrivacyPolicy>("PrivacyPolicy")
        .field("arrayOfButtonsToHide", &PrivacyPolicy::arrayOfButtonsToHide)
        .method("OnEnablePolicy", &PrivacyPolicy::OnEnablePolicy)
        .method("OnDisablePolicy", &PrivacyPolicy::OnDisablePolicy);

    registry.add<RateUsScript>("RateUsScript")
        .field("blackTexture", &RateUsScript::blackTexture)
        .field("rateUsPopUp", &RateUsScript::rateUsPopUp)
        .field("isCounterBased", &RateUsScript::isCounterBased)
        .field("afterHowMuchIteration", &RateUsScript::afterHowMuchIteration)
        .method("ShowRateUsPopUp", &RateUsScript::ShowRateUsPopUp)
        .method("rateUsButton", &RateUsScript::rateUsButton)
        .method("WillRateUsLaterButton", &RateUsScript::WillRateUsLaterButton)
        .method("HideRateUs", &RateUsScript::HideRateUs);
    // The reset belongs to the class as a whole, so it is added to the registry rather than to the
    // chain above.
    registry.addStaticsReset(&RateUsScript::resetStatics);
}

} // namespace farm
