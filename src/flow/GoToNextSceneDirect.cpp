#include "flow/GoToNextSceneDirect.h"

#include "core/SoundManager.h"
#include "flow/SceneObjects.h"
#include "flow/SplashController.h"
#include "persistence/StateSaverAndLoader.h"
#include "platform/Engine.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"

namespace farm {

using namespace platform;

namespace {
// Long enough for the curtain to close and an interstitial to come up.
constexpr float leavingSeconds = 2.0f;
} // namespace

int GoToNextSceneDirect::AdsCount = 0;

void GoToNextSceneDirect::resetStatics() {
    AdsCount = 0;
}

void GoToNextSceneDirect::start() {
    if (UiButton* button = getComponent<UiButton>())
        button->onClick.add(this, &GoToNextSceneDirect::GoToNextScene);
}

void GoToNextSceneDirect::GoToNextScene() {
    if (stop)
        return;
    stop = true;
    if (SoundManager* sounds = SoundManager::instance.get())
        sounds->PlayEffect(sounds->buttonClick);
    if (isUseSaving)
        if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
            saver->SaveTheState();
    setAllActive(arrayOfButtonsToHide, false);
    if (SplashController* curtain = SplashController::instance.get())
        curtain->CloseSplash();
    if (showAdNext)
        ShowAds();
    startRoutine(goToNext());
}

// Every fifth request goes to the partner network; of the others, odd ones to the mediation's
// interstitial and even ones to the video service.
void GoToNextSceneDirect::ShowAds() {
    const int n = ++AdsCount;
    if (n % 5 == 0)
        AdsManager::showPartnerAds();
    else if (n % 2 != 0)
        AdsManager::showMediationInterstitial();
    else
        AdsManager::ShowVideoAd();
}

Routine GoToNextSceneDirect::goToNext() {
    co_await seconds(leavingSeconds);
    engine().loadScene(nextSceneName);
}

} // namespace farm
