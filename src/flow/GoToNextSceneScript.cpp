/*
 * Turns a button press into a timed exit. The handler added in start plays the burst and launches
 * NextScene, which sets the fader closing and waits. Its two settings then travel in
 * LoadingScene's statics.
 */
#include "flow/GoToNextSceneScript.h"

#include "flow/LoadingScene.h"
#include "flow/ScreenFader.h"
#include "platform/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Ui.h"

namespace farm {

using namespace platform;

void GoToNextSceneScript::start() {
    if (auto* button = getComponent<UiButton>())
        button->onClick.add(this, &GoToNextSceneScript::GoToNextScene);
    else
        engine().reportFailure(*this, "start", "there is no UiButton on its object to press");
}

void GoToNextSceneScript::GoToNextScene() {
    if (ParticleSystem* burst = hit.get())
        burst->play();
    startRoutine(NextScene());
}

// Real time, so a paused game still leaves once the cover is closed.
Routine GoToNextSceneScript::NextScene() {
    float fadeSeconds = 0.0f;
    if (ScreenFader* fader = ScreenFader::instance.get()) {
        fader->sceneLoaded(1);
        fadeSeconds = fader->FadingSpeed;
    } else {
        engine().reportFailure(*this, "NextScene", "there is no ScreenFader; leaving without the fade");
    }
    co_await realSeconds(fadeSeconds);
    // Written on each exit, even when false, so a request left over from an earlier exit cannot
    // show an ad on this one.
    LoadingScene::showVideoAd = showAdNext;
    LoadingScene::LoadScene(engine(), sceneNumber);
}

} // namespace farm
