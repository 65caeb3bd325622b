#pragma once
// What every drawn thing shares: a sorting layer and an order within it, and world bounds.

#include "platform/base/Bounds.h"
#include "platform/base/Layers.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Which of the engine's renderers this is, so the frame's drawing picks each one's shape without a
// type search.
enum class RendererKind { Sprite, SkinnedMesh, Polyline, Particles };

class Renderer : public Component {
public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    const std::string& sortingLayerName() const;
    // An unknown name is reported and puts the renderer on "Default".
    void setSortingLayerName(std::string_view name);

    virtual Bounds bounds() const = 0;

    RendererKind kind() const { return kind_; }
    // Made earlier, drawn earlier among renderers of the same layer, order and depth.
    std::uint64_t drawSequence() const { return drawSequence_; }

protected:
    explicit Renderer(RendererKind kind);
    void onEnable() override;
    void onDisable() override;

private:
    RendererKind kind_;
    std::uint64_t drawSequence_;
};

} // namespace platform
