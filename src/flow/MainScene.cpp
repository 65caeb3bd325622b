#include "flow/MainScene.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "services/AdsManager.h"

namespace farm {

using namespace platform;

Ref<GameObject> MainScene::BgMusic;

void MainScene::resetStatics() {
    BgMusic = nullptr;
}

// At once, not at the end of the frame, so the old music never plays over the new.
void MainScene::awake() {
    if (GameObject* kept = BgMusic.get())
        engine().destroyImmediate(*kept);
}

void MainScene::start() {
    BgMusic = bgMusicInstance;
    if (GameObject* music = bgMusicInstance.get())
        engine().dontDestroyOnLoad(*music);
    AdsManager::ShowBannerAd();
}

} // namespace farm
