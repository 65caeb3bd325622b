/*
 * Hides the ad banner in start, which MainScene's start shows.
 */
#include "flow/SelectionScene.h"

#include "services/AdsManager.h"

namespace farm {

void SelectionScene::start() {
    AdsManager::HideBannerAd();
}

} // namespace farm
