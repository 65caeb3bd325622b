#pragma once
// Bends a chain of bones (a skinned limb) so that its tip reaches for a target, by cyclic
// coordinate descent: each sweep turns the bones about z from the last one to the root, each so
// that the tip points at the target, within the bone's angle limits. The engine solves every
// chain each frame after lateUpdate and before drawing, in the order the chains were made, so a
// chain that moves another's root goes first in the scene file.

#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Transform;

// What is wrong with a chain, and the field of the scene file that says it.
struct ChainProblem {
    std::string field;
    std::string problem;
};

class CCDSolver2D final : public Component {
public:
    static constexpr int maximumIterations = 1000;

    // The transform the tip reaches for.
    Ref<Transform> target;
    // The joints from the root outward, each under the one before it.
    std::vector<Ref<Transform>> bones;
    // The tip: a descendant of the last bone.
    Ref<Transform> effector;
    // Sweeps at most per solve.
    int iterations = 10;
    // World units: a tip this near the target stops the solve.
    float tolerance = 0.01f;
    // Per bone, [least, most] of its local z rotation in degrees, within [-180, 180]; none leaves
    // every bone free.
    std::vector<std::array<float, 2>> limits;

    // What the references say: a chain of bones each under the one before, the tip under the last.
    std::optional<ChainProblem> checkChain() const;

    // Solves the chain now. A chain with a missing target, bone or tip, or one that no longer hangs
    // together, is left as it is. A target out of reach leaves the chain stretched straight toward
    // it, as far as the limits let it.
    void solve();

private:
    // A flat affine map: linear * point + offset.
    struct Affine {
        glm::mat2 linear{1.0f};
        Vec2 offset{0.0f};
    };
    struct Joint {
        Transform* bone = nullptr;
        Vec3 euler{0.0f};          // the local rotation as found, whose x and y are kept
        float foundDegrees = 0.0f; // its z in (-180, 180]
        float degrees = 0.0f;      // the z being solved
        Vec2 cosSin{1.0f, 0.0f};   // of degrees
        Vec2 position{0.0f};       // local
        Vec2 scale{1.0f};          // local
        Affine link;               // from the bone's parent's space to the bone before's own space
        Affine parentToChain;      // from the bone's parent's space to the root's parent's
        Vec2 next{0.0f};           // the next joint, or the tip for the last bone, in the bone's own space

        // The bone's own turn and scale at the solved angle, and a point of its space in its parent's.
        glm::mat2 own() const;
        Vec2 place(Vec2 point) const;
    };

    bool gather();
    // Where the bones hang, from the angles of those before them.
    void placeParents();
    void placeAfter(std::size_t index);
    Vec2 targetInParentOf(const Joint& joint) const;
    // Turns a bone so that `reach`, a point of its parent's space it carries, points at the target;
    // false when it did not turn.
    bool turn(std::size_t index, Vec2 reach);
    // One pass from the tip to the root; false when no bone turned.
    bool sweep();
    // One pass from the root to the tip, each bone aiming the next joint at the target.
    void stretch();
    // Bends every bone after the root a little, where its limits let it; false when none could.
    bool bend();
    bool beyondReach() const;
    Vec2 inWorld(const Joint& joint, Vec2 inParent) const;
    Vec2 tipInWorld() const;
    void writeBack() const;

    // Reused from solve to solve, so a frame's solve allocates nothing.
    std::vector<Joint> joints_;
    // The chain's space is the root bone's parent's.
    Affine chainToWorld_;
    Vec2 targetInChain_{0.0f};
    Vec2 targetInWorld_{0.0f};
};

} // namespace platform
