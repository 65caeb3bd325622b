#pragma once
// Physics queries over the scene's 2D colliders: every collider overlapping a circle or a point,
// and every hit of a ray. Triggers are reported; disabled colliders and colliders on objects
// switched off never are. Overlaps come in collider creation order; ray hits by distance, then
// creation order, and a collider that holds the ray's origin is a hit at distance 0.

#include "platform/base/Layers.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

class Collider2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{0.0f};
    float distance = 0.0f;
};

class Physics2D {
public:
    // Ray casts and pointer presses pass over this layer.
    static constexpr int ignoreRaycastLayer = 2;
    static constexpr LayerMask defaultMask() { return LayerMask::everything().without(ignoreRaycastLayer); }

    Physics2D();
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius, LayerMask mask = defaultMask());
    std::vector<Collider2D*> overlapPointAll(Vec2 point, LayerMask mask = defaultMask());
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction,
                                         float distance = std::numeric_limits<float>::infinity(),
                                         LayerMask mask = defaultMask());
    // The collider a pointer press at this world point goes to: the one nearest the camera
    // (smallest z), the earliest made among equals.
    Collider2D* pointerTarget(Vec2 point);

    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    void refresh(Collider2D& collider);
    // The transform, and so every collider under it, has moved.
    void moved(const Transform& transform);
    std::size_t colliderCount() const;

private:
    struct Broadphase;

    void catchUp();
    void refreshSubtree(const Transform& transform);

    std::unique_ptr<Broadphase> broadphase_;
    std::vector<ObjectId> movedTransforms_;
    // How many colliders in the broadphase each object holds, by its id's index: a move refreshes
    // the colliders under it without looking through the components of objects that have none.
    std::vector<std::uint32_t> collidersOn_;
};

} // namespace platform
