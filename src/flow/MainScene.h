#pragma once
// The title scene: its music is kept alive through the later scenes until a farm scene's tune
// takes over (SceneMusic), and a return to the title replaces the kept music by this visit's own.
// The banner shows here.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

namespace farm {

class MainScene final : public Component {
public:
    // This scene's music object, whose audio source plays it.
    Ref<GameObject> bgMusicInstance;
    // The music kept across scene changes; empty until a scene with music has run.
    static Ref<GameObject> BgMusic;

    static void resetStatics();

protected:
    void awake() override;
    void start() override;
};

} // namespace farm
