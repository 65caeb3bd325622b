/*
 * Counts scene starts towards an offer and runs the popup from fade-in to answer. ShowRateUsPopUp
 * checks the conditions and starts the backdrop's fade, whose completion shows the popup and stops
 * time. Both answer buttons set time going again and then close through HideRateUs.
 */
#include "flow/RateUsScript.h"

#include "flow/SceneObjects.h"
#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/content/Preferences.h"
#include "platform/render/Color.h"
#include "platform/services/Services.h"
#include "services/AdsManager.h"

namespace farm {

using namespace platform;

namespace {
constexpr float fadeSeconds = 0.5f;
const char* const ratedKey = "IsWeRated";
} // namespace

Ref<RateUsScript> RateUsScript::instance;
int RateUsScript::iterationCounter = 0;

void RateUsScript::resetStatics() {
    instance = nullptr;
    iterationCounter = 0;
}

void RateUsScript::awake() {
    instance = this;
}

void RateUsScript::start() {
    if (!isCounterBased)
        return;
    // With 4 as the interval, the counter goes from 0 to 4 at the first start, then 3, 2, 1, so
    // the fifth start offers, then the ninth. It restarts even if the offer was refused, as when
    // offline.
    if (iterationCounter == 1)
        ShowRateUsPopUp();
    --iterationCounter;
    if (iterationCounter <= 0)
        iterationCounter = afterHowMuchIteration;
}

void RateUsScript::ShowRateUsPopUp() {
    const Reachability* network = services().reachability;
    if (engine().preferences().getInt(ratedKey, 0) != 0 || !network || !network->internetReachable())
        return;
    // The popup appears only when this image's fade completes, so without it there is no offer.
    UiImage* backdrop = blackTexture.get();
    if (!backdrop)
        return;
    backdrop->raycastTarget = true;
    if (GameObject* popup = rateUsPopUp.get())
        engine().uiSystem().showPopup(*popup);
    engine().tweens().color(*backdrop, Color{1.0f, 1.0f, 1.0f, 0.5f}, fadeSeconds).onComplete(*this, [this] {
        setActiveIfAny(rateUsPopUp, true);
        engine().time().setTimeScale(0.0f);
    });
}

// Leaves the time scale alone; a caller closing a paused popup must restore it.
void RateUsScript::HideRateUs() {
    if (GameObject* popup = rateUsPopUp.get())
        engine().uiSystem().hidePopup(*popup);
    if (UiImage* backdrop = blackTexture.get()) {
        backdrop->raycastTarget = false;
        Tweens& tweens = engine().tweens();
        // A fade-in still under way would otherwise show the popup and pause the game after it closed.
        tweens.kill(*backdrop);
        tweens.color(*backdrop, Color{1.0f, 1.0f, 1.0f, 0.0f}, fadeSeconds);
    }
    setActiveIfAny(rateUsPopUp, false);
}

void RateUsScript::rateUsButton() {
    engine().time().setTimeScale(1.0f);
    engine().preferences().setInt(ratedKey, 1);
    AdsManager::RateUs();
    HideRateUs();
}

void RateUsScript::WillRateUsLaterButton() {
    engine().time().setTimeScale(1.0f);
    HideRateUs();
}

} // namespace farm
