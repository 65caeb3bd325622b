#pragma once
// 2D colliders: a box, a circle or a polygon on the object's physics layer, offset from the
// object's position; their world shape follows the object's position, z rotation and scale.
// Triggers take no part in collisions but are found by every query. A collider's geometry is
// read when it is enabled and whenever its transform moves; call refresh() after changing the
// size, radius, offset or points of an enabled collider.

#include "platform/base/Bounds.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace platform {

// A collider's shape in world coordinates: one circle, or convex polygons.
struct ColliderGeometry {
    bool isCircle = false;
    Vec2 center{0.0f};
    float radius = 0.0f;
    std::vector<std::vector<Vec2>> polygons;

    bool empty() const { return isCircle ? radius <= 0.0f : polygons.empty(); }
};

class Collider2D : public Component {
public:
    Vec2 offset{0.0f};
    bool isTrigger = false;

    Collider2D();
    // The order colliders were made in: the order the physics queries report them in.
    std::uint64_t creationOrder() const { return creationOrder_; }
    virtual ColliderGeometry geometry() const = 0;
    Bounds bounds() const;
    void refresh();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics2D;
    std::uint64_t creationOrder_;
    int proxy_ = -1;
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1.0f};

    ColliderGeometry geometry() const override;
    // Takes the size and centre of the sprite on the same object; a box added by code calls it
    // to fit the picture it stands for.
    void fitToSprite();
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;

    ColliderGeometry geometry() const override;
};

class PolygonCollider2D final : public Collider2D {
public:
    // The outline in local coordinates, in order; concave outlines are split into triangles.
    std::vector<Vec2> points;

    ColliderGeometry geometry() const override;
};

} // namespace platform
