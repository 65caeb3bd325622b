#include "flow/ScreenFader.h"

#include "platform/Engine.h"
#include "platform/base/Math.h"

namespace farm {

using namespace platform;

Ref<ScreenFader> ScreenFader::instance;

void ScreenFader::resetStatics() {
    instance = nullptr;
}

void ScreenFader::awake() {
    instance = this;
}

void ScreenFader::sceneLoaded(int direction) {
    FadingDirection = direction;
}

// The step is taken on every run of the pass, on game time, so a paused game holds the cover.
void ScreenFader::onGui() {
    a = clamp01(a + FadingSpeed * float(FadingDirection) * time().deltaTime());
    GuiPass& pass = engine().gui();
    pass.color.a = a;
    pass.depth = Depth;
    const Screen& screen = engine().screen();
    pass.drawTexture({{0.0f, 0.0f}, {float(screen.width), float(screen.height)}}, FadingTexture);
}

} // namespace farm
