/*
 * Carries a scene request across a scene change and plays out the wait. LoadScene stores the
 * number in a static, because the component that reads it exists only in the loading scene. There,
 * start empties the bar and update advances it, then looks the number up in the catalogue and
 * loads that scene. The ad request and the ad count are static too, so the count runs on from
 * visit to visit.
 */
#include "flow/LoadingScene.h"

#include "flow/ScreenFader.h"
#include "platform/Engine.h"
#include "platform/base/Math.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"

#include <cmath>
#include <string>

namespace farm {

using namespace platform;

bool LoadingScene::showVideoAd = false;
int LoadingScene::SceneNumber = 0;
int LoadingScene::AdCount = 0;

namespace {
constexpr float adMarkPercent = 20.0f;
} // namespace

void LoadingScene::resetStatics() {
    showVideoAd = false;
    SceneNumber = 0;
    AdCount = 0;
}

std::optional<std::string_view> LoadingScene::sceneNameOf(int sceneNumber) {
    // Tested before the cast below, which would turn a negative number into a huge index.
    if (sceneNumber < 0 || sceneNumber >= int(catalogue.size()))
        return std::nullopt;
    return catalogue[std::size_t(sceneNumber)];
}

void LoadingScene::LoadScene(Engine& engine, int sceneNumber) {
    SceneNumber = sceneNumber;
    engine.loadScene(loadingSceneName);
}

void LoadingScene::goToNextScene() {
    log().info(".....................Loading The Desired Scene.....................");
    if (const auto name = sceneNameOf(SceneNumber))
        engine().loadScene(*name);
}

void LoadingScene::showRandomAd(Engine& engine) {
    // Cleared first, so one request gives one ad. Counts 1 to 5 go mediation, video, mediation,
    // video, partner; 6 is even and goes to video.
    showVideoAd = false;
    const int n = ++AdCount;
    if (n % 5 == 0) {
        engine.log().info(".....................Obrix Interstitial Showed.....................");
        AdsManager::showPartnerAds();
    } else if (n % 2 != 0) {
        engine.log().info(".....................Murrel Interstitial Showed.....................");
        AdsManager::showMediationInterstitial();
    } else {
        engine.log().info(".....................Kesto Interstitial Showed.....................");
        AdsManager::ShowVideoAd();
    }
}

void LoadingScene::start() {
    if (UiImage* bar = LoadingBar.get())
        bar->fillAmount = 0.0f;
    else
        engine().reportFailure(*this, "start", "there is no LoadingBar; the next scene loads at once");
    barFilled = false;
    LoadingTime = 0.6f;
}

void LoadingScene::update() {
    UiImage* bar = LoadingBar.get();
    // Without a bar the screen counts as full, so the player is never left on it.
    float fill = bar ? bar->fill() : 1.0f;
    if (fill < 1.0f) {
        // LoadingTime is a rate: at 0.6 a second, an empty bar fills in about 1.7 seconds.
        bar->fillAmount = clamp01(fill + LoadingTime * time().deltaTime());
        fill = bar->fill();
    } else if (!barFilled) {
        barFilled = true;
        if (ScreenFader* fader = ScreenFader::instance.get())
            fader->sceneLoaded(1);
        else
            engine().reportFailure(*this, "update", "there is no ScreenFader to close the screen");
        goToNextScene();
    }
    const float percent = fill * 100.0f;
    if (!adMarkPassed && percent >= adMarkPercent) {
        // Marked even when no ad is wanted, so a request made later in this visit shows nothing.
        adMarkPassed = true;
        if (showVideoAd)
            showRandomAd(engine());
    }
    if (Transform* icon = iconToMove.get()) {
        // Linear between the ends: from -300 to 300, a fill of 0.25 gives -150.
        const float x = startingPosition + fill * (endingPosition - startingPosition);
        icon->setLocalPosition({x, icon->localPosition().y, 0.0f});
    }
    if (UiText* text = percentageText.get())
        text->text = "Loading: " + std::to_string(std::lround(percent)) + "%";
}

} // namespace farm
