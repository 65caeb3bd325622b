/*
 * Turns local position, rotation and scale into world values and back, and moves transforms about
 * the hierarchy. Setters write local values and end in changed(), which drops the subtree's kept
 * world values and queues the transform for the physics queries; world() rebuilds them on the next
 * read, asking the parent first. World setters convert through the parent and then use the local
 * setters. setParent relinks the sibling lists and moves ownership between scenes where needed.
 */
#include "platform/scene/Transform.h"

#include "platform/Engine.h"
#include "platform/base/Euler.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/Scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {
// A zero scale cannot be undone; such an axis maps back to 0 instead of to infinity.
Vec3 divideOrZero(Vec3 value, Vec3 by) {
    Vec3 result{0.0f};
    for (int i = 0; i < 3; ++i)
        result[i] = std::abs(by[i]) > 1e-12f ? value[i] / by[i] : 0.0f;
    return result;
}

} // namespace

// An object belongs to the scene of its parent: a subtree moved under a parent elsewhere moves
// its ownership along.
void Transform::moveSubtreeToScene(Scene& from, Scene& to) {
    to.adopt(from.release(gameObject()));
    for (Transform* child : children())
        child->moveSubtreeToScene(from, to);
}

void Transform::forgetWorld() {
    // world() fills the parent before the child, so nothing below a forgotten transform is still
    // kept: moving a parent ten times between two reads walks its subtree once.
    if (!worldKept_)
        return;
    worldKept_ = false;
    for (Transform* child : children())
        child->forgetWorld();
}

void Transform::changed() {
    // Comes before the moved_ check: a read may have filled the world values again while the
    // transform was still queued.
    forgetWorld();
    if (moved_)
        return;
    moved_ = true;
    engine().physics().moved(*this);
}

void Transform::setLocalPosition(Vec3 position) {
    localPosition_ = position;
    changed();
}
void Transform::setLocalRotation(Quat rotation) {
    localRotation_ = glm::normalize(rotation);
    changed();
}
Vec3 Transform::localEulerAngles() const { return eulerFromRotation(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(rotationFromEuler(degrees)); }
void Transform::setLocalScale(Vec3 scale) {
    localScale_ = scale;
    changed();
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotation, then offset: local (1,0,0) with scale 2, no rotation and position
    // (5,0,0) gives (7,0,0), which the parent then treats as its own local point.
    Vec3 inParent = localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // The outermost parent is undone first, then each step in reverse: (7,0,0) less (5,0,0),
    // divided by 2, is (1,0,0) again.
    Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    return divideOrZero(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

const Transform::World& Transform::world() const {
    if (worldKept_)
        return world_;
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        const World& above = parent_->world();
        world_ = {above.localToWorld * local, parent_->transformPoint(localPosition_), above.rotation * localRotation_,
                  above.lossyScale * localScale_};
    } else {
        world_ = {local, localPosition_, localRotation_, localScale_};
    }
    worldKept_ = true;
    return world_;
}

Vec3 Transform::worldPosition() const { return world().position; }

void Transform::setWorldPosition(Vec3 position) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(position) : position);
}

Quat Transform::worldRotation() const { return world().rotation; }

void Transform::setWorldRotation(Quat rotation) {
    // World rotation is parent times local, hence the inverse on the left: under a parent turned
    // 30 degrees about z, a wanted 90 about z is stored as 60.
    setLocalRotation(parent_ ? glm::inverse(parent_->worldRotation()) * rotation : rotation);
}

Vec3 Transform::worldEulerAngles() const { return eulerFromRotation(worldRotation()); }
void Transform::setWorldEulerAngles(Vec3 degrees) { setWorldRotation(rotationFromEuler(degrees)); }

Vec3 Transform::lossyScale() const { return world().lossyScale; }

Mat4 Transform::localToWorld() const { return world().localToWorld; }

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    // isChildOf counts the transform itself, so it cannot become its own parent either; a loop
    // would leave walks up the parents, such as root(), without an end.
    if (parent && parent->isChildOf(*this)) {
        engine().log().error("\"" + parent->name() + "\" cannot become the parent of \"" + name() +
                             "\": it lies inside it");
        return;
    }
    const Vec3 position = worldPosition();
    const Quat rotation = worldRotation();
    const Vec3 scale = lossyScale();

    Scene& from = gameObject().scene();
    // One slot serves roots and children alike, so the transform must leave its old list before
    // add() writes the new place into it.
    if (parent_)
        parent_->children_.remove(*this);
    else
        from.removeRoot(*this);
    parent_ = parent;
    forgetWorld();
    Scene& to = parent ? parent->gameObject().scene() : from;
    if (&to != &from)
        moveSubtreeToScene(from, to);
    if (parent)
        parent->children_.add(*this);
    else
        to.addRoot(*this);

    if (keepWorld) {
        setWorldPosition(position);
        setWorldRotation(rotation);
        localScale_ = parent ? divideOrZero(scale, parent->lossyScale()) : scale;
    }
    // Needed even after the setters: localScale_ was written directly, and without keepWorld no
    // setter ran at all.
    changed();
    if (gameObject().live_)
        Lifecycle::refresh(gameObject());
}

int Transform::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : gameObject().scene().roots_;
    // indexOf closes gaps first, so the number counts present siblings: with the first of three
    // removed, the third reports 1.
    return siblings.contains(*this) ? static_cast<int>(siblings.indexOf(*this)) : -1;
}

std::string Transform::path() const {
    const std::string& own = gameObject().name();
    return parent_ ? parent_->path() + "/" + own : own;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (current) {
        // The first child with a matching name is taken for good: if two are called "a" and only
        // the second holds "b", "a/b" finds nothing.
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children())
            if (child->name() == step) {
                next = child;
                break;
            }
        if (!next || slash == std::string_view::npos)
            return const_cast<Transform*>(next);
        current = next;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* top = this;
    while (top->parent_)
        top = top->parent_;
    return *top;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

} // namespace platform
