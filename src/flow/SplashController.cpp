#include "flow/SplashController.h"

#include "platform/scene/GameObject.h"

namespace farm {

using namespace platform;

Ref<SplashController> SplashController::instance;

void SplashController::resetStatics() {
    instance = nullptr;
}

void SplashController::awake() {
    instance = this;
}

void SplashController::start() {
    myAnimator = gameObject().getComponent<Animator>();
    OpenSplash();
}

void SplashController::OpenSplash() {
    playState(openingAnimation);
}

void SplashController::CloseSplash() {
    playState(closingAnimation);
}

// Without an animator or a clip the curtain stays as it is; an animator without the state says so.
void SplashController::playState(const std::shared_ptr<const AnimationClip>& clip) {
    if (Animator* animator = myAnimator.get(); animator && clip)
        animator->play(clip->name);
}

} // namespace farm
