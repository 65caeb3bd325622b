#pragma once
// The transition curtain of a scene: it opens when the scene starts, and the scene's exits close
// it as the player leaves. The clips are played by name, as states of the animator beside it.

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <memory>

namespace farm {

class SplashController final : public platform::Component {
public:
    // The curtain of the current scene; the newest one made wins.
    static platform::Ref<SplashController> instance;

    std::shared_ptr<const platform::AnimationClip> openingAnimation;
    std::shared_ptr<const platform::AnimationClip> closingAnimation;

    void OpenSplash();
    void CloseSplash();

    static void resetStatics();

protected:
    void awake() override;
    void start() override;

private:
    void playState(const std::shared_ptr<const platform::AnimationClip>& clip);

    platform::Ref<platform::Animator> myAnimator;
};

} // namespace farm
