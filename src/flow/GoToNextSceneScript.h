#pragma once
// A button that goes through the loading screen to a scene given by catalogue number: a particle
// burst, the screen fades out, and after the fade's time in real seconds the loading screen comes.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace farm {

class GoToNextSceneScript final : public Component {
public:
    int sceneNumber = 0;
    // Handed to the loading screen, which shows an interstitial on the way.
    bool showAdNext = false;
    Ref<ParticleSystem> hit;

    // Every press fades and leaves again; nothing guards a second one.
    void GoToNextScene();

protected:
    void start() override;

private:
    Routine NextScene();
};

} // namespace farm
