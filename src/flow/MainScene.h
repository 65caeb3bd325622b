#pragma once
// The title scene: its music is kept alive through every later scene, and a return to the title
// replaces the kept music by this visit's own. The banner shows here.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class MainScene final : public Component {
public:
    // This scene's music object, whose audio source plays it.
    Ref<GameObject> bgMusicInstance;
    // The music kept across scene changes; empty until the title scene has run once.
    static Ref<GameObject> BgMusic;

    static void resetStatics();

protected:
    void awake() override;
    void start() override;
};

} // namespace farm
