#pragma once
// Something drawn over the game that takes the pointer while it shows (an ad's panel, a
// grown-up's question). A press it takes, with that pointer's moves and lift, never reaches the
// game; a finger already down when it appears stays the game's.

#include "platform/base/Math.h"

namespace platform {

class PointerCapture {
public:
    // The pointer id of the mouse; fingers keep their own ids.
    static constexpr int mouse = -1;

    virtual ~PointerCapture() = default;
    virtual bool takesPresses() const = 0;
    virtual void pointerDown(int pointer, Vec2 position) = 0;
    virtual void pointerMove(int pointer, Vec2 position) = 0;
    // A cancel comes as a lift with `cancelled` set.
    virtual void pointerUp(int pointer, Vec2 position, bool cancelled) = 0;
};

} // namespace platform
