#pragma once
// A next button that may save the scene and show an interstitial on the way out, then loads the
// next scene by name once the curtain has had 2 seconds of game time to close.

#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"

#include <string>
#include <vector>

namespace farm {

class GoToNextSceneDirect final : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> arrayOfButtonsToHide;
    std::string nextSceneName;
    bool showAdNext = false;
    bool isUseSaving = true;

    // Interstitials asked for by every such button in this run of the app; it picks the network.
    static int AdsCount;

    void GoToNextScene();
    void ShowAds();

    static void resetStatics();

protected:
    void start() override;

private:
    platform::Routine goToNext();

    bool stop = false;
};

} // namespace farm
