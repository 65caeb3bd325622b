#pragma once
// Position, rotation and scale of an object relative to its parent, and the ordered children.
// World values are derived from the chain of parents, and kept from one read to the next until
// this transform or one above it changes.

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/OrderedList.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 position);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat rotation);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale);

    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 position);
    Quat worldRotation() const;
    void setWorldRotation(Quat rotation);
    Vec3 worldEulerAngles() const;
    void setWorldEulerAngles(Vec3 degrees);
    // Product of the local scales up the chain (exact while no parent is rotated).
    Vec3 lossyScale() const;

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Appends this transform last among the new parent's children (or the scene's roots).
    // With keepWorld the world placement stays as it was. A parent inside this transform's own
    // subtree is refused.
    void setParent(Transform* parent, bool keepWorld = true);
    void detachFromParent() { setParent(nullptr); }

    const std::vector<Transform*>& children() const { return children_.items(); }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int index) const { return *children().at(static_cast<std::size_t>(index)); }
    int siblingIndex() const;
    // The direct child with this name; "a/b" walks down one name per step.
    Transform* find(std::string_view path) const;
    // The names of its object and its parents' from the root down, joined by "/" ("Barn/Door").
    std::string path() const;
    Transform& root();
    bool isChildOf(const Transform& ancestor) const; // true for itself too

private:
    friend class Engine;
    friend class GameObject;
    friend class Lifecycle;
    friend class Physics2D;
    friend class Scene;

    void moveSubtreeToScene(Scene& from, Scene& to);
    // This subtree's kept world matrices are stale.
    void forgetWorld();
    // Tells the physics queries that this subtree's colliders may have moved.
    void changed();

    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    ListSlot siblingSlot_; // place among the parent's children, or the scene's roots
    OrderedList<Transform, &Transform::siblingSlot_> children_;
    bool moved_ = false; // waiting in the physics queries' list of moved transforms
    // The world values as the chain of parents gives them, worked out on the first read after a change.
    struct World {
        Mat4 localToWorld{1.0f};
        Vec3 position{0.0f};
        Quat rotation = identityRotation();
        Vec3 lossyScale{1.0f};
    };
    const World& world() const;
    // Kept only while every parent's is kept too, so forgetting stops where one is already gone.
    mutable bool worldKept_ = false;
    mutable World world_;
};

} // namespace platform
