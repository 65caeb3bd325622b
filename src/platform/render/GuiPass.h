#pragma once
// The immediate-mode drawing of one frame: during their onGui step components ask for pictures
// over the screen, with the pass's colour and depth at the time of the call. The frame's draw list
// shows them over the world and the UI, the lowest depth on top.

#include "platform/render/Color.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace platform {

struct GuiDrawing {
    std::shared_ptr<const Sprite> sprite; // none: a flat colour
    ScreenRect rect;
    Color color;
    int depth = 0;
};

class GuiPass {
public:
    // Multiplies the picture's colours; its alpha blends the drawing over what lies below.
    Color color = Color::white();
    // Lower depths are drawn over higher ones; equal depths in the order they were asked for.
    int depth = 0;

    // The picture stretched over the rectangle, or a white one without a picture.
    void drawTexture(const ScreenRect& rect, std::shared_ptr<const Sprite> sprite);

    // The drawings of this frame in the order they were asked for.
    const std::vector<GuiDrawing>& drawings() const { return drawings_; }

    // A new frame starts with no drawings.
    void beginFrame() { drawings_.clear(); }
    // Each component's step starts with white at depth 0, so one's settings do not leak into the next's.
    void beginComponent() {
        color = Color::white();
        depth = 0;
    }

private:
    std::vector<GuiDrawing> drawings_;
};

} // namespace platform
