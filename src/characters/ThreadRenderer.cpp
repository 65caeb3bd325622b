/*
 * Sizes a polyline once to the number of thread points, then copies their world positions into it
 * in every late update.
 */
#include "characters/ThreadRenderer.h"

#include "platform/base/Log.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace farm {

void ThreadRenderer::start() {
    myThreadRenderer = getComponent<PolylineRenderer>();
    if (!myThreadRenderer) {
        log().error("\"" + gameObject().name() + "\" has no PolylineRenderer to draw its thread");
        return;
    }
    // The count is fixed here, so points added to the list later are not drawn.
    length = static_cast<std::int32_t>(arrayOfThreadPoints.size());
    myThreadRenderer->setPositionCount(length);
}

void ThreadRenderer::lateUpdate() {
    if (!myThreadRenderer)
        return;
    // Points taken off the list after start-up are no longer drawn.
    const auto count = std::min(static_cast<std::size_t>(length), arrayOfThreadPoints.size());
    // A null entry is skipped without shifting the others: each point keeps the vertex of its own
    // index.
    for (std::size_t i = 0; i < count; ++i)
        if (const Transform* point = arrayOfThreadPoints[i].get())
            myThreadRenderer->setPosition(static_cast<int>(i), point->worldPosition());
}

} // namespace farm
