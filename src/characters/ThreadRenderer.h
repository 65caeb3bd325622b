#pragma once
// The thread object's part that copies where the thread's points are into its polyline each frame.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace farm {

class ThreadRenderer : public Component {
public:
    // From the start of the thread (index 0) to its end (the last entry).
    std::vector<Ref<Transform>> arrayOfThreadPoints;
    Ref<PolylineRenderer> myThreadRenderer;
    std::int32_t length = 0;

protected:
    void start() override;
    // After the item has moved the thread's end (its thread is made after it, so it steps later).
    void lateUpdate() override;
};

} // namespace farm
