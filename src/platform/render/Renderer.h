#pragma once
// What every drawn thing shares: a sorting layer and an order within it, and world bounds.

#include "platform/base/Bounds.h"
#include "platform/base/Layers.h"
#include "platform/scene/Component.h"

#include <cstdint>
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

    Renderer();
    // Made earlier, drawn earlier among renderers of the same layer, order and depth.
    std::uint64_t drawSequence() const { return drawSequence_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t drawSequence_;
};

} // namespace platform
