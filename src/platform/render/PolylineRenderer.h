#pragma once
// A line through world positions (a thread tied to an item): its width goes linearly from the
// start width to the end width along its length, its colour follows a gradient, and an optional
// material picture is stretched along it. Corners are mitred; past twice the half width a corner
// is bevelled instead.

#include "platform/render/Color.h"
#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace platform {

class ComponentRegistry;

// A corner of the drawn line's triangles: uv runs from 0 at the start to 1 at the end, and from 0
// on the left to 1 on the right looking along the line.
struct PolylineVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

class PolylineRenderer final : public Renderer {
public:
    PolylineRenderer() : Renderer(RendererKind::Polyline) {}

    // World units; a negative width draws as 0.
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Gradient colorGradient;
    // Stretched along the line and tinted by the gradient; none draws flat colour.
    std::shared_ptr<const Sprite> material;

    int positionCount() const { return int(positions_.size()); }
    // New vertices are at the world origin.
    void setPositionCount(int count);
    // The world position of vertex `index`; an index out of range is reported and ignored.
    Vec3 position(int index) const;
    void setPosition(int index, Vec3 position);

    // The world box of the vertices grown by half the wider width; a point at the object without
    // vertices.
    Bounds bounds() const override;

    // Three vertices a triangle, in the world. Nothing when there are fewer than two distinct
    // vertices, a vertex is not finite or both widths are 0.
    void appendTriangles(std::vector<PolylineVertex>& out) const;

private:
    bool inRange(int index, const char* what) const;

    std::vector<Vec3> positions_;

    // Scene files give the vertices as a whole.
    friend void registerEngineComponents(ComponentRegistry& registry);
};

} // namespace platform
