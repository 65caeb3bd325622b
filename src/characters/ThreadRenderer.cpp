#include "characters/ThreadRenderer.h"

namespace farm {

void ThreadRenderer::start() {
    myThreadRenderer = getComponent<PolylineRenderer>();
    if (!myThreadRenderer) {
        log().error("\"" + gameObject().name() + "\" has no PolylineRenderer to draw its thread");
        return;
    }
    length = static_cast<std::int32_t>(arrayOfThreadPoints.size());
    myThreadRenderer->setPositionCount(length);
}

void ThreadRenderer::update() {
    if (!myThreadRenderer)
        return;
    for (std::int32_t i = 0; i < length; ++i)
        if (const Transform* point = arrayOfThreadPoints[static_cast<std::size_t>(i)].get())
            myThreadRenderer->setPosition(i, point->worldPosition());
}

} // namespace farm
