/*
 * Turns box, circle and polygon colliders into world-space geometry and registers them with the
 * physics. Each geometry() reads the transform afresh through a Placement; boxes and polygons then
 * pass through addOutline, which keeps small convex outlines and cuts others into triangles.
 * bounds() is computed from that same geometry. Enabling adds a collider to the physics and
 * disabling removes it, while refresh() passes on later changes of shape.
 */
#include "platform/physics/Collider2D.h"

#include "platform/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {
// Starts at 1 and is atomic, so colliders created on different threads still get different
// numbers.
std::uint64_t nextCreationOrder() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// Shapes smaller than this across are no shape at all (a scaled-away item finds nothing).
constexpr float smallest = 1e-4f;

// From the collider's local space to the world, by position, z rotation and scale only.
struct Placement {
    Vec2 position;
    float cosine;
    float sine;
    Vec2 scale;

    explicit Placement(const Transform& transform) {
        const Vec3 world = transform.worldPosition();
        const float angle = glm::radians(transform.worldEulerAngles().z);
        const Vec3 lossy = transform.lossyScale();
        position = {world.x, world.y};
        cosine = std::cos(angle);
        sine = std::sin(angle);
        scale = {lossy.x, lossy.y};
    }

    // Scales, then rotates, then moves; another order would skew or displace the shape. With scale
    // (2, 3), 90 degrees and position (5, 5), the point (1, 0) becomes (2, 0), then (0, 2), then
    // (5, 7).
    Vec2 apply(Vec2 local) const {
        const Vec2 scaled = local * scale;
        return position + Vec2(cosine * scaled.x - sine * scaled.y, sine * scaled.x + cosine * scaled.y);
    }
};

// Shoelace sum, closing the outline from last corner to first. Positive for counterclockwise
// outlines, negative for clockwise ones, 0 for an empty one.
float signedArea(const std::vector<Vec2>& outline) {
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Positive when the path from o over a to b turns left, negative when it turns right, 0 when the
// three lie on a line.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Looks for turns in both directions. Straight corners count as neither, and either winding
// passes, which matters because a negative scale on one axis reverses it.
bool isConvex(const std::vector<Vec2>& outline) {
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const float turn = cross(outline[i], outline[(i + 1) % outline.size()], outline[(i + 2) % outline.size()]);
        positive = positive || turn > 0.0f;
        negative = negative || turn < 0.0f;
    }
    return !(positive && negative);
}

// Expects a, b, c counterclockwise. Points on an edge count as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

// Ear clipping of a simple outline into triangles.
std::vector<std::vector<Vec2>> triangulate(std::vector<Vec2> outline) {
    // The ear tests below take a left turn as convex, so the outline has to run counterclockwise.
    if (signedArea(outline) < 0.0f)
        std::reverse(outline.begin(), outline.end());
    std::vector<std::vector<Vec2>> triangles;
    std::size_t guard = outline.size() * outline.size();
    while (outline.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < outline.size() && !clipped; ++i) {
            const std::size_t prev = (i + outline.size() - 1) % outline.size(), next = (i + 1) % outline.size();
            const Vec2 a = outline[prev], b = outline[i], c = outline[next];
            // A corner that turns right or runs straight is no ear.
            if (cross(a, b, c) <= 0.0f)
                continue;
            bool empty = true;
            // A triangle that holds another corner would reach outside the outline, so it cannot
            // be cut off yet.
            for (std::size_t j = 0; j < outline.size() && empty; ++j)
                if (j != prev && j != i && j != next && insideTriangle(outline[j], a, b, c))
                    empty = false;
            if (!empty)
                continue;
            triangles.push_back({a, b, c});
            outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // No ear was found in a full pass, so another would find none either. The triangles cut so
        // far are returned and the rest is left out.
        if (!clipped)
            break;
    }
    if (outline.size() == 3)
        triangles.push_back(outline);
    return triangles;
}

// Polygons the broadphase can use: convex outlines of at most 8 corners, none degenerate.
void addOutline(ColliderGeometry& geometry, std::vector<Vec2> outline) {
    // The bound is an area, hence the square: 1e-8, a square 1e-4 across. A box scaled to nothing
    // therefore has no polygons.
    if (outline.size() < 3 || std::abs(signedArea(outline)) < smallest * smallest)
        return;
    // A convex outline of 9 corners is cut up as well, into 7 triangles.
    if (outline.size() <= 8 && isConvex(outline)) {
        geometry.polygons.push_back(std::move(outline));
        return;
    }
    for (auto& triangle : triangulate(std::move(outline)))
        if (std::abs(signedArea(triangle)) >= smallest * smallest)
            geometry.polygons.push_back(std::move(triangle));
}
} // namespace

Collider2D::Collider2D() : creationOrder_(nextCreationOrder()) {}

Bounds Collider2D::bounds() const {
    const ColliderGeometry shape = geometry();
    const float z = transform().worldPosition().z;
    if (shape.isCircle)
        return Bounds::fromMinMax(Vec3(shape.center - shape.radius, z), Vec3(shape.center + shape.radius, z));
    // Without a shape the bounds are a point at the transform's position, leaving the collider's
    // offset aside.
    if (shape.polygons.empty())
        return {transform().worldPosition(), Vec3(0.0f)};
    Vec2 low = shape.polygons.front().front(), high = low;
    for (const auto& polygon : shape.polygons)
        for (Vec2 corner : polygon) {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
    return Bounds::fromMinMax(Vec3(low, z), Vec3(high, z));
}

// Does nothing while proxy_ is negative, so fitToSprite can call it at any time.
void Collider2D::refresh() {
    if (proxy_ >= 0)
        engine().physics().refresh(*this);
}

void Collider2D::onEnable() { engine().physics().add(*this); }
void Collider2D::onDisable() { engine().physics().remove(*this); }

ColliderGeometry BoxCollider2D::geometry() const {
    ColliderGeometry shape;
    const Placement placement(transform());
    const Vec2 half = size * 0.5f;
    addOutline(shape, {placement.apply(offset + Vec2(-half.x, -half.y)), placement.apply(offset + Vec2(half.x, -half.y)),
                       placement.apply(offset + Vec2(half.x, half.y)), placement.apply(offset + Vec2(-half.x, half.y))});
    return shape;
}

// Leaves size and offset as they are when there is no renderer or no sprite.
void BoxCollider2D::fitToSprite() {
    const auto* renderer = getComponent<SpriteRenderer>();
    if (!renderer || !renderer->sprite)
        return;
    size = renderer->drawnSize();
    // Moves the box from the pivot to the sprite's middle: pivot (0.5, 0) and size (2, 4) give the
    // offset (0, 2).
    offset = (Vec2(0.5f) - renderer->sprite->pivot) * size;
    refresh();
}

ColliderGeometry CircleCollider2D::geometry() const {
    ColliderGeometry shape;
    const Placement placement(transform());
    shape.isCircle = true;
    shape.center = placement.apply(offset);
    // A circle stays a circle under uneven scale, so the larger axis decides: radius 0.5 at scale
    // (2, -3) gives 1.5.
    const float radiusScale = std::max(std::abs(placement.scale.x), std::abs(placement.scale.y));
    shape.radius = radius * radiusScale;
    // isCircle stays set, so a radius of 0 is what marks the missing shape here.
    if (shape.radius < smallest)
        shape.radius = 0.0f;
    return shape;
}

ColliderGeometry PolygonCollider2D::geometry() const {
    ColliderGeometry shape;
    const Placement placement(transform());
    std::vector<Vec2> outline;
    outline.reserve(points.size());
    for (Vec2 point : points)
        outline.push_back(placement.apply(point + offset));
    addOutline(shape, std::move(outline));
    return shape;
}

} // namespace platform
