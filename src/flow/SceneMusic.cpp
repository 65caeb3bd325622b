#include "flow/SceneMusic.h"

#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/scene/GameObject.h"

namespace farm {

using namespace platform;

// At once, as the title does it: the kept tune stops before this one starts on the first frame.
void SceneMusic::awake() {
    if (GameObject* kept = MainScene::BgMusic.get(); kept && kept != &gameObject())
        engine().destroyImmediate(*kept);
}

void SceneMusic::start() {
    MainScene::BgMusic = gameObject();
    engine().dontDestroyOnLoad(gameObject());
}

} // namespace farm
