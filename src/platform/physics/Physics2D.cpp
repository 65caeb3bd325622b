/*
 * Answers circle, point and ray queries in two stages. A Box2D dynamic tree of bounding boxes
 * gives candidates, then each candidate's geometry is built afresh as Box2D shapes and tested
 * exactly. Moves are only queued by moved(); each query first runs catchUp(), which brings the
 * boxes of the moved subtrees up to date before the tree is searched. A collider's proxy_ ties it
 * to its box in the tree and is -1 while it has none.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A ray "without length" still needs an end for the broadphase; no scene comes near this.
constexpr float longestRay = 1.0e5f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }

// b2PolygonShape::Set asserts on an outline that welds to fewer than three corners or holds next
// to no area (an item scaled almost to nothing); such a sliver counts as no shape.
bool box2dTakes(const std::vector<Vec2>& outline) {
    // The same distance at which Set welds corners, so the corners counted here match those it
    // would keep. With b2_linearSlop at 0.005, corners closer than 0.0025 become one.
    constexpr float weld = 0.5f * b2_linearSlop;
    std::vector<Vec2> corners;
    for (Vec2 corner : outline)
        if (std::none_of(corners.begin(), corners.end(),
                         [&](Vec2 kept) { return glm::dot(corner - kept, corner - kept) < weld * weld; }))
            corners.push_back(corner);
    if (corners.size() < 3)
        return false;
    // Sums a fan of triangles around corner 0. A unit square gives two triangles of 1 each, so 2,
    // twice its area. The sign depends on the winding, hence the abs below.
    float twiceArea = 0.0f;
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        const Vec2 a = corners[i] - corners[0], b = corners[i + 1] - corners[0];
        twiceArea += a.x * b.y - a.y * b.x;
    }
    return std::abs(twiceArea) > 4.0f * b2_epsilon;
}

// Box2D shapes of a collider's world geometry, placed at the world origin.
struct Shapes {
    std::vector<b2CircleShape> circles;
    std::vector<b2PolygonShape> polygons;

    explicit Shapes(const ColliderGeometry& geometry) {
        // A circle without a positive radius leaves both lists empty, so no query can hit its
        // collider.
        if (geometry.isCircle) {
            if (geometry.radius <= 0.0f)
                return;
            b2CircleShape circle;
            circle.m_p = toB2(geometry.center);
            circle.m_radius = geometry.radius;
            circles.push_back(circle);
            return;
        }
        for (const auto& outline : geometry.polygons) {
            if (!box2dTakes(outline))
                continue;
            b2Vec2 corners[b2_maxPolygonVertices];
            for (std::size_t i = 0; i < outline.size(); ++i)
                corners[i] = toB2(outline[i]);
            b2PolygonShape polygon;
            polygon.Set(corners, static_cast<int32>(outline.size()));
            // No skin: the queries ask about the exact outline.
            polygon.m_radius = 0.0f;
            polygons.push_back(polygon);
        }
    }

    // Hands over circles and polygons alike as b2Shape, so a query needs one test for both. With
    // no shapes the visitor never runs and the caller's flag stays false.
    template <class Visit> void each(Visit visit) const {
        for (const auto& circle : circles)
            visit(static_cast<const b2Shape&>(circle));
        for (const auto& polygon : polygons)
            visit(static_cast<const b2Shape&>(polygon));
    }
};

// The geometry is already in world coordinates, so shapes are tested with the identity transform;
// any other would apply the position twice.
b2Transform origin() {
    b2Transform transform;
    transform.SetIdentity();
    return transform;
}

// The tree widens this box by a margin of its own, so a candidate may still miss the query; the
// exact shape test decides.
b2AABB boxOf(const Collider2D& collider) {
    const Bounds bounds = collider.bounds();
    b2AABB box;
    box.lowerBound = {bounds.min().x, bounds.min().y};
    box.upperBound = {bounds.max().x, bounds.max().y};
    return box;
}

// Checked at query time against the current state, so a change of layer needs no update of the
// tree.
bool counts(const Collider2D& collider, LayerMask mask) {
    return collider.isActiveAndEnabled() && mask.contains(collider.gameObject().layer());
}

void sortByCreation(std::vector<Collider2D*>& colliders) {
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->creationOrder() < b->creationOrder(); });
}
} // namespace

struct Physics2D::Broadphase {
    b2DynamicTree tree;
    std::size_t count = 0;

    // Every collider whose box meets this one that counts for the mask.
    std::vector<Collider2D*> candidates(const b2AABB& box, LayerMask mask) const {
        struct Collect {
            const b2DynamicTree& tree;
            LayerMask mask;
            std::vector<Collider2D*> found;
            bool QueryCallback(int32 proxy) {
                auto* collider = static_cast<Collider2D*>(tree.GetUserData(proxy));
                if (counts(*collider, mask))
                    found.push_back(collider);
                // True lets the tree go on; false would end the search at the first collider.
                return true;
            }
        } collect{tree, mask, {}};
        tree.Query(&collect, box);
        return std::move(collect.found);
    }
};

// Constructor and destructor are defined here because unique_ptr needs the complete Broadphase to
// create and delete it.
Physics2D::Physics2D() : broadphase_(std::make_unique<Broadphase>()) {}
Physics2D::~Physics2D() = default;

// Adding twice changes nothing. The tree keeps a plain pointer to the collider, so remove() must
// come before the collider is destroyed.
void Physics2D::add(Collider2D& collider) {
    if (collider.proxy_ >= 0)
        return;
    collider.proxy_ = broadphase_->tree.CreateProxy(boxOf(collider), &collider);
    ++broadphase_->count;
    // The counters are indexed by the object's id index and grow on demand: index 5 in an empty
    // vector makes six entries, the new ones 0.
    const std::uint32_t object = collider.gameObject().objectId().index;
    if (object >= collidersOn_.size())
        collidersOn_.resize(object + 1, 0);
    ++collidersOn_[object];
}

void Physics2D::remove(Collider2D& collider) {
    if (collider.proxy_ < 0)
        return;
    broadphase_->tree.DestroyProxy(collider.proxy_);
    // Back to -1, so a second remove() returns early and neither count drops twice.
    collider.proxy_ = -1;
    --broadphase_->count;
    --collidersOn_[collider.gameObject().objectId().index];
}

// Does nothing for a collider outside the tree. The zero displacement keeps the tree from
// stretching the box ahead of a movement.
void Physics2D::refresh(Collider2D& collider) {
    if (collider.proxy_ >= 0)
        broadphase_->tree.MoveProxy(collider.proxy_, boxOf(collider), b2Vec2(0.0f, 0.0f));
}

std::size_t Physics2D::colliderCount() const { return broadphase_->count; }

// Queues the id, not a pointer: the transform may be gone by the next query, and catchUp() then
// skips it.
void Physics2D::moved(const Transform& transform) { movedTransforms_.push_back(transform.objectId()); }

void Physics2D::refreshSubtree(const Transform& transform) {
    const std::uint32_t object = transform.gameObject().objectId().index;
    if (object < collidersOn_.size() && collidersOn_[object] > 0)
        for (const auto& component : transform.gameObject().components())
            if (auto* collider = dynamic_cast<Collider2D*>(component.get()))
                refresh(*collider);
    // Children are visited even when this object has no colliders, since its move shifts theirs
    // too.
    for (const Transform* child : transform.children())
        refreshSubtree(*child);
}

void Physics2D::catchUp() {
    // Takes the list out before working through it, so a move reported meanwhile lands in the
    // emptied member and waits for the next query.
    const std::vector<ObjectId> moved = std::move(movedTransforms_);
    movedTransforms_.clear();
    for (ObjectId id : moved)
        if (auto* transform = static_cast<Transform*>(Object::find(id))) {
            transform->moved_ = false;
            refreshSubtree(*transform);
        }
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    catchUp();
    // Written as a negation so that NaN is turned away along with negative radii.
    if (!(radius >= 0.0f))
        return {};
    b2AABB box;
    box.lowerBound = {center.x - radius, center.y - radius};
    box.upperBound = {center.x + radius, center.y + radius};
    b2CircleShape probe;
    probe.m_p = toB2(center);
    probe.m_radius = radius;

    std::vector<Collider2D*> found;
    for (Collider2D* collider : broadphase_->candidates(box, mask)) {
        bool overlaps = false;
        Shapes(collider->geometry()).each([&](const b2Shape& shape) {
            // Once one shape overlaps, the short circuit skips the test for the rest.
            overlaps = overlaps || b2TestOverlap(&probe, 0, &shape, 0, origin(), origin());
        });
        if (overlaps)
            found.push_back(collider);
    }
    // Candidates come in the tree's internal order, which shifts as boxes move; sorting makes the
    // result repeatable.
    sortByCreation(found);
    return found;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 point, LayerMask mask) {
    catchUp();
    b2AABB box;
    box.lowerBound = toB2(point);
    box.upperBound = toB2(point);
    std::vector<Collider2D*> found;
    for (Collider2D* collider : broadphase_->candidates(box, mask)) {
        bool inside = false;
        Shapes(collider->geometry()).each(
            [&](const b2Shape& shape) { inside = inside || shape.TestPoint(origin(), toB2(point)); });
        if (inside)
            found.push_back(collider);
    }
    sortByCreation(found);
    return found;
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 start, Vec2 direction, float distance, LayerMask mask) {
    catchUp();
    // An infinite distance becomes longestRay, which keeps the end point finite. A NaN distance
    // stays NaN and fails the check below, as does a direction of zero length, which could not be
    // normalized.
    const float length = std::min(distance, longestRay);
    if (!(glm::length(direction) > 0.0f) || !(length >= 0.0f))
        return {};
    const Vec2 unit = glm::normalize(direction);
    b2RayCastInput ray;
    ray.p1 = toB2(start);
    ray.p2 = toB2(start + unit * length);
    ray.maxFraction = 1.0f;

    struct Collect {
        const b2DynamicTree& tree;
        LayerMask mask;
        std::vector<Collider2D*> found;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            auto* collider = static_cast<Collider2D*>(tree.GetUserData(proxy));
            if (counts(*collider, mask))
                found.push_back(collider);
            // Returning the fraction unchanged keeps the ray at full length. A smaller one would
            // clip it and lose colliders farther on, and 0 would stop the search.
            return input.maxFraction;
        }
    } collect{broadphase_->tree, mask, {}};
    // The tree asserts on a ray without length; such a ray finds only what holds its origin.
    if (length > 0.0f)
        broadphase_->tree.RayCast(&collect, ray);
    else
        collect.found = broadphase_->candidates({ray.p1, ray.p1}, mask);

    std::vector<RaycastHit2D> hits;
    for (Collider2D* collider : collect.found) {
        bool hit = false;
        float nearest = 0.0f;
        Shapes(collider->geometry()).each([&](const b2Shape& shape) {
            // Tested before the cast because Box2D reports no hit for a ray that starts inside a
            // shape. Later shapes cannot replace the 0, as no distance is below it.
            if (shape.TestPoint(origin(), ray.p1)) {
                hit = true;
                nearest = 0.0f;
                return;
            }
            b2RayCastOutput output;
            if (shape.RayCast(&output, ray, origin(), 0)) {
                // The fraction runs along p1 to p2, so 0.25 of a ray of length 10 is a distance of
                // 2.5. Of several polygons the nearest hit counts: 3 and then 2.5 leaves 2.5.
                const float at = output.fraction * length;
                if (!hit || at < nearest)
                    nearest = at;
                hit = true;
            }
        });
        if (hit)
            hits.push_back({collider, start + unit * nearest, nearest});
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.collider->creationOrder() < b.collider->creationOrder();
    });
    return hits;
}

// Uses the default mask, so ignoreRaycastLayer is passed over, and returns null when nothing holds
// the point.
Collider2D* Physics2D::pointerTarget(Vec2 point) {
    Collider2D* nearest = nullptr;
    float nearestZ = 0.0f;
    for (Collider2D* collider : overlapPointAll(point)) {
        const float z = collider->transform().worldPosition().z;
        // The strict comparison keeps the earlier collider on a tie, since the list comes in
        // creation order: depths 0, -1, -1 pick the second.
        if (!nearest || z < nearestZ) {
            nearest = collider;
            nearestZ = z;
        }
    }
    return nearest;
}

} // namespace platform
