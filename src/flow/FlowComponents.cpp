#include "flow/FlowComponents.h"

#include "flow/ExitPopUp.h"
#include "flow/GoToNextSceneDirect.h"
#include "flow/PrivacyPolicy.h"
#include "flow/RateUsScript.h"
#include "flow/SplashController.h"
#include "platform/audio/AudioSource.h"

namespace farm {

void registerFlowComponents(platform::ComponentRegistry& registry) {
    // The catalogue, the loading screen, the fader, the curtain and the exits.
    registry.add<SplashController>("SplashController")
        .field("openingAnimation", &SplashController::openingAnimation)
        .field("closingAnimation", &SplashController::closingAnimation)
        .method("OpenSplash", &SplashController::OpenSplash)
        .method("CloseSplash", &SplashController::CloseSplash);
    registry.addStaticsReset(&SplashController::resetStatics);

    // The popups.
    registry.add<GoToNextSceneDirect>("GoToNextSceneDirect")
        .field("arrayOfButtonsToHide", &GoToNextSceneDirect::arrayOfButtonsToHide)
        .field("nextSceneName", &GoToNextSceneDirect::nextSceneName)
        .field("showAdNext", &GoToNextSceneDirect::showAdNext)
        .field("isUseSaving", &GoToNextSceneDirect::isUseSaving)
        .method("GoToNextScene", &GoToNextSceneDirect::GoToNextScene)
        .method("ShowAds", &GoToNextSceneDirect::ShowAds);
    registry.addStaticsReset(&GoToNextSceneDirect::resetStatics);

    registry.add<ExitPopUp>("ExitPopUp")
        .field("ExitPopBg", &ExitPopUp::ExitPopBg)
        .field("blackTexture", &ExitPopUp::blackTexture)
        .field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide)
        .field("pp_Page", &ExitPopUp::pp_Page)
        .field("buttonAudioSource", &ExitPopUp::buttonAudioSource)
        .field("buttonClickSound", &ExitPopUp::buttonClickSound)
        .method("YesButton", &ExitPopUp::YesButton)
        .method("NoButton", &ExitPopUp::NoButton);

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
    registry.addStaticsReset(&RateUsScript::resetStatics);
}

} // namespace farm
