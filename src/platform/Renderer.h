#pragma once
// What every drawn thing shares: a sorting layer and an order within it, and world bounds.

#include "platform/Bounds.h"
#include "platform/Component.h"
#include "platform/Layers.h"

#include <string>
#include <string_view>

namespace platform {

class Renderer : public Component {
public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    const std::string& sortingLayerName() const;
    // An unknown name is reported and puts the renderer on "Default".
    void setSortingLayerName(std::string_view name);

    virtual Bounds bounds() const = 0;
};

} // namespace platform
