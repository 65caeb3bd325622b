/*
 * Tests a solver that turns a chain of bones about z, sweep by sweep, until the tip at the chain's
 * end meets a target. The arithmetic is checked on a limb built in code, which is posed, aimed and
 * solved by a direct call; tables of rows feed those same steps with different poses, limits and
 * targets. Other tests step the engine instead and show when a solve happens: after lateUpdate,
 * before the drawing, in the scene file's order, and only for chains switched on. The rest cover
 * loading a chain from a scene, writing its fields back and refusing bad ones. Worlds are built
 * afresh for each row, so no pose carries over.
 */
#include "Near.h"
#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/animation/CCDSolver2D.h"
#include "platform/base/Euler.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using testing::HasSubstr;

// z is dropped, so a difference in depth does not count in distances taken between these points.
Vec2 flat(const Transform& transform) {
    return Vec2(transform.worldPosition());
}

// Degrees in (-180, 180].
float turnOf(const Transform& bone) {
    // An angle read back as 315 becomes -45, the form in which limits and expected angles are
    // written. Exactly 180 stays 180, which a most angle of 180 still admits.
    const float z = bone.localEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

// A limb hanging from a shoulder: bones of the given lengths laid along the shoulder's x, each the
// child of the one before, the tip at the end of the last, and a target of its own.
struct IkLimb {
    // The limb holds only references and plain pointers to what the world created, so the world
    // must outlive it. The chain sits on an object of its own, "Arm", outside the bones' branch,
    // so switching that object off leaves the bones active. boneLengths is moved from, so the body
    // reads lengths instead, and it needs at least one entry for back() to be valid.
    IkLimb(TestWorld& world, std::vector<float> boneLengths, Vec3 shoulderAt = Vec3(0.0f),
           float shoulderDegrees = 0.0f, Vec3 shoulderScale = Vec3(1.0f))
        : lengths(std::move(boneLengths)), shoulder(world.create("Shoulder")), tip(nullptr),
          target(world.create("Target").transform()), chain(world.create("Arm").addComponent<CCDSolver2D>()) {
        shoulder.transform().setLocalPosition(shoulderAt);
        shoulder.transform().setLocalEulerAngles({0, 0, shoulderDegrees});
        shoulder.transform().setLocalScale(shoulderScale);
        Transform* parent = &shoulder.transform();
        for (std::size_t b = 0; b < lengths.size(); ++b) {
            Transform& bone = world.create("Bone " + std::to_string(b), parent).transform();
            // A bone starts where the one before it ends, so its offset is the previous bone's
            // length. Lengths 1, 0.8, 0.6 give local x of 0, 1, 0.8 for the bones and 0.6 for the
            // tip.
            bone.setLocalPosition({b == 0 ? 0.0f : lengths[b - 1], 0, 0});
            bones.push_back(&bone);
            // The list runs from the root outward, the order the solver needs: a bone has to lie
            // under the one listed before it.
            chain.bones.emplace_back(bone);
            parent = &bone;
        }
        tip = &world.create("Tip", parent).transform();
        tip->setLocalPosition({lengths.back(), 0, 0});
        chain.effector = tip;
        chain.target = target;
    }

    // The joints from the root outward, then the tip, in the world.
    std::vector<Vec2> points() const {
        std::vector<Vec2> found;
        for (const Transform* bone : bones)
            found.push_back(flat(*bone));
        found.push_back(flat(*tip));
        return found;
    }
    // Local rotations, so a bone merely carried along by its parent does not count as turned.
    std::vector<Quat> turns() const {
        std::vector<Quat> found;
        for (const Transform* bone : bones)
            found.push_back(bone->localRotation());
        return found;
    }
    // Fewer angles than bones leave the remaining bones as they are, and an empty list changes
    // nothing. More angles than bones would index past the end.
    void bendTo(const std::vector<float>& degrees) {
        for (std::size_t b = 0; b < degrees.size(); ++b)
            bones[b]->setLocalEulerAngles({0, 0, degrees[b]});
    }
    void aimAt(Vec2 world) { target.setWorldPosition(Vec3(world, 0.0f)); }
    // Measured in world units, like the solver's tolerance, so the two can be compared directly
    // even under a scaled shoulder.
    float tipMiss() const { return glm::distance(flat(*tip), flat(target)); }

    std::vector<float> lengths;
    GameObject& shoulder;
    // Plain pointers dangle once their bone is destroyed, so a test that destroys bones has to
    // follow them through Ref instead.
    std::vector<Transform*> bones;
    Transform* tip;
    Transform& target;
    CCDSolver2D& chain;
};

// The links keep their lengths however the bones turn.
void expectLinksKept(const std::vector<Vec2>& before, const std::vector<Vec2>& after) {
    // A failed ASSERT returns from this helper only; the calling test goes on. It has to stop here
    // because the loop indexes both lists by the same i.
    ASSERT_EQ(before.size(), after.size());
    // A solve may only rotate. A shifted root or a stretched link would mean that it had changed a
    // position or a scale.
    expectNear(after.front(), before.front(), "the root stays where it is");
    for (std::size_t i = 1; i < before.size(); ++i)
        EXPECT_NEAR(glm::distance(after[i], after[i - 1]), glm::distance(before[i], before[i - 1]), 1e-4f)
            << "link " << i;
}

// The target is in world coordinates, while startDegrees are local angles, root first. The
// tolerance of 0.01 and the 10 iterations equal the component's own defaults, so a row that leaves
// them out solves as an untouched chain would.
struct IkReach {
    const char* what;
    std::vector<float> lengths;
    Vec2 target;
    std::vector<float> startDegrees = {};
    Vec3 shoulderAt = Vec3(0.0f);
    float shoulderDegrees = 0.0f;
    Vec3 shoulderScale = Vec3(1.0f);
    float tolerance = 0.01f;
    int iterations = 10;
};

const IkReach ikReachable[] = {
    {.what = "two bones, up and in front", .lengths = {1, 1}, .target = {1.2f, 0.9f}},
    {.what = "two bones, behind the shoulder", .lengths = {1, 1}, .target = {-1.0f, -0.5f}},
    {.what = "two bones, already bent the other way",
     .lengths = {1, 1},
     .target = {0.6f, 1.1f},
     .startDegrees = {-60, -90}},
    {.what = "two bones, straight at a target nearer than the tip", .lengths = {1, 1}, .target = {1.5f, 0}},
    {.what = "three bones, near the root", .lengths = {1, 0.8f, 0.6f}, .target = {0.3f, 0.2f}},
    {.what = "three bones, down to the side", .lengths = {1, 0.8f, 0.6f}, .target = {0.4f, -1.6f}},
    // Near its full reach a chain closes in slowly, a little each sweep.
    {.what = "three bones near their full reach, with sweeps to spare",
     .lengths = {1, 0.8f, 0.6f},
     .target = {0.4f, -2.2f},
     .iterations = 60},
    {.what = "three bones under a turned, doubled shoulder: the tolerance is in world units",
     .lengths = {1, 0.8f, 0.6f},
     .target = {4, 5},
     .shoulderAt = {5, 2, 0},
     .shoulderDegrees = 30,
     .shoulderScale = {2, 2, 1}},
    {.what = "three bones under a mirrored shoulder",
     .lengths = {1, 0.8f, 0.6f},
     .target = {-1.5f, 1},
     .shoulderScale = {-1, 1, 1}},
    {.what = "a fine tolerance with sweeps to spare",
     .lengths = {1, 1},
     .target = {0.5f, 1.5f},
     .tolerance = 1e-4f,
     .iterations = 200},
};

// Each row's limb solved once from its start, its links checked, then what the row shows.
void solveIkRows(std::span<const IkReach> rows,
                 const std::function<void(const IkReach&, const IkLimb&)>& check) {
    // The callback sees the limb while its world is still alive; both are gone before the next
    // row.
    for (const IkReach& c : rows) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        IkLimb limb(world, c.lengths, c.shoulderAt, c.shoulderDegrees, c.shoulderScale);
        limb.bendTo(c.startDegrees);
        limb.chain.tolerance = c.tolerance;
        limb.chain.iterations = c.iterations;
        limb.aimAt(c.target);
        // Taken after the bend and just before the solve, so that the link lengths are compared
        // across the solve alone.
        const std::vector<Vec2> before = limb.points();
        // A direct call, with no engine step, so only the solver itself can have moved the bones.
        limb.chain.solve();
        expectLinksKept(before, limb.points());
        check(c, limb);
    }
}

TEST(CCDSolver2DTest, AReachableTargetIsReachedWithinTheTolerance) {
    solveIkRows(ikReachable, [](const IkReach& c, const IkLimb& limb) {
        // The extra thousandth leaves room for rounding between the solver's distance and the one
        // measured here: 0.01 admits 0.01001.
        EXPECT_LE(limb.tipMiss(), c.tolerance * 1.001f);
        // z is compared with itself and so passes by construction; the check is that x and y have
        // stayed 0.
        for (const Transform* bone : limb.bones)
            expectNear(bone->localEulerAngles(), {0, 0, bone->localEulerAngles().z}, "turned about z only");
    });
}

// Every joint and the tip on the ray from the root toward the target, the tip as far out as the
// links reach.
void expectStraightToward(const IkLimb& limb, Vec2 target, float reach) {
    // along has length 1, so the cross product below is the distance of a point from the line in
    // world units, and its sign does not matter. The dot product then rules out a joint folded
    // back behind the root. The loop starts at 1 because the root itself would give a dot product
    // of 0.
    const std::vector<Vec2> points = limb.points();
    const Vec2 root = points.front(), along = glm::normalize(target - root);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 out = points[i] - root;
        EXPECT_NEAR(out.x * along.y - out.y * along.x, 0.0f, 1e-4f) << "point " << i << " off the line";
        EXPECT_GT(glm::dot(out, along), 0.0f) << "point " << i << " away from the target";
    }
    // Being on the ray is not enough, since a folded chain can lie on it too; only a fully
    // stretched one puts the tip at the whole reach.
    EXPECT_NEAR(glm::distance(points.back(), root), reach, 1e-4f);
}

// The targets run from barely too far to far away: (1.5, 1.4) is about 2.05 from the root against
// a reach of 2. The rows keep the default 10 sweeps, so the chain has to be straight within those.
const IkReach ikOutOfReach[] = {
    {.what = "two bones, a little too far", .lengths = {1, 1}, .target = {1.5f, 1.4f}},
    {.what = "two bones, behind and bent",
     .lengths = {1, 1},
     .target = {-4, -0.2f},
     .startDegrees = {70, 80}},
    {.what = "three bones, far above", .lengths = {1, 0.8f, 0.6f}, .target = {0.1f, 9}},
    {.what = "three bones under a turned, doubled shoulder",
     .lengths = {1, 0.8f, 0.6f},
     .target = {-2, -3},
     .shoulderAt = {5, 2, 0},
     .shoulderDegrees = 30,
     .shoulderScale = {2, 2, 1}},
};

TEST(CCDSolver2DTest, ATargetOutOfReachLeavesTheChainStretchedStraightTowardIt) {
    solveIkRows(ikOutOfReach, [](const IkReach& c, const IkLimb& limb) {
        // Link lengths are local, so the shoulder's scale turns them into world units: (1 + 0.8 +
        // 0.6) * 2 = 4.8 for the doubled shoulder. Using x alone holds only while a row scales x
        // and y alike and x is positive.
        const float reach = std::accumulate(c.lengths.begin(), c.lengths.end(), 0.0f) * c.shoulderScale.x;
        expectStraightToward(limb, c.target, reach);
    });
}

// The order of turns shows in the elbow's angle after one sweep. Tip first, the elbow turns to
// about 112.6 degrees. Root first, the shoulder would lay the whole limb along the ray to the
// target, and the elbow, already pointing at it, would stay at 0.
TEST(CCDSolver2DTest, EachSweepTurnsTheBonesFromTheTipToTheRoot) {
    TestWorld world;
    IkLimb limb(world, {1, 1});
    limb.chain.iterations = 1;
    limb.aimAt({0.5f, 1.2f});
    limb.chain.solve();
    // The elbow first aims the tip from (1, 0) at the target; then the shoulder, last, lines the
    // tip up with the target from the root.
    EXPECT_NEAR(turnOf(*limb.bones[1]), std::atan2(1.2f, -0.5f) * 57.29578f, 1e-3f);
    // The root is at the origin, so the cross product is 0 when the tip and the target lie on one
    // line through it. The sweep leaves the tip about 1.11 out and the target is 1.3 out, hence a
    // miss near 0.19.
    const Vec2 tip = flat(*limb.tip), target = flat(limb.target);
    EXPECT_NEAR(tip.x * target.y - tip.y * target.x, 0.0f, 1e-5f);
    EXPECT_GT(limb.tipMiss(), 0.1f) << "one sweep is not enough here";

    limb.chain.iterations = 10;
    // This solve goes on from the pose the single sweep left, since the bones keep their rotations
    // between solves.
    limb.chain.solve();
    EXPECT_LE(limb.tipMiss(), 0.01f);
}

TEST(CCDSolver2DTest, ATipAlreadyWithinTheToleranceLeavesTheChainAlone) {
    TestWorld world;
    IkLimb limb(world, {1, 0.8f, 0.6f});
    limb.bendTo({20, -35, 50});
    // The offset is about 0.0085 long, just inside the default tolerance of 0.01.
    limb.aimAt(flat(*limb.tip) + Vec2(0.006f, -0.006f));
    const std::vector<Quat> before = limb.turns();
    limb.chain.solve();
    // Compared exactly, with no allowance for rounding: the solver must stop before it changes any
    // rotation.
    EXPECT_EQ(limb.turns(), before);
}

// limits hold a least and a most local angle in degrees for each bone, in the order of the bones.
// expectedDegrees may be shorter than the bones or empty. reached left false asserts nothing about
// the tip, not that it misses.
struct IkLimited {
    const char* what;
    std::vector<float> lengths;
    std::vector<std::array<float, 2>> limits;
    Vec2 target;
    std::vector<float> startDegrees;
    // Where each bone ends up, when the row pins it.
    std::vector<float> expectedDegrees = {};
    bool reached = false;
};

// In the second row the target lies at about -178.1 degrees. From 10 the shorter turn would be
// +171.9, to 181.9, and clamping that would give 45; read within -180..180 the angle is nearest to
// -45, the bound expected. The stiff elbow's tip ends at (0, 2), half a unit past its target, so
// that row pins angles and does not claim a reach. The last row has to cross from 170 to beyond
// 180 without being stopped at the seam.
const IkLimited ikLimited[] = {
    {.what = "one bone stops at its bound short of the target",
     .lengths = {1},
     .limits = {{0, 45}},
     .target = {0, 1},
     .startDegrees = {0},
     .expectedDegrees = {45}},
    {.what = "one bone turns to the bound on its side, not through the forbidden half",
     .lengths = {1},
     .limits = {{-45, 45}},
     .target = {-3, -0.1f},
     .startDegrees = {10},
     .expectedDegrees = {-45}},
    {.what = "an elbow that bends one way reaches from the other side",
     .lengths = {1, 1},
     .limits = {{-180, 180}, {0, 150}},
     .target = {1, -1},
     .startDegrees = {0, 0},
     .reached = true},
    {.what = "a stiff elbow makes one long bone that points at the target",
     .lengths = {1, 1},
     .limits = {{-180, 180}, {0, 0}},
     .target = {0, 1.5f},
     .startDegrees = {0, 0},
     .expectedDegrees = {90, 0}},
    {.what = "a bone found beyond its limits is brought within them",
     .lengths = {1, 0.8f, 0.6f},
     .limits = {{-30, 30}, {-90, 90}, {-90, 90}},
     .target = {1.9f, 0.8f},
     .startDegrees = {90, 0, 0},
     .reached = true},
    {.what = "limits of a whole turn leave a bone free across the half turn",
     .lengths = {1, 1},
     .limits = {{-180, 180}, {-180, 180}},
     .target = {-1.2f, -0.3f},
     .startDegrees = {170, 0},
     .reached = true},
};

TEST(CCDSolver2DTest, EveryBoneKeepsWithinItsLimits) {
    for (const IkLimited& c : ikLimited) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        IkLimb limb(world, c.lengths);
        limb.chain.limits = c.limits;
        limb.bendTo(c.startDegrees);
        limb.aimAt(c.target);
        limb.chain.solve();
        for (std::size_t b = 0; b < limb.bones.size(); ++b) {
            const float degrees = turnOf(*limb.bones[b]);
            // Checked for every bone, whether or not the row reaches its target; the small slack
            // covers the trip through a quaternion and back to degrees.
            EXPECT_GE(degrees, c.limits[b][0] - 1e-3f) << "bone " << b;
            EXPECT_LE(degrees, c.limits[b][1] + 1e-3f) << "bone " << b;
            if (b < c.expectedDegrees.size()) {
                EXPECT_NEAR(degrees, c.expectedDegrees[b], 1e-3f) << "bone " << b;
            }
        }
        if (c.reached) {
            EXPECT_LE(limb.tipMiss(), 0.01f);
        }
    }
}

// breakIt runs on a limb that is already built, posed and aimed, so each row takes away or spoils
// one thing in a chain that could otherwise be solved.
struct IkBreak {
    const char* what;
    std::function<void(TestWorld&, IkLimb&)> breakIt;
};

// These changes are made while the world is running, past the checks a scene file gets on loading,
// so the solver has to notice them itself. Two rows only move a part to another parent: the
// references still hold, but the bones no longer form one branch.
const IkBreak ikBreaks[] = {
    {"no target", [](TestWorld&, IkLimb& limb) { limb.chain.target = nullptr; }},
    {"the target destroyed",
     [](TestWorld& world, IkLimb& limb) { world.engine().destroyImmediate(limb.target.gameObject()); }},
    {"the tip destroyed",
     [](TestWorld& world, IkLimb& limb) { world.engine().destroyImmediate(limb.tip->gameObject()); }},
    {"the last bone destroyed, and the tip with it",
     [](TestWorld& world, IkLimb& limb) {
         world.engine().destroyImmediate(limb.bones.back()->gameObject());
     }},
    {"a target at no number",
     [](TestWorld&, IkLimb& limb) {
         limb.target.setLocalPosition({std::nanf(""), 1, 0});
     }},
    {"a bone taken out of the list", [](TestWorld&, IkLimb& limb) { limb.chain.bones[1] = nullptr; }},
    {"no bones", [](TestWorld&, IkLimb& limb) { limb.chain.bones.clear(); }},
    {"the tip moved out from under the last bone",
     [](TestWorld&, IkLimb& limb) { limb.tip->setParent(&limb.shoulder.transform()); }},
    {"a bone moved out from under the one before",
     [](TestWorld&, IkLimb& limb) { limb.bones[2]->setParent(&limb.shoulder.transform()); }},
};

TEST(CCDSolver2DTest, AChainMissingAPartIsLeftAsItIs) {
    for (const IkBreak& c : ikBreaks) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        IkLimb limb(world, {1, 0.8f, 0.6f});
        limb.bendTo({20, -35, 50});
        limb.aimAt({0.5f, 1});
        // Held as Ref and taken before the break, so that a destroyed bone reads as null instead
        // of leaving a dangling pointer.
        const std::vector<Ref<Transform>> bones(limb.bones.begin(), limb.bones.end());
        c.breakIt(world, limb);
        std::vector<Quat> before;
        // Read after the break, so that whatever a new parent does to a local rotation is not
        // blamed on the solver. A destroyed bone gets a placeholder, which keeps the indices in
        // step with bones.
        for (const Ref<Transform>& bone : bones)
            before.push_back(bone ? bone->localRotation() : Quat());
        // Two frames through the engine rather than a direct solve(), so a chain that only goes
        // wrong on the second frame is caught too.
        world.step(2);
        for (std::size_t b = 0; b < bones.size(); ++b)
            if (bones[b]) { // not destroyed with a branch
                EXPECT_EQ(bones[b]->localRotation(), before[b]) << "bone " << b;
            }
        // A broken chain is skipped silently; a message in each frame would fail here.
        EXPECT_EQ(world.log().texts(), std::vector<std::string>{});
    }
}

TEST(CCDSolver2DTest, TheEngineSolvesOnlyEnabledChainsOnObjectsSwitchedOn) {
    TestWorld world;
    IkLimb limb(world, {1, 1});
    limb.aimAt({0.4f, 1.3f});
    std::vector<Quat> before = limb.turns();

    // The target is already away from the tip, so a solve in the next step would show in the
    // rotations.
    limb.chain.setEnabled(false);
    world.step();
    EXPECT_EQ(limb.turns(), before) << "disabled";
    limb.chain.setEnabled(true);
    world.step();
    EXPECT_LE(limb.tipMiss(), 0.01f) << "enabled again";

    limb.chain.gameObject().setActive(false);
    // The tip still sits on the old target. Without a new one, a solve would change nothing and
    // the check below would prove nothing.
    limb.aimAt({-1.1f, 0.6f});
    before = limb.turns();
    world.step();
    EXPECT_EQ(limb.turns(), before) << "switched off";
    limb.chain.gameObject().setActive(true);
    world.step();
    EXPECT_LE(limb.tipMiss(), 0.01f) << "switched on again";
}

// A crane's boom carries a grabber of two bones at its hook: the crane's chain moves the root of
// the grabber's.
std::string craneAndGrabberScene(bool craneFirst) {
    // The boom is 2 long and has to swing from along x to straight up, which carries the claw from
    // (2, 0) to (0, 2). The grab target at (1, 3) is about 1.41 from the second place but 3.16
    // from the first, beyond the grabber's reach of 2.
    const std::string crane =
        R"({"name": "Crane chain", "components": [{"type": "CCDSolver2D", "target": "#craneTarget",
            "bones": ["#boom"], "effector": "#hook"}]})";
    const std::string grabber =
        R"({"name": "Grabber chain", "components": [{"type": "CCDSolver2D", "target": "#grabTarget",
            "bones": ["#claw", "#knuckle"], "effector": "#finger"}]})";
    return R"({"objects": [
        {"id": "craneTarget", "name": "Crane target", "transform": {"position": [0, 2]}},
        {"id": "grabTarget", "name": "Grab target", "transform": {"position": [1, 3]}},
        {"name": "Crane", "children": [{"id": "boom", "name": "Boom", "children": [
            {"id": "hook", "name": "Hook", "transform": {"position": [2, 0]}},
            {"id": "claw", "name": "Claw", "transform": {"position": [2, 0]}, "children": [
                {"id": "knuckle", "name": "Knuckle", "transform": {"position": [1, 0]}, "children": [
                    {"id": "finger", "name": "Finger", "transform": {"position": [1, 0]}}]}]}]}]},
        )" +
           (craneFirst ? crane + ", " + grabber : grabber + ", " + crane) + "]}";
}

TEST(CCDSolver2DTest, ChainsAreSolvedInTheOrderTheSceneFileListsThem) {
    // Both orders use the same objects and differ only in which chain is listed first, so the
    // difference in the result comes from that order alone.
    for (const bool craneFirst : {true, false}) {
        SCOPED_TRACE(craneFirst ? "the crane first" : "the grabber first");
        TestWorld world;
        world.openSceneText(craneAndGrabberScene(craneFirst));
        const auto miss = [&world](const char* tip, const char* target) {
            return glm::distance(flat(world.find(tip)->transform()), flat(world.find(target)->transform()));
        };
        world.step();
        EXPECT_LE(miss("Crane/Boom/Hook", "Crane target"), 0.01f);
        const float grabberMiss = miss("Crane/Boom/Claw/Knuckle/Finger", "Grab target");
        if (craneFirst) {
            EXPECT_LE(grabberMiss, 0.01f) << "solved from where the boom had swung it";
        } else {
            // The grabber stretched toward its target from (2, 0), then the boom's quarter turn
            // swung it round, leaving the finger more than 3 units away.
            EXPECT_GT(grabberMiss, 0.5f) << "solved before the boom swung it away";
        }
        // The boom is already in place by now, so the grabber solves from its final root in either
        // order.
        world.step();
        EXPECT_LE(miss("Crane/Boom/Claw/Knuckle/Finger", "Grab target"), 0.01f) << "the next frame";
    }
}

// Moves its object to the next point of its path in every lateUpdate.
class IkTargetSwinger final : public Component {
public:
    std::vector<Vec2> path;
    std::size_t next = 0;

protected:
    // path must be filled before the first frame, since an empty one would make this a remainder
    // by zero. next only grows, and the remainder wraps it back to the first point.
    void lateUpdate() override { transform().setWorldPosition(Vec3(path[next++ % path.size()], 0.0f)); }
};

// How far the tip was from the target when the frame's immediate-mode drawing ran.
class IkTipWatcher final : public Component {
public:
    Ref<Transform> tip;
    Ref<Transform> target;
    // A distance is never negative, so -1 means that onGui has not run yet.
    float missAtGui = -1.0f;

protected:
    void onGui() override { missAtGui = glm::distance(flat(*tip), flat(*target)); }
};

// At 200 x 100 pixels and an orthographic size of 5 a world unit is 10 pixels, (0, 0) at (100, 50).
Vec2 ikPixel(Vec2 world) {
    // y is not flipped: (1.2, 0.9) becomes (112, 59).
    return world * 10.0f + Vec2(100, 50);
}

// The target swings in lateUpdate, after the chain in creation order; a skinned hand follows the
// forearm's tip.
const char* swingingArmScene = R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5}]},
    {"name": "Arm", "components": [
        {"type": "CCDSolver2D", "target": "#target", "bones": ["#upper", "#fore"], "effector": "#hand"},
        {"type": "SkinnedSpriteMesh", "sprite": "art/items/carrot.svg",
         "vertices": [[2, 0], [2, 0.2], [1.8, 0]], "triangles": [[0, 1, 2]], "bones": ["#upper", "#fore"],
         "weights": [[[1, 1]], [[1, 1]], [[1, 1]]]},
        {"type": "IkTipWatcher", "tip": "#hand", "target": "#target"}],
     "children": [{"id": "upper", "name": "Upper", "children": [
         {"id": "fore", "name": "Fore", "transform": {"position": [1, 0]}, "children": [
             {"id": "hand", "name": "Hand", "transform": {"position": [1, 0]}}]}]}]},
    {"id": "target", "name": "Target", "components": [{"type": "IkTargetSwinger"}]}
]})";

// Successive points of the path are more than a unit apart, so a solve that ran before the swing
// would trail by a frame and miss by far more than 0.01. The watcher checks the bones at onGui,
// the draw list checks that the skinned mesh was built from the same solved pose.
TEST(CCDSolver2DTest, TheSolveFollowsEveryLateUpdateAndComesBeforeTheDrawing) {
    TestWorld world([](ComponentRegistry& registry) {
        registry.add<IkTargetSwinger>("IkTargetSwinger");
        registry.add<IkTipWatcher>("IkTipWatcher")
            .field("tip", &IkTipWatcher::tip)
            .field("target", &IkTipWatcher::target);
    });
    // ikPixel holds only for this size together with the camera's orthographic size in the scene.
    world.engine().screen() = {200, 100};
    world.openSceneText(swingingArmScene);
    const std::vector<Vec2> path = {{1.2f, 0.9f}, {0.3f, 1.5f}, {-1, 1}, {1.4f, -0.6f}};
    // Set before the first step, because lateUpdate reads it at once.
    world.find("Target")->getComponent<IkTargetSwinger>()->path = path;
    const auto& watcher = *world.find("Arm")->getComponent<IkTipWatcher>();
    DrawList list;
    for (const Vec2 point : path) {
        SCOPED_TRACE(testing::Message() << "target at " << point.x << ", " << point.y);
        world.step();
        EXPECT_GE(watcher.missAtGui, 0.0f);
        EXPECT_LE(watcher.missAtGui, 0.01f);
        buildDrawList(world.engine(), list);
        // ASSERT, because the next line reads the first command.
        ASSERT_EQ(list.commands.size(), 1u);
        // The mesh's first vertex is at (2, 0), where the hand rests when the arm is straight. A
        // miss of 0.01 world units is 0.1 pixels at 10 pixels a unit, hence the wider allowance.
        expectNear(list.vertices[list.commands[0].firstVertex].position, ikPixel(point), "the hand drawn",
                   0.1f + tolerance);
    }
}

TEST(CCDSolver2DTest, AChainFromASceneFileKeepsItsFieldsAndReaches) {
    TestWorld world;
    // The values differ from the defaults, so a field that was not read would show. The type is
    // added to a copy only, which leaves fields with nothing but what a dump should write.
    const Json fields =
        Json::parse(R"({"target": "#target", "bones": ["#upper", "#fore"], "effector": "#hand",
        "iterations": 25, "tolerance": 0.05, "limits": [[-90, 90], [0, 150]]})");
    Json component = fields;
    component["type"] = "CCDSolver2D";
    const Json scene = {
        {"objects",
         {{{"id", "target"}, {"name", "Target"}, {"transform", {{"position", {1, -1}}}}},
          {{"name", "Arm"},
           {"components",
            {component, {{"type", "CCDSolver2D"}, {"bones", {"#fore"}}, {"effector", "#hand"}}}},
           {"children", Json::parse(R"([{"id": "upper", "name": "Upper", "children": [
               {"id": "fore", "name": "Fore", "transform": {"position": [1, 0]}, "children": [
                   {"id": "hand", "name": "Hand", "transform": {"position": [1, 0]}}]}]}])")}}}}};
    world.openSceneText(scene.dump());
    GameObject& arm = *world.find("Arm");
    auto& chain = *arm.getComponent<CCDSolver2D>();
    EXPECT_EQ(chain.target.get(), &world.find("Target")->transform());
    ASSERT_EQ(chain.bones.size(), 2u);
    EXPECT_EQ(chain.bones[1].get(), &world.find("Arm/Upper/Fore")->transform());
    EXPECT_EQ(chain.effector.get(), &world.find("Arm/Upper/Fore/Hand")->transform());
    EXPECT_EQ(chain.iterations, 25);
    EXPECT_FLOAT_EQ(chain.tolerance, 0.05f);
    EXPECT_EQ(chain.limits, (std::vector<std::array<float, 2>>{{-90, 90}, {0, 150}}));
    // What a dump writes is what the file said.
    const WriteContext writing{world.engine().project(), world.registry()};
    // Walks the registered fields, so one newly registered has to be given in the JSON above as
    // well.
    for (const FieldInfo* field : world.registry().find("CCDSolver2D")->allFields())
        EXPECT_EQ(field->write(chain, writing), fields[field->name]) << field->name;

    // The second chain on the same object gives neither target nor numbers: it must still load,
    // and it shows the defaults.
    const auto plain = arm.getComponents<CCDSolver2D>().at(1);
    EXPECT_EQ(plain->target.get(), nullptr);
    EXPECT_EQ(plain->iterations, 10);
    EXPECT_FLOAT_EQ(plain->tolerance, 0.01f);
    EXPECT_TRUE(plain->limits.empty());

    // The second chain lists the same forearm but has no target, so it leaves the first chain's
    // result alone.
    world.step();
    EXPECT_LE(glm::distance(flat(*chain.effector), Vec2(1, -1)), 0.05f);
    // A limb of two unit bones reaches (1, -1) with the elbow at 90 or at -90; the limit of 0..150
    // admits only the first.
    EXPECT_GE(turnOf(*chain.bones[1]), 0.0f) << "the elbow bends its own way only";
}

// fields is pasted into the component's JSON after a comma and before the closing brace, so a row
// writes bare members with no comma at either end. problem is only a part of the message.
struct BadChain {
    const char* what;
    const char* fields; // of the chain, beside its target
    const char* field;  // named in the message
    const char* problem;
};

// Together the rows mark out what a loaded chain may be: at least one bone, each under the one
// before, a tip under the last, limits either absent or one ordered pair per bone within
// -180..180, 1 to 1000 whole sweeps, and a tolerance of 0 or more. A missing target is not among
// them, since such a chain loads and waits.
const BadChain badChains[] = {
    {"fewer limits than bones", R"("bones": ["#upper", "#fore"], "effector": "#hand", "limits": [[0, 90]])",
     "limits", "has 1 entries for 2 bones"},
    {"a least angle above the most",
     R"("bones": ["#upper", "#fore"], "effector": "#hand", "limits": [[0, 90], [30, -30]])", "limits[1]",
     "the least angle, 30, is above the most, -30"},
    {"a limit past the half turn",
     R"("bones": ["#upper", "#fore"], "effector": "#hand", "limits": [[-200, 0], [0, 0]])", "limits[0]",
     "lies in -180..180 degrees, found [-200, 0]"},
    {"a limit of three angles",
     R"("bones": ["#upper", "#fore"], "effector": "#hand", "limits": [[0, 1, 2], [0, 0]])", "limits[0]",
     "expected an array of 2, found 3 entries"},
    {"a limit out of any range", R"("bones": ["#upper"], "effector": "#fore", "limits": [[-1e30, 0]])",
     "limits[0]", "out of range"},
    {"a tip beside the last bone", R"("bones": ["#upper", "#fore"], "effector": "#other")", "effector",
     "\"Other\" is not under the last bone, \"Fore\""},
    {"the last bone as its own tip", R"("bones": ["#upper", "#fore"], "effector": "#fore")", "effector",
     "\"Fore\" is not under the last bone"},
    {"no tip", R"("bones": ["#upper", "#fore"])", "effector", "names no tip"},
    {"bones out of order", R"("bones": ["#fore", "#upper"], "effector": "#hand")", "bones[1]",
     "\"Upper\" is not under the bone before it, \"Fore\""},
    {"a bone twice", R"("bones": ["#upper", "#upper"], "effector": "#hand")", "bones[1]",
     "is not under the bone"},
    {"no bones", R"("bones": [], "effector": "#hand")", "bones", "needs at least one bone"},
    {"a bone that is not there", R"("bones": ["#upper", "#nobody"], "effector": "#hand")", "bones[1]",
     "nobody"},
    {"no sweeps", R"("bones": ["#upper"], "effector": "#fore", "iterations": 0)", "iterations",
     "lies in 1..1000, found 0"},
    {"sweeps without end", R"("bones": ["#upper"], "effector": "#fore", "iterations": 5000)", "iterations",
     "lies in 1..1000, found 5000"},
    {"a part of a sweep", R"("bones": ["#upper"], "effector": "#fore", "iterations": 2.5)", "iterations",
     "a whole number"},
    {"a tolerance below 0", R"("bones": ["#upper"], "effector": "#fore", "tolerance": -0.1)", "tolerance",
     "must be 0 or more, found -0.1"},
    {"a tolerance out of any range", R"("bones": ["#upper"], "effector": "#fore", "tolerance": 1e30)",
     "tolerance", "out of range"},
};

TEST(CCDSolver2DTest, ABadChainFailsTheLoadNamingTheField) {
    for (const BadChain& c : badChains) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        const std::string scene = std::string(R"({"objects": [
            {"id": "target", "name": "Target"},
            {"name": "Shoulder", "children": [
                {"id": "upper", "name": "Upper", "children": [
                    {"id": "fore", "name": "Fore", "transform": {"position": [1, 0]}, "children": [
                        {"id": "hand", "name": "Hand", "transform": {"position": [1, 0]}}]}]},
                {"id": "other", "name": "Other"}]},
            {"name": "Arm", "components": [{"type": "CCDSolver2D", "target": "#target", )") +
                                  c.fields + "}]}]}";
        try {
            world.openSceneText(scene, "arm.json");
            // Records the failure without leaving the test, so the check below and the remaining
            // rows still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr("arm.json: object \"Arm\""));
            // The closing quote and colon matter: without them a row expecting "limits" would also
            // accept a message about "limits[0]".
            EXPECT_THAT(error.what(), HasSubstr("CCDSolver2D, field \"" + std::string(c.field) + "\": "));
            EXPECT_THAT(error.what(), HasSubstr(c.problem));
        }
        // The target and the shoulder are valid by themselves, yet they must not stay either: a
        // load succeeds whole or adds nothing.
        EXPECT_TRUE(world.scene().roots().empty()) << "nothing half-built stays behind";
    }
}

} // namespace
