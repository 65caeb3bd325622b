#pragma once
// The quit confirmation: the back key opens it over a dimmed screen, yes quits the app and no
// closes it again.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace farm {

class ExitPopUp final : public Component {
public:
    Ref<GameObject> ExitPopBg;
    Ref<GameObject> blackTexture;
    std::vector<Ref<GameObject>> arrayOfButtonsToHide;
    // While the privacy page is open the back key leaves the popup shut.
    Ref<GameObject> pp_Page;
    Ref<AudioSource> buttonAudioSource;
    SoundClip buttonClickSound;

    void YesButton();
    void NoButton();

protected:
    void start() override;
    void update() override;

private:
    void playClick();
};

} // namespace farm
