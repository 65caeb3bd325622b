/*
 * Bends a chain of bones in the plane so that its tip meets a target, by cyclic coordinate
 * descent. The transforms are read once into joints, all the turning happens on those copies, and
 * only changed angles are written back at the end. Chain space, the space of the first bone's
 * parent, is the common ground: each joint knows the way from its own parent space to there. Those
 * placements go stale when an earlier bone turns, so they are rebuilt before the tip is measured
 * again.
 */
#include "platform/animation/CCDSolver2D.h"

#include "platform/scene/Transform.h"

#include <cmath>

namespace platform {

namespace {
constexpr float degreesPerRadian = 57.29578f;
// A turn smaller than this is no turn.
constexpr float stillDegrees = 1e-4f;
// Squared lengths too short to aim along, and determinants of spaces scaled flat.
constexpr float tinySquared = 1e-12f;

std::string entry(const char* field, std::size_t index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

// Into (-180, 180].
float wrapped(float degrees) {
    // The remainder lies strictly between -360 and 360, so one shift is enough. For example, 270
    // becomes -90 and -180 becomes 180.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        return degrees - 360.0f;
    if (degrees <= -180.0f)
        return degrees + 360.0f;
    return degrees;
}

Vec2 cosSinOf(float degrees) {
    const float radians = degrees / degreesPerRadian;
    return {std::cos(radians), std::sin(radians)};
}

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Where a transform's own placement carries a point of its space into its parent's, seen flat.
Vec2 placeInParent(const Transform& transform, Vec2 point) {
    return Vec2(transform.localRotation() * (transform.localScale() * Vec3(point, 0.0f))) +
           Vec2(transform.localPosition());
}

// A bone held to [least, most] turns as near to the wanted angle as the bounds let it, along the
// way that stays within them; a span of a whole turn leaves it free.
float turnedWithin(float degrees, float delta, const std::array<float, 2>* limit) {
    // The bounds are compared with the angle after wrapping. A bone at 40 held to [-30, 45] and
    // asked to turn by 20 wants 60, which is 15 from the upper bound and 90 from the lower, so it
    // stops at 45.
    const float wanted = wrapped(degrees + delta);
    if (!limit || (*limit)[1] - (*limit)[0] >= 360.0f)
        return wanted;
    const float least = (*limit)[0], most = (*limit)[1];
    if (wanted >= least && wanted <= most)
        return wanted;
    return std::abs(wrapped(wanted - least)) <= std::abs(wrapped(wanted - most)) ? least : most;
}
} // namespace

// Returns the first problem found, going from root to tip, or nothing for a usable chain. Each
// bone must be strictly below the one before it, so a repeated bone is refused, but other
// transforms may lie between them.
std::optional<ChainProblem> CCDSolver2D::checkChain() const {
    if (bones.empty())
        return ChainProblem{"bones", "needs at least one bone"};
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const Transform* bone = bones[b].get();
        if (!bone)
            return ChainProblem{entry("bones", b), "names no bone"};
        if (b > 0 && (bone == bones[b - 1].get() || !bone->isChildOf(*bones[b - 1])))
            return ChainProblem{entry("bones", b), "\"" + bone->name() +
                                                       "\" is not under the bone before it, \"" +
                                                       bones[b - 1]->name() + "\""};
    }
    const Transform& last = *bones.back();
    if (!effector)
        return ChainProblem{"effector", "names no tip"};
    if (effector.get() == &last || !effector->isChildOf(last))
        return ChainProblem{"effector", "\"" + effector->name() + "\" is not under the last bone, \"" +
                                            last.name() + "\""};
    return std::nullopt;
}

void CCDSolver2D::solve() {
    if (!gather())
        return;
    // Both the distance test and the reach test below use the joints' placements, so these must be
    // worked out first.
    placeParents();
    const auto reached = [this] { return glm::distance(tipInWorld(), targetInWorld_) <= tolerance; };
    if (reached())
        return;
    if (beyondReach()) {
        stretch();
    } else {
        bool bent = false;
        for (int sweeps = 0; sweeps < iterations; ++sweeps) {
            const bool turned = sweep();
            // A sweep changes angles but not the placements that depend on them; without this the
            // tip would be measured where it was before.
            placeParents();
            if (reached())
                break;
            // Stuck short of the target (straight toward one nearer than its tip, or held by its
            // limits), the chain is folded once and solved on from there.
            if (!turned) {
                if (bent || !bend())
                    break;
                bent = true;
                placeParents();
            }
        }
    }
    writeBack();
}

// Loads the joints, the tip and the target, and returns false, with no transform changed, when
// there is nothing that can be solved.
bool CCDSolver2D::gather() {
    Transform* tip = effector.get();
    const Transform* aim = target.get();
    if (bones.empty() || !tip || !aim)
        return false;
    joints_.resize(bones.size());
    for (std::size_t b = 0; b < bones.size(); ++b) {
        Joint& joint = joints_[b];
        joint.bone = bones[b].get();
        if (!joint.bone)
            return false;
        joint.euler = joint.bone->localEulerAngles();
        // The angle as found is kept beside the working one so that writeBack can tell which bones
        // turned.
        joint.foundDegrees = joint.degrees = wrapped(joint.euler.z);
        joint.cosSin = cosSinOf(joint.degrees);
        joint.position = Vec2(joint.bone->localPosition());
        joint.scale = Vec2(joint.bone->localScale());
        joint.link = {};
        if (b == 0)
            continue;
        // The transforms between a bone and the one before it stay put while the chain turns.
        const Transform* before = joints_[b - 1].bone;
        // Walks up from the bone to the one before it, wrapping each transform's placement around
        // what has been gathered so far. Reaching the top without meeting that bone means the two
        // are not in one line, and the solve is given up.
        for (const Transform* step = joint.bone->parent(); step != before; step = step->parent()) {
            if (!step)
                return false;
            const Vec2 origin = placeInParent(*step, Vec2(0.0f));
            // The columns are the images of the two unit axes less the image of the origin. A step
            // scaled by 2 and placed at (5, 0) sends (1, 0) to (7, 0), which gives the column (2,
            // 0).
            const glm::mat2 linear(placeInParent(*step, {1.0f, 0.0f}) - origin,
                                   placeInParent(*step, {0.0f, 1.0f}) - origin);
            joint.link = {linear * joint.link.linear, linear * joint.link.offset + origin};
        }
        // The pivot of this bone in the space of the one before it. It stays valid for the whole
        // solve, because turning a bone does not move its own pivot.
        joints_[b - 1].next = joint.link.linear * joint.position + joint.link.offset;
    }
    // The tip is carried up to the last bone's space in the same way, and serves as that bone's
    // next point.
    Vec2 tipInLast = Vec2(tip->localPosition());
    for (const Transform* step = tip->parent(); step != joints_.back().bone; step = step->parent()) {
        if (!step)
            return false;
        tipInLast = placeInParent(*step, tipInLast);
    }
    joints_.back().next = tipInLast;

    chainToWorld_ = {};
    if (const Transform* above = joints_.front().bone->parent()) {
        const Mat4 matrix = above->localToWorld();
        chainToWorld_ = {glm::mat2(Vec2(matrix[0]), Vec2(matrix[1])), Vec2(matrix[3])};
    }
    targetInWorld_ = Vec2(aim->worldPosition());
    const float determinant = glm::determinant(chainToWorld_.linear);
    // A parent space scaled flat has no inverse, and a target that is not finite would spread into
    // every angle.
    if (!std::isfinite(targetInWorld_.x) || !std::isfinite(targetInWorld_.y) ||
        std::abs(determinant) < tinySquared)
        return false;
    targetInChain_ = glm::inverse(chainToWorld_.linear) * (targetInWorld_ - chainToWorld_.offset);
    return true;
}

// Chains this joint's parent space, its own turn and scale, and the fixed link to the next bone.
// It reads this joint's placement, so joints have to be placed from the root outward.
void CCDSolver2D::placeAfter(std::size_t index) {
    const Joint& joint = joints_[index];
    Joint& next = joints_[index + 1];
    const glm::mat2 through = joint.parentToChain.linear * joint.own();
    next.parentToChain = {through * next.link.linear, through * next.link.offset +
                                                          joint.parentToChain.linear * joint.position +
                                                          joint.parentToChain.offset};
}

void CCDSolver2D::placeParents() {
    joints_.front().parentToChain = {};
    for (std::size_t b = 0; b + 1 < joints_.size(); ++b)
        placeAfter(b);
}

Vec2 CCDSolver2D::Joint::place(Vec2 point) const {
    return own() * point + position;
}

// Scale first, then rotation, as in placeInParent, but built from the z angle alone.
glm::mat2 CCDSolver2D::Joint::own() const {
    return {Vec2(cosSin.x, cosSin.y) * scale.x, Vec2(-cosSin.y, cosSin.x) * scale.y};
}

Vec2 CCDSolver2D::targetInParentOf(const Joint& joint) const {
    const Affine& toChain = joint.parentToChain;
    if (std::abs(glm::determinant(toChain.linear)) < tinySquared)
        return joint.position; // a bone scaled flat: nothing to aim at from there
    return glm::inverse(toChain.linear) * (targetInChain_ - toChain.offset);
}

// Turns one bone so that the given point, in the bone's parent space, swings toward the target.
// False means the angle was kept: point or target sits on the pivot, a limit holds the bone, or
// the turn is too small to count.
bool CCDSolver2D::turn(std::size_t index, Vec2 reach) {
    Joint& joint = joints_[index];
    const Vec2 from = reach - joint.position, to = targetInParentOf(joint) - joint.position;
    if (glm::dot(from, from) < tinySquared || glm::dot(to, to) < tinySquared)
        return false;
    // The signed angle between the two directions, counterclockwise positive: from (1, 0) to (0,
    // 1) the cross product is 1 and the dot product 0, giving 90.
    const float delta = std::atan2(cross(from, to), glm::dot(from, to)) * degreesPerRadian;
    // The limits may be a shorter list than the bones; a bone past its end turns freely.
    const float turned = turnedWithin(joint.degrees, delta, index < limits.size() ? &limits[index] : nullptr);
    if (!std::isfinite(turned) || std::abs(turned - joint.degrees) < stillDegrees)
        return false;
    joint.degrees = turned;
    joint.cosSin = cosSinOf(turned);
    return true;
}

// Goes from the last bone to the root. A bone's placement depends only on the bones before it,
// which have not turned yet in this sweep, so it needs no rebuilding on the way.
bool CCDSolver2D::sweep() {
    bool turned = false;
    Vec2 tip = joints_.back().next; // in the own space of the bone being turned
    for (std::size_t b = joints_.size(); b-- > 0;) {
        const Joint& joint = joints_[b];
        // The call stands before the ||, so a bone is turned even when an earlier one already was.
        turned = turn(b, joint.place(tip)) || turned;
        // Uses the angle just set, so the bone before aims with the tip where this turn has moved
        // it.
        if (b > 0)
            tip = joint.link.linear * joint.place(tip) + joint.link.offset;
    }
    return turned;
}

// Goes from the root outward, pointing each bone's next joint at the target. The following bone is
// placed right after each turn, because it has to aim from its new position.
void CCDSolver2D::stretch() {
    for (std::size_t b = 0; b < joints_.size(); ++b) {
        turn(b, joints_[b].place(joints_[b].next));
        if (b + 1 < joints_.size())
            placeAfter(b);
    }
}

bool CCDSolver2D::bend() {
    // Folded like a triangle: the bones after the root one way, the root back the other, each
    // as its limits let it.
    constexpr float bendDegrees = 45.0f;
    bool turned = false;
    // Filled in when the loop passes bone 1, just before the root. It stays 0 for a single bone or
    // when bone 1 cannot move, and then the root is asked for no turn.
    float rootWay = 0.0f;
    for (std::size_t b = joints_.size(); b-- > 0;) {
        Joint& joint = joints_[b];
        const std::array<float, 2>* limit = b < limits.size() ? &limits[b] : nullptr;
        const float first = b == 0 ? rootWay : bendDegrees;
        float degrees = turnedWithin(joint.degrees, first, limit);
        // Where a limit leaves no room one way, the bone is folded the other way instead.
        if (std::abs(degrees - joint.degrees) < stillDegrees)
            degrees = turnedWithin(joint.degrees, -first, limit);
        if (std::abs(degrees - joint.degrees) < stillDegrees)
            continue;
        // Follows the way bone 1 really went, which its limits may have reversed. Three free bones
        // at 0 end at -45, 45 and 45.
        if (b == 1)
            rootWay = degrees > joint.degrees ? -bendDegrees : bendDegrees;
        joint.degrees = degrees;
        joint.cosSin = cosSinOf(degrees);
        turned = true;
    }
    return turned;
}

Vec2 CCDSolver2D::inWorld(const Joint& joint, Vec2 inParent) const {
    const Vec2 inChain = joint.parentToChain.linear * inParent + joint.parentToChain.offset;
    return chainToWorld_.linear * inChain + chainToWorld_.offset;
}

Vec2 CCDSolver2D::tipInWorld() const {
    const Joint& last = joints_.back();
    return inWorld(last, last.place(last.next));
}

bool CCDSolver2D::beyondReach() const {
    // The chain reaches no farther than the sum of its links, and that only when straight.
    float reach = 0.0f;
    // Links are measured in world space, so the scales of bones and parents are already in the sum
    // that is compared with the world distance to the target.
    Vec2 joint = inWorld(joints_.front(), joints_.front().position);
    const Vec2 root = joint;
    for (std::size_t b = 1; b < joints_.size(); ++b) {
        const Vec2 next = inWorld(joints_[b], joints_[b].position);
        reach += glm::distance(joint, next);
        joint = next;
    }
    reach += glm::distance(joint, tipInWorld());
    // Equality counts as out of reach: with links of 2 and 1 and a target 3 away, only the
    // straight chain would touch it.
    return glm::distance(root, targetInWorld_) >= reach;
}

// The exact comparison is deliberate: a bone that kept its angle is not written at all. Turned
// bones get back the x and y angles read in gather().
void CCDSolver2D::writeBack() const {
    for (const Joint& joint : joints_)
        if (joint.degrees != joint.foundDegrees)
            joint.bone->setLocalEulerAngles({joint.euler.x, joint.euler.y, joint.degrees});
}

} // namespace platform
