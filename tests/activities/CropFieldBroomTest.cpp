// The broom: held, it wobbles and its head fades every listed dirt patch it is over by 0.01 of
// alpha a frame, until the patch is gone from its list; let go, it snaps upright.

#include "DragStage.h"

#include "activities/BroomScript.h"
#include "platform/animation/Tweens.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace drag_stage;
using farm::BroomScript;

const Vec2 broomAt{0.0f, 0.0f};
// The broom's collider is 3.2 high and centred 1.6 up, so it covers y 0 to 3.2. This point lies
// inside it but above the head's box, which ends at 0.8.
const Vec2 handle{0.0f, 1.5f};

// The tint is deliberately not white, so a test can tell that sweeping changes the colour as well
// as the alpha.
Json patch(const std::string& name, Vec2 at, float alpha) {
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components",
             {{{"type", "SpriteRenderer"},
               {"sprite", "art/crop-field/dirt-patch.svg"},
               {"color", {0.5, 0.4, 0.3, alpha}}}}}};
}

// The head sits at the broom's foot; patches A and B under it, C away from it.
Json broomScene(float alphaA, float alphaB) {
    // The head's box reaches 0.8 to either side and from y 0 to 0.8, so A at (0, 0) and B at (0.5,
    // 0) touch its lower edge, while C at (4, -3) is well clear. The list order A, B, C matters to
    // the tests that look at what remains.
    return Json::array(
        {{{"id", "broom"},
          {"name", "Broom"},
          {"transform", {{"position", {broomAt.x, broomAt.y}}}},
          {"components",
           {{{"type", "SpriteRenderer"},
             {"sprite", {{"art", "art/crop-field/broom.svg"}, {"pivot", {0.5, 0}}}}},
            {{"type", "BoxCollider2D"}, {"size", {1.7, 3.2}}, {"offset", {0, 1.6}}},
            {{"type", "Interactable"}},
            {{"type", "BroomScript"},
             {"arrayOfDirtToClean", {"#a:SpriteRenderer", "#b:SpriteRenderer", "#c:SpriteRenderer"}},
             {"areaToCleanFrom", "#head:BoxCollider2D"}}}},
          {"children",
           {{{"id", "head"},
             {"name", "Head"},
             {"components",
              {{{"type", "BoxCollider2D"},
                {"size", {1.6, 0.8}},
                {"offset", {0, 0.4}},
                {"isTrigger", true}}}}}}}},
         [&] {
             // The id is what the broom's list refers to; the name is what the tests look sprites
             // up by. Both are needed.
             Json p = patch("A", broomAt, alphaA);
             p["id"] = "a";
             return p;
         }(),
         [&] {
             Json p = patch("B", broomAt + Vec2(0.5f, 0.0f), alphaB);
             p["id"] = "b";
             return p;
         }(),
         [&] {
             Json p = patch("C", Vec2(4.0f, -3.0f), 1.0f);
             p["id"] = "c";
             return p;
         }()});
}

class Broom : public ::testing::Test {
protected:
    explicit Broom(float alphaA = 1.0f, float alphaB = 1.0f) : stage({}, broomScene(alphaA, alphaB)) {}

    BroomScript& broom() { return stage.get<BroomScript>("Broom"); }
    float alpha(const std::string& name) { return stage.sprite(name).color.a; }
    std::size_t listed() { return broom().arrayOfDirtToClean.size(); }
    // Frames of sweeping in which the broom was held the whole frame.
    void sweep(int frames) {
        // The press itself takes a frame, hence one step fewer below. The alpha read right after
        // it tells the caller whether that frame already swept.
        stage.press(handle);
        ASSERT_TRUE(broom().isMove);
        const float before = alpha("A");
        stage.world.step(frames - 1);
        sweptFrom = before;
    }
    void letGo() {
        stage.lift();
        stage.waitForDrop();
    }

    DragStage stage;
    float sweptFrom = 1.0f;
};

TEST_F(Broom, NotHeldItCleansNothing) {
    stage.world.step(30);
    EXPECT_EQ(alpha("A"), 1.0f);
    EXPECT_EQ(listed(), 3u);
}

TEST_F(Broom, FiftyFramesOverAPatchLeaveItHalfSeeThroughAndWhiteAndTheNextHoldGoesOn) {
    sweep(50);
    // The press frame may or may not sweep, by the order of the frame's steps; count from it.
    const int pressFrame = sweptFrom < 1.0f ? 1 : 0;
    // With 49 steps after the press, A ends at 0.51, or at 0.50 if the press frame swept too. The
    // tolerance covers rounding from repeated float subtraction.
    EXPECT_NEAR(alpha("A"), 1.0f - 0.01f * float(49 + pressFrame), 1e-4f);
    const Color tint = stage.sprite("A").color;
    EXPECT_EQ((Vec3(tint.r, tint.g, tint.b)), Vec3(1.0f));
    EXPECT_EQ(alpha("C"), 1.0f) << "C is not under the head";
    letGo();
    // Read after the drop has finished, so the exact comparison below covers just the ten idle
    // frames.
    const float kept = alpha("A");
    EXPECT_FALSE(broom().isMove);
    stage.world.step(10);
    EXPECT_EQ(alpha("A"), kept) << "let go, it cleans nothing";

    stage.press(handle);
    stage.world.step(20);
    // Twenty more steps take off about 0.20; the bound of 0.19 leaves room for rounding. A is
    // still well above zero, so the list keeps all three.
    EXPECT_LT(alpha("A"), kept - 0.19f);
    EXPECT_EQ(listed(), 3u);
}

TEST_F(Broom, APatchIsGoneAfterAHundredFramesAndLeavesTheListButNotTheScene) {
    stage.press(handle);
    int frames = alpha("A") < 1.0f ? 1 : 0;
    // The cap of 200 ends the loop if the list doesn't shrink, so the test fails on the count
    // instead of hanging.
    while (listed() == 3u && frames < 200) {
        stage.world.step();
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_LE(alpha("A"), 0.0f);
    ASSERT_EQ(listed(), 1u) << "A and B went together";
    EXPECT_EQ(broom().arrayOfDirtToClean[0].get(), &stage.sprite("C"));
    EXPECT_TRUE(stage.object("A").activeInHierarchy());
    const float left = alpha("A");
    stage.world.step(5);
    EXPECT_EQ(alpha("A"), left) << "off the list, it fades no more";
}

class AlmostClean : public Broom {
protected:
    // One step of 0.01 brings both to zero or below: A from 0.01, B from 0.005.
    AlmostClean() : Broom(0.01f, 0.005f) {}
};

TEST_F(AlmostClean, TwoPatchesInARowGoneInOneFrameBothLeaveInThatFrame) {
    stage.world.input().touchDown(0, stage.pixels(handle));
    // Two frames are allowed because the first may go to picking the broom up. The loop stops as
    // soon as the list changes, so if A left alone the count would be 2 and the assertion below
    // would fail. A and B are neighbours in the list, where removing one during a forward walk
    // could skip the other.
    for (int frame = 0; frame < 2 && listed() == 3u; ++frame)
        stage.world.step();
    ASSERT_EQ(listed(), 1u);
    EXPECT_EQ(broom().arrayOfDirtToClean[0].get(), &stage.sprite("C"));
    EXPECT_LE(alpha("A"), 0.0f);
    EXPECT_LE(alpha("B"), 0.0f);
}

TEST_F(Broom, HeldItWobblesAndLetGoMidWobbleItSnapsUprightWithNoTweenLeft) {
    stage.press(handle);
    stage.world.step(10);
    Transform& body = stage.transform("Broom");
    const float z = glm::degrees(glm::eulerAngles(body.worldRotation()).z);
    EXPECT_GT(z, 0.5f);
    EXPECT_LT(z, 10.0f);
    EXPECT_TRUE(stage.world.engine().tweens().isTweening(body));
    stage.world.step(22);
    EXPECT_LT(glm::degrees(glm::eulerAngles(body.worldRotation()).z), 5.0f) << "each repeat starts over";

    stage.lift();
    stage.world.step(3);
    EXPECT_FALSE(broom().isMove);
    EXPECT_FALSE(stage.world.engine().tweens().isTweening(body));
    // Compared exactly, so a rotation merely close to upright fails. The tween has to be gone as
    // well, or it would turn the broom again on a later frame.
    EXPECT_EQ(body.worldRotation(), identityRotation());
}

} // namespace
