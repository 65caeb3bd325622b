#pragma once
// What the touch code asks of the UI before it treats a press as a press on the scene.

#include "platform/base/Math.h"

namespace platform {

class UiQueries {
public:
    virtual ~UiQueries() = default;
    // A widget that takes pointer input lies under this screen position (pixels, bottom left).
    virtual bool widgetUnder(Vec2 screenPosition) const = 0;
    // A widget holds the keyboard or controller selection.
    virtual bool hasSelection() const = 0;
    // A popup is up over the game: the scene takes no new press until it goes.
    virtual bool popupUp() const = 0;
};

// A front end without UI: nothing is ever under the pointer.
class NoUi final : public UiQueries {
public:
    bool widgetUnder(Vec2) const override { return false; }
    bool hasSelection() const override { return false; }
    bool popupUp() const override { return false; }
};

} // namespace platform
