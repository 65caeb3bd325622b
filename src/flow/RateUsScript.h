#pragma once
// The rate-us popup: counter-based copies offer it every few starts of their scene (never at the
// first) while the player has not rated and the device is online; it pauses play while shown.

#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace farm {

class RateUsScript final : public platform::Component {
public:
    // The newest one made wins.
    static platform::Ref<RateUsScript> instance;

    // The backdrop: its colour fades, and it takes the touches while the popup is offered.
    platform::Ref<platform::UiImage> blackTexture;
    platform::Ref<platform::GameObject> rateUsPopUp;
    bool isCounterBased = false;
    int afterHowMuchIteration = 4;

    void ShowRateUsPopUp();
    void rateUsButton();
    void WillRateUsLaterButton();
    void HideRateUs();

    static int iterations() { return iterationCounter; }
    static void resetStatics();

protected:
    void awake() override;
    void start() override;

private:
    // Starts of counter-based scenes in this run of the app, counting down to the next offer.
    static int iterationCounter;
};

} // namespace farm
