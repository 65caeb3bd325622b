#pragma once
// The full-screen cover every scene opens under: it uncovers itself, and closes again when the
// loading screen or a number button leads away. It is drawn in the immediate-mode pass, over
// everything else drawn there.

#include "platform/base/Object.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

#include <memory>

namespace farm {

class ScreenFader final : public platform::Component {
public:
    // The fader of the current scene; the newest one made wins.
    static platform::Ref<ScreenFader> instance;

    std::shared_ptr<const platform::Sprite> FadingTexture;
    // Opacity per second.
    float FadingSpeed = 0.8f;

    // 1 covers the screen, -1 uncovers it.
    void sceneLoaded(int direction);

    float opacity() const { return a; }
    int fadingDirection() const { return FadingDirection; }

    static void resetStatics();

protected:
    void awake() override;
    void onGui() override;

private:
    float a = 1.0f;
    // The lowest depth lies on top.
    int Depth = -1000;
    int FadingDirection = -1;
};

} // namespace farm
