#pragma once
// The height-based drawing order given to a whole object at once: every renderer of one kind on
// it and its descendants, switched-off ones included, goes to "Default"; the first gets `order`,
// the others keep their offsets from the first.

#include "core/Platform.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace farm {

template <class R> void SetHeightOrder(const Transform& item, int order) {
    const auto renderers = item.gameObject().getComponentsInChildren<R>(true);
    if (renderers.empty())
        return;
    const int first = renderers.front()->sortingOrder;
    for (R* renderer : renderers) {
        renderer->setSortingLayerName("Default");
        renderer->sortingOrder = order + (renderer->sortingOrder - first);
    }
}

} // namespace farm
