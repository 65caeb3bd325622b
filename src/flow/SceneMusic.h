#pragma once
// A farm scene's own tune, on the object whose audio source plays it. The music kept from the
// title (or from the last place visited) gives way to it, and it is kept in turn, as the title
// keeps its own, until the next scene with music or the title replaces it: one tune at a time.

#include "core/Platform.h"
#include "platform/scene/Component.h"

namespace farm {

class SceneMusic final : public Component {
protected:
    void awake() override;
    void start() override;
};

} // namespace farm
