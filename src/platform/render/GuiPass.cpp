#include "platform/render/GuiPass.h"

namespace platform {

void GuiPass::drawTexture(const ScreenRect& rect, std::shared_ptr<const Sprite> sprite) {
    // A clear cover over the whole screen would cost a full-screen blend for nothing.
    if (color.a <= 0.0f || rect.size().x <= 0.0f || rect.size().y <= 0.0f)
        return;
    drawings_.push_back({std::move(sprite), rect, color, depth});
}

} // namespace platform
