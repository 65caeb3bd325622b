// The tween facility: every kind of motion, game time, delays, eases, loops, callbacks, the
// frame a tween starts and ends in, and control by target.

#include "Near.h"
#include "TestWorld.h"

#include "platform/animation/Ease.h"
#include "platform/animation/Tween.h"
#include "platform/animation/Tweens.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;

// A frame length that adds up without rounding, for checks at exact moments.
constexpr float eighth = 0.125f;

// The signed difference between two angles in degrees, in (-180, 180].
float angleBetween(float a, float b) {
    // std::fmod keeps the sign of a - b, so the result lies strictly between -360 and 360 and one
    // correction by a full turn is enough. For a = 10 and b = 350 it is -340, which becomes 20.
    float difference = std::fmod(a - b, 360.0f);
    if (difference > 180.0f)
        difference -= 360.0f;
    // The comparison includes -180 so that half a turn has only one form, 180, whichever way round
    // the angles are given.
    if (difference <= -180.0f)
        difference += 360.0f;
    return difference;
}

// Makes one tween in its first update, through the function it is given.
class TweenMaker final : public Component {
public:
    explicit TweenMaker(std::function<void(TweenMaker&)> make) : make_(std::move(make)) {}

protected:
    void update() override {
        // std::exchange empties make_ before the call, so later updates find nothing to run and
        // the function is called once, however many frames the component lives.
        if (make_)
            std::exchange(make_, nullptr)(*this);
    }

private:
    std::function<void(TweenMaker&)> make_;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own world, with no
// tweens or log lines left from another. Tests step either with the world's default frame, where
// frame counts matter, or with eighths of a second, where values at exact moments matter.
class TweenTest : public ::testing::Test {
protected:
    // The position is local, so with a parent it is relative to that parent. The world keeps the
    // object; the caller only gets a reference, which must not be used once the object is
    // destroyed.
    Transform& make(const std::string& name, Vec3 position = Vec3(0.0f), Transform* parent = nullptr) {
        Transform& made = world.create(name, parent).transform();
        made.setLocalPosition(position);
        return made;
    }
    Tweens& tweens() { return world.engine().tweens(); }
    // Eight of these frames make exactly one second of game time at time scale 1, since 0.125 is a
    // binary fraction and its sums here carry no rounding error.
    void eighths(int frames) { world.step(frames, eighth); }

    TestWorld world;
};

struct KindCase {
    const char* what;
    std::function<void(Transform& target)> prepare;
    // Returns the tween by reference so that the test can still set its ease before the first
    // step.
    std::function<Tween&(Tweens&, Transform& target)> make;
    // Chooses the space in which the result is checked, world or local. The two differ here
    // because the parent is moved and scaled.
    std::function<Vec3(const Transform& target)> read;
    Vec3 halfway;
    Vec3 end;
};

Vec3 worldPosition(const Transform& t) {
    return t.worldPosition();
}
Vec3 localPosition(const Transform& t) {
    return t.localPosition();
}
Vec3 localScale(const Transform& t) {
    return t.localScale();
}
Vec3 worldAngles(const Transform& t) {
    return t.worldEulerAngles();
}
Vec3 localAngles(const Transform& t) {
    return t.localEulerAngles();
}
// Fills the prepare slot of rows that need no preparation. An empty std::function there would
// throw when the loop calls it.
void leaveAsIs(Transform&) {}

TEST_F(TweenTest, EveryKindMovesItsValueFromWhereItStandsToItsEnd) {
    // Under a parent at (10, 0, 0) scaled by 2, the target stands at local (1, 1), world (12, 2).
    const KindCase cases[] = {
        {"move",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& {
             // A world move from (12, 2) to (16, 6), so linear halfway is (14, 4). Mistaking the
             // end for a local position would put the target at world (42, 12).
             return t.move(x, {16, 6, 0}, 1);
         },
         worldPosition,
         {14, 4, 0},
         {16, 6, 0}},
        {"moveX",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& { return t.moveX(x, 16, 1); },
         worldPosition,
         {14, 2, 0},
         {16, 2, 0}},
        {"moveY",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& { return t.moveY(x, 6, 1); },
         worldPosition,
         {12, 4, 0},
         {12, 6, 0}},
        {"localMove",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& {
             // The same target seen in local space: from (1, 1) to (3, -1), with (2, 0) halfway.
             // The parent's offset and scale must have no influence.
             return t.localMove(x, {3, -1, 0}, 1);
         },
         localPosition,
         {2, 0, 0},
         {3, -1, 0}},
        {"localMoveX",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& { return t.localMoveX(x, 3, 1); },
         localPosition,
         {2, 1, 0},
         {3, 1, 0}},
        {"localMoveY",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& { return t.localMoveY(x, -1, 1); },
         localPosition,
         {1, 0, 0},
         {1, -1, 0}},
        {"scale uniform",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& { return t.scale(x, 3.0f, 1); },
         localScale,
         {2, 2, 2},
         {3, 3, 3}},
        {"scale per axis",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& { return t.scale(x, Vec3(2, 3, 1), 1); },
         localScale,
         {1.5f, 2, 1},
         {2, 3, 1}},
        {"scaleY",
         [](Transform& x) {
             // X starts at 2 rather than 1, so a tween that wrote a uniform scale or reset the
             // other axes would be noticed.
             x.setLocalScale({2, 1, 1});
         },
         [](Tweens& t, Transform& x) -> Tween& { return t.scaleY(x, 3, 1); },
         localScale,
         {2, 2, 1},
         {2, 3, 1}},
        {"rotate in the world",
         [](Transform& x) {
             // With the parent turned by 30 and no turn of its own, the target starts at a world
             // angle of 30. Halfway to 90 is therefore 60.
             x.parent()->setLocalEulerAngles({0, 0, 30});
         },
         [](Tweens& t, Transform& x) -> Tween& {
             return t.rotate(x, {0, 0, 90}, 1);
         },
         worldAngles,
         {0, 0, 60},
         {0, 0, 90}},
        {"localRotate",
         [](Transform& x) {
             // The parent's 30 degrees must not count here: the local angle starts at 0, so
             // halfway to 90 is 45, not 60.
             x.parent()->setLocalEulerAngles({0, 0, 30});
         },
         [](Tweens& t, Transform& x) -> Tween& {
             return t.localRotate(x, {0, 0, 90}, 1);
         },
         localAngles,
         {0, 0, 45},
         {0, 0, 90}},
        {"localJump",
         leaveAsIs,
         [](Tweens& t, Transform& x) -> Tween& {
             // One jump of height 2 within one second. X goes from 1 to 3 while Y starts and ends
             // at 1, so halfway the arc is at its top and the target stands at (2, 3).
             return t.localJump(x, {3, 1, 0}, 2, 1, 1);
         },
         localPosition,
         {2, 3, 0},
         {3, 1, 0}},
    };
    for (const KindCase& c : cases) {
        Transform& parent = make(std::string(c.what) + " parent", {10, 0, 0});
        parent.setLocalScale({2, 2, 1});
        Transform& target = make(c.what, {1, 1, 0}, &parent);
        c.prepare(target);
        // Linear makes half the time equal half the way; with the default ease the halfway values
        // of the table would not hold.
        c.make(tweens(), target).setEase(Ease::Linear);
        eighths(4);
        expectNear(c.read(target), c.halfway, std::string(c.what) + " halfway");
        eighths(4);
        expectNear(c.read(target), c.end, std::string(c.what) + " at the end");
        // The tween must already be gone in the frame that writes its end value, not one frame
        // later.
        EXPECT_FALSE(tweens().isTweening(target)) << c.what;
        world.engine().destroy(parent.gameObject());
        world.step();
    }
}

// The end is a world position, so it cannot be turned into a local one once at the start. The
// parent rises by 80 in total, and the child must end with a local Y of -80 to stand at world (4,
// 0, 0).
TEST_F(TweenTest, WorldMoveReachesItsWorldEndWhileTheParentMoves) {
    Transform& parent = make("Parent");
    Transform& child = make("Child", {1, 0, 0}, &parent);
    tweens().move(child, {4, 0, 0}, 1).setEase(Ease::Linear);
    for (int frame = 0; frame < 8; ++frame) {
        // The parent moves before the step, so the tween's last update has to take the eighth
        // shift into account as well.
        parent.setLocalPosition(parent.localPosition() + Vec3(0, 10, 0));
        eighths(1);
    }
    expectNear(child.worldPosition(), {4, 0, 0}, "child");
}

// Two tweens run on one position at once. Each may write only its own axis: writing back a whole
// vector remembered from the start would undo the other's progress, and Z must keep its 5.
TEST_F(TweenTest, SingleAxisTweensLeaveTheOtherAxesToEachOther) {
    Transform& target = make("Target", {0, 0, 5});
    tweens().localMoveX(target, 2, 1).setEase(Ease::Linear);
    tweens().localMoveY(target, -4, 0.5f).setEase(Ease::Linear);
    eighths(4);
    // After 0.5 s the X tween is at half of 2, while the shorter Y tween has just ended at -4. Y
    // must then stay there while X goes on.
    expectNear(target.localPosition(), {1, -4, 5}, "halfway");
    eighths(4);
    expectNear(target.localPosition(), {2, -4, 5}, "at the end");

    // The same holds across properties: moving a transform must not disturb its scale, and scaling
    // Y must leave X and Z at 1.
    Transform& grown = make("Grown");
    tweens().scaleY(grown, 3, 0.5f).setEase(Ease::Linear);
    tweens().localMoveX(grown, 1, 0.5f);
    eighths(4);
    expectNear(grown.localScale(), {1, 3, 1}, "scale");
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    struct Turn {
        float from, to;
    };
    // The turns are +20 and -20 across zero, +179, and -100. The third stops one degree short of
    // half a turn, because at exactly 180 both ways are equally short and the expected direction
    // would be ambiguous.
    for (const Turn turn : {Turn{350, 10}, Turn{10, 350}, Turn{90, 270 - 1}, Turn{200, 100}}) {
        Transform& target = make("Turning");
        target.setLocalEulerAngles({0, 0, turn.from});
        tweens().localRotate(target, {0, 0, turn.to}, 1).setEase(Ease::Linear);
        const float way = angleBetween(turn.to, turn.from);
        for (int frame = 1; frame <= 8; ++frame) {
            eighths(1);
            // This may leave the range of 0 to 360: from 350 to 10 the way is 20, so frame 4
            // expects 350 + 20 * 4 / 8 = 360.
            const float expected = turn.from + way * float(frame) / 8.0f;
            // The angles are compared by their difference modulo a full turn, so 360 and 0 count
            // as equal and it does not matter in which form the transform reports its angle.
            EXPECT_NEAR(angleBetween(target.localEulerAngles().z, expected), 0.0f, 1e-2f)
                << turn.from << " to " << turn.to << " at frame " << frame;
        }
        world.engine().destroy(target.gameObject());
        world.step();
    }

    // Halfway from 350 to 10 it stands at 0, not at 180.
    Transform& target = make("Target");
    target.setLocalEulerAngles({0, 0, 350});
    tweens().rotate(target, {0, 0, 10}, 1).setEase(Ease::Linear);
    eighths(4);
    EXPECT_NEAR(angleBetween(target.worldEulerAngles().z, 0.0f), 0.0f, 1e-2f);
}

// The end, the height of the arc, the number of jumps and the duration are given in that order.
// Two jumps in one second take half a second each, while X runs evenly from 0 to 4 across both.
TEST_F(TweenTest, JumpsArcOncePerJumpOnTopOfTheMove) {
    Transform& target = make("Frog", {0, 1, 0});
    tweens().localJump(target, {4, 1, 0}, 2.0f, 2, 1).setEase(Ease::Linear);
    eighths(1);
    // A quarter into the first jump a parabola of height 2 stands at 4 * 2 * 0.25 * 0.75 = 1.5, on
    // top of the base height of 1. X has covered an eighth of 4.
    expectNear(target.localPosition(), {0.5f, 1 + 1.5f, 0}, "rising in the first jump");
    eighths(1);
    expectNear(target.localPosition(), {1, 3, 0}, "top of the first jump");
    eighths(2);
    expectNear(target.localPosition(), {2, 1, 0}, "landed between the jumps");
    eighths(2);
    expectNear(target.localPosition(), {3, 3, 0}, "top of the second jump");
    eighths(2);
    // An exact comparison: the last frame must write the given end, without a rounding remainder
    // of the arc.
    EXPECT_EQ(target.localPosition(), Vec3(4, 1, 0));
}

TEST_F(TweenTest, ColourFadesEveryChannelOfTheSprite) {
    auto& renderer = world.create("Sprite").addComponent<SpriteRenderer>();
    renderer.color = Color::white();
    // The channels run independently: from white, red falls from 1 to 0, green from 1 to 0.5, blue
    // stays at 1 and alpha falls from 1 to 0. Halfway that gives 0.5, 0.75, 1 and 0.5.
    tweens().color(renderer, Color{0, 0.5f, 1, 0}, 1).setEase(Ease::Linear);
    eighths(4);
    EXPECT_NEAR(renderer.color.r, 0.5f, tolerance);
    EXPECT_NEAR(renderer.color.g, 0.75f, tolerance);
    EXPECT_NEAR(renderer.color.b, 1.0f, tolerance);
    EXPECT_NEAR(renderer.color.a, 0.5f, tolerance);
    eighths(4);
    EXPECT_EQ(renderer.color, (Color{0, 0.5f, 1, 0}));
}

TEST_F(TweenTest, WidgetsFadeTheirImageAndSlideTheirRectangleNotTheirTransform) {
    GameObject& widget = world.create("Widget");
    auto& image = widget.addComponent<UiImage>();
    auto& rect = widget.addComponent<UiRect>();
    image.color = Color{0, 0, 0, 0};
    rect.position = {-800, 30};
    tweens().color(image, Color{0, 0, 0, 0.5f}, 1).setEase(Ease::Linear);
    // Given a UiRect, the tween drives the rectangle's own position. From -800 to 0 it stands at
    // -400 after half a second.
    tweens().localMoveX(rect, 0, 1).setEase(Ease::Linear);
    eighths(4);
    EXPECT_NEAR(image.color.a, 0.25f, tolerance);
    EXPECT_NEAR(rect.position.x, -400, tolerance);
    EXPECT_EQ(rect.position.y, 30); // free for another motion
    eighths(4);
    EXPECT_EQ(image.color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(rect.position, Vec2(0, 30));

    // This starts from where the previous motion left the rectangle, (0, 30), so halfway to (-100,
    // -2) is (-50, 14).
    tweens().localMove(rect, {-100, -2}, 0.5f).setEase(Ease::Linear);
    eighths(2);
    EXPECT_NEAR(rect.position.x, -50, tolerance);
    EXPECT_NEAR(rect.position.y, 14, tolerance);
    eighths(2);
    EXPECT_EQ(rect.position, Vec2(-100, -2));
    expectNear(widget.transform().localPosition(), Vec3(0.0f), "the transform stays");
}

TEST_F(TweenTest, DurationIsGameTimeAndStandsStillAtTimeScaleZero) {
    Transform& target = make("Target");
    bool done = false;
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).onComplete(target, [&] { done = true; });
    eighths(2);
    EXPECT_NEAR(target.localPosition().x, 0.5f, tolerance);

    world.engine().time().setTimeScale(0.0f);
    // These frames last 2.5 s unscaled, five times the tween's length. Any use of unscaled time
    // would finish the tween here.
    eighths(20);
    EXPECT_NEAR(target.localPosition().x, 0.5f, tolerance);
    EXPECT_FALSE(done);
    EXPECT_TRUE(tweens().isTweening(target));

    // At double speed one frame covers the quarter second left.
    world.engine().time().setTimeScale(2.0f);
    eighths(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(target.localPosition().x, 1.0f);
}

TEST_F(TweenTest, TweenCompletesExactlyItsDurationAfterItWasMade) {
    // The frame count of a fixed 1/60 clock, whatever rounding the sum of its frames has.
    struct Case {
        // Values such as 0.3 and 0.7 have no exact binary form, and neither has 1/60. A plain
        // comparison of summed frames with the duration could thus finish one frame early or late.
        float seconds;
        int frames;
    };
    for (const Case c : {Case{0.25f, 15}, Case{0.5f, 30}, Case{0.75f, 45}, Case{1.0f, 60}, Case{1.5f, 90},
                         Case{0.3f, 18}, Case{0.7f, 42}, Case{2.0f, 120}}) {
        Transform& target = make("Target");
        int completedAfter = 0, delayedStartAfter = 0, frames = 0;
        tweens().localMoveX(target, 1, c.seconds).onComplete(target, [&] { completedAfter = frames; });
        // A tween of no length behind a delay, so its onStart marks the frame in which the delay
        // ends. It uses Y to stay clear of the X motion timed beside it.
        tweens().localMoveY(target, 1, 0.0f).setDelay(c.seconds).onStart(target, [&] {
            delayedStartAfter = frames;
        });
        // Zero stands for "not called yet". The limit of five extra frames lets a callback that
        // never comes fail the checks below instead of looping forever.
        while ((completedAfter == 0 || delayedStartAfter == 0) && frames < c.frames + 5) {
            // Counted before the step, so a callback running inside the step sees the number of
            // its own frame, starting at 1.
            ++frames;
            world.step();
        }
        EXPECT_EQ(completedAfter, c.frames) << c.seconds << " s";
        EXPECT_EQ(delayedStartAfter, c.frames) << "delay of " << c.seconds << " s";
        world.engine().destroy(target.gameObject());
        world.step();
    }
}

TEST_F(TweenTest, TweenMadeDuringAFrameAdvancesFromTheNextOne) {
    Transform& target = make("Target");
    double madeAt = -1, startedAt = -1, completedAt = -1;
    std::uint64_t madeInFrame = 0, completedInFrame = 0;
    float xAfterMakingFrame = -1;
    const Time& time = world.engine().time();
    // The tween is made inside a component's update, in the middle of frame 1, instead of between
    // two steps as in the other tests.
    world.create("Maker").addComponent<TweenMaker>([&](TweenMaker& maker) {
        madeAt = time.gameSeconds();
        madeInFrame = time.frameCount();
        tweens()
            .localMoveX(target, 1, 0.25f)
            .onStart(maker, [&] { startedAt = time.gameSeconds(); })
            .onComplete(maker, [&] {
                completedAt = time.gameSeconds();
                completedInFrame = time.frameCount();
            });
    });
    world.step();
    xAfterMakingFrame = target.localPosition().x;
    world.step(20);

    EXPECT_EQ(xAfterMakingFrame, 0.0f);
    EXPECT_EQ(madeInFrame, 1u);
    // Without a delay, onStart runs in the tween's first advance, one frame after the making, and
    // not at the moment it is set.
    EXPECT_NEAR(startedAt - madeAt, TestWorld::frame, 1e-6);
    // 0.25 s are 15 frames of 1/60 s. They count from the frame after the making, so a tween made
    // in frame 1 completes in frame 16.
    EXPECT_EQ(completedInFrame, madeInFrame + 15);
    EXPECT_NEAR(completedAt - madeAt, 0.25, 1e-6);
}

TEST_F(TweenTest, TweensEndingInTheSameFrameCompleteInCreationOrder) {
    Transform& target = make("Target");
    std::vector<std::string> order;
    std::vector<std::uint64_t> frames;
    // Builds a callback that records its name and the frame it ran in. The name is captured by
    // value because note has returned long before the callback runs.
    auto note = [&](const char* name) {
        return [&, name] {
            order.push_back(name);
            frames.push_back(world.engine().time().frameCount());
        };
    };
    tweens().localMoveX(target, 3, 0.5f).onComplete(target, note("long"));
    world.step(15);
    // Made after 15 frames with 15 frames to run, these two end in frame 30 together with the
    // first tween, which needs 30 from the start. The order must follow creation, not length.
    tweens().localMoveY(target, 3, 0.25f).onComplete(target, note("short"));
    tweens().scale(target, 2.0f, 0.25f).onComplete(target, note("shorter still"));
    world.step(20);
    EXPECT_THAT(order, ElementsAre("long", "short", "shorter still"));
    EXPECT_THAT(frames, ElementsAre(30u, 30u, 30u));
}

TEST_F(TweenTest, TweenMadeByACompletionStartsTheNextFrame) {
    Transform& target = make("Target");
    std::uint64_t firstDone = 0, secondDone = 0;
    const Time& time = world.engine().time();
    tweens().localMoveX(target, 1, 0.25f).onComplete(target, [&] {
        firstDone = time.frameCount();
        // This adds a tween while the facility is still running completions. The new one must not
        // advance in that same frame: it runs from frame 16 to frame 30, whereas an advance in
        // frame 15 would end it in frame 29.
        tweens().localMoveX(target, 2, 0.25f).onComplete(target, [&] { secondDone = time.frameCount(); });
    });
    world.step(40);
    EXPECT_EQ(firstDone, 15u);
    EXPECT_EQ(secondDone, 30u);
    EXPECT_EQ(target.localPosition().x, 2.0f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndOnStartRunsWhenItEnds) {
    Transform& target = make("Target");
    int starts = 0;
    float xAtStart = -1;
    // The delay is two frames long and the motion four.
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).setDelay(0.25f).onStart(target, [&] {
        ++starts;
        xAtStart = target.localPosition().x;
    });
    eighths(1);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(target.localPosition().x, 0.0f);

    // The start value is read when the delay is over, not when the tween was made.
    target.setLocalPosition({0.5f, 0, 0});
    eighths(1);
    EXPECT_EQ(starts, 1);
    // onStart runs before the motion writes anything, so it sees the value set by hand during the
    // delay.
    EXPECT_EQ(xAtStart, 0.5f);
    // The delay ends exactly with this frame and leaves no time for the motion, so the target has
    // not moved yet.
    EXPECT_NEAR(target.localPosition().x, 0.5f, tolerance);
    eighths(2);
    // The motion now runs from 0.5 to 1 and is half done, giving 0.75. With the start value from
    // the time of making it would be 0.5.
    EXPECT_NEAR(target.localPosition().x, 0.75f, tolerance);
    eighths(2);
    EXPECT_EQ(target.localPosition().x, 1.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(tweens().isTweening(target));
}

TEST_F(TweenTest, TimeLeftOverFromTheDelayCountsTowardsTheMotion) {
    Transform& target = make("Target");
    bool done = false;
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).setDelay(0.3f).onComplete(target, [&] {
        done = true;
    });
    eighths(2);
    EXPECT_EQ(target.localPosition().x, 0.0f);
    eighths(1); // 0.375 s: 0.075 s into the motion
    // 0.075 s of a motion of 0.5 s is a share of 0.15. If the rest of the frame were dropped when
    // the delay ends, X would still be 0 here.
    EXPECT_NEAR(target.localPosition().x, 0.15f, tolerance);
    eighths(3); // 0.75 s
    EXPECT_FALSE(done);
    eighths(1); // 0.875 s, past 0.8
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStarts) {
    Transform& target = make("Target");
    tweens().localMoveX(target, 1, 1).setEase(Ease::Linear);
    target.setLocalPosition({0.5f, 0, 0}); // same frame, before the tween's first step
    eighths(4);
    // Half the way from 0.5 to 1. A start value read when the tween was made would give 0.5
    // instead.
    EXPECT_NEAR(target.localPosition().x, 0.75f, tolerance);
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST_F(TweenTest, EasesFollowPennersCurves) {
    // Points off the middle tell apart the halves of the in-out curves. The Back values leave the
    // range of 0 to 1 on purpose, and In and Out mirror each other: InBounce at 0.5 is 1 -
    // 0.765625 = 0.234375.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.5f, 0.5f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;

    // Every curve runs into its ends, so a tween neither jumps when it starts nor when it stops.
    for (const auto& [name, ease] : fieldNames(Ease{})) {
        // Sampling 0.001 from the end with a tolerance of 0.02 allows for steep curves, up to a
        // slope of about 20, but not for a jump.
        EXPECT_NEAR(evaluate(ease, 0.001f), 0.0f, 0.02f) << name;
        EXPECT_NEAR(evaluate(ease, 0.999f), 1.0f, 0.02f) << name;
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Transform& target = make("Target");
    tweens().localMoveX(target, 1, 1);
    eighths(2);
    // OutQuad is t * (2 - t): 0.25 * 1.75 = 0.4375 after a quarter of the time, and 0.5 * 1.5 =
    // 0.75 after half. Linear would give 0.25 and 0.5.
    EXPECT_NEAR(target.localPosition().x, 0.4375f, tolerance);
    eighths(2);
    EXPECT_NEAR(target.localPosition().x, 0.75f, tolerance);
}

TEST_F(TweenTest, OutBackOvershootsAndSettlesExactlyOnTheEnd) {
    Transform& target = make("Target");
    tweens().localMoveX(target, 1, 1).setEase(Ease::OutBack);
    float highest = 0;
    // Seven of the eight frames, so the highest value is taken before the end is written. At half
    // time alone the curve already stands near 1.088, above the limit checked below.
    for (int frame = 0; frame < 7; ++frame) {
        eighths(1);
        highest = std::max(highest, target.localPosition().x);
    }
    EXPECT_GT(highest, 1.05f);
    eighths(1);
    EXPECT_EQ(target.localPosition().x, 1.0f);
}

TEST_F(TweenTest, LoopsRestartFromTheStartValueAndCompleteOnceAtTheEnd) {
    Transform& target = make("Target", {0, 7, 0});
    int completions = 0;
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).setLoops(3).onComplete(target, [&] {
        ++completions;
    });
    // Four frames a cycle; the frames between cycles are left out, either end being right there.
    const float inCycle[] = {0.25f, 0.5f, 0.75f};
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (float x : inCycle) {
            eighths(1);
            EXPECT_NEAR(target.localPosition().x, x, tolerance) << "cycle " << cycle;
        }
        // The ends of the first and second cycle must not count as completion; only the last frame
        // of the third does.
        EXPECT_EQ(completions, 0);
        eighths(1);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(target.localPosition(), Vec3(1, 7, 0));
    // Long enough for two more cycles, which must neither move the target nor call the callback
    // again.
    eighths(8);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(target.localPosition(), Vec3(1, 7, 0));
}

TEST_F(TweenTest, EndlessLoopsGoOnUntilKilled) {
    Transform& target = make("Target");
    int completions = 0;
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).setLoops(-1).onComplete(target, [&] {
        ++completions;
    });
    eighths(2);
    // The two frames before the loop put the tween in the middle of a cycle, and four frames make
    // one whole cycle. X must therefore be 0.5 on every pass, and any time lost or gained at a
    // restart would add up over 50 cycles.
    for (int cycle = 0; cycle < 50; ++cycle) {
        EXPECT_NEAR(target.localPosition().x, 0.5f, tolerance);
        eighths(4);
    }
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tweens().isTweening(target));
    // kill returns how many tweens it ended. It leaves the value where it stands and does not
    // count as completion, as the checks below require.
    EXPECT_EQ(tweens().kill(target), 1);
    eighths(8);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(target.localPosition().x, 0.5f, tolerance);
}

TEST_F(TweenTest, OnCompleteRunsOnceWithTheExactEndValue) {
    Transform& target = make("Target", {0.1f, 0.2f, 0.3f});
    int completions = 0;
    Vec3 seen{-1};
    // These numbers are not exact in binary, so start plus difference could miss the end by a
    // rounding error. The exact comparison below demands that the given end itself is written.
    tweens().move(target, {0.7f, -0.3f, 0.01f}, 0.25f).onComplete(target, [&] {
        ++completions;
        // Read inside the callback, which proves that the end value is in place before onComplete
        // runs.
        seen = target.worldPosition();
    });
    world.step(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen, Vec3(0.7f, -0.3f, 0.01f));
    EXPECT_FALSE(tweens().isTweening(target));
    EXPECT_EQ(tweens().activeCount(), 0u);

    // A tween without length completes in its first frame, the same way.
    tweens().localMoveY(target, 5, 0.0f).onComplete(target, [&] { ++completions; });
    world.step();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(target.localPosition().y, 5.0f);
}

TEST_F(TweenTest, CallbacksRunOnlyWhileTheirOwnerExists) {
    Transform& target = make("Target");
    GameObject& owner = world.create("Owner");
    int starts = 0, completions = 0;
    // The first argument of onStart and onComplete is the owner of the callback, and it need not
    // be the target. Here the two differ, so destroying the owner silences the callbacks but not
    // the motion.
    tweens()
        .localMoveX(target, 1, 0.25f)
        .setDelay(0.1f)
        .onStart(owner, [&] { ++starts; })
        .onComplete(owner, [&] { ++completions; });
    world.engine().destroy(owner);
    world.step(30);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(target.localPosition().x, 1.0f); // the motion itself runs to its end
}

// A child who leaves a scene while something still slides: the completion follows a reference to
// an object that went with the scene.
TEST_F(TweenTest, CompletionThatFollowsADestroyedReferenceIsReportedAndTheFrameGoesOn) {
    Transform& barn = make("Barn");
    Transform& target = make("Door", Vec3(0.0f), &barn);
    // A Ref, unlike a plain reference, can notice that its object is gone. The callback below
    // holds a copy of it and follows it only after the object was destroyed.
    Ref<Transform> gone = make("Gone");
    world.engine().destroy(gone->gameObject());
    int laterCompletions = 0;
    tweens().localMoveX(target, 1, 0.25f).onComplete(target, [gone] { gone->setLocalPosition(Vec3(1.0f)); });
    // Made second and equally long, this tween completes in the same frame after the failing one.
    // Its completion shows that the failure does not cut off the rest of the frame's work.
    tweens().localMoveY(target, 1, 0.25f).onComplete(target, [&] { ++laterCompletions; });

    world.step(30);
    EXPECT_EQ(laterCompletions, 1);
    EXPECT_EQ(target.localPosition(), Vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(world.log().count("Transform.tween onComplete on \"Barn/Door\" failed: "
                                "the referenced object no longer exists"),
              1u);
    // One line in 30 frames: the failed callback is not tried again, and nothing else is logged.
    EXPECT_EQ(world.log().lines.size(), 1u);
}

TEST_F(TweenTest, KillPauseAndPlayActByTarget) {
    Transform& target = make("Target");
    Transform& other = make("Other");
    auto& renderer = target.gameObject().addComponent<SpriteRenderer>();
    int completions = 0;
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).onComplete(target, [&] { ++completions; });
    tweens().scale(target, 2.0f, 0.5f).setEase(Ease::Linear);
    tweens().color(renderer, Color::clear(), 0.5f).setEase(Ease::Linear);
    tweens().localMoveX(other, 1, 0.5f).setEase(Ease::Linear);
    eighths(1);

    EXPECT_TRUE(tweens().isTweening(target));
    // Tweens belong to the component they move. The move and the scale have the transform as
    // target; the colour tween has the renderer and goes on, though it sits on the same object.
    EXPECT_EQ(tweens().kill(target), 2);
    EXPECT_FALSE(tweens().isTweening(target));
    EXPECT_TRUE(tweens().isTweening(renderer));
    EXPECT_EQ(tweens().kill(target), 0);
    eighths(8);
    // Both stopped after one frame, a quarter of their 0.5 s: X at 0.25, and the scale at 1 + 0.25
    // * 1 = 1.25.
    EXPECT_NEAR(target.localPosition().x, 0.25f, tolerance);
    EXPECT_NEAR(target.localScale().x, 1.25f, tolerance);
    EXPECT_EQ(renderer.color, Color::clear());
    EXPECT_EQ(other.localPosition().x, 1.0f);
    EXPECT_EQ(completions, 0);

    // Paused, a tween keeps its place and the time it has left.
    tweens().localMoveX(target, 0, 0.5f).setEase(Ease::Linear);
    // From 0.25 to 0 in 0.5 s, so half the time leaves X at 0.125.
    eighths(2);
    EXPECT_EQ(tweens().pause(target), 1);
    eighths(10);
    EXPECT_NEAR(target.localPosition().x, 0.125f, tolerance);
    // A paused tween still counts as tweening; only completion, a kill or the loss of its target
    // ends it.
    EXPECT_TRUE(tweens().isTweening(target));
    EXPECT_EQ(tweens().play(target), 1);
    eighths(1);
    // After 0.375 s of its own time a quarter of the way is left: 0.25 * 0.25 = 0.0625. The ten
    // paused frames must not count.
    EXPECT_NEAR(target.localPosition().x, 0.0625f, tolerance);
    EXPECT_TRUE(tweens().isTweening(target));
    eighths(1);
    EXPECT_EQ(target.localPosition().x, 0.0f);
    EXPECT_FALSE(tweens().isTweening(target));
}

// A machine holds an item's move paused; lifting the item kills it, and it must stay dead.
TEST_F(TweenTest, APausedTweenKilledNeverCompletes) {
    Transform& target = make("Target");
    int completions = 0;
    tweens().localMoveX(target, 1, 0.5f).setEase(Ease::Linear).onComplete(target, [&] { ++completions; });
    eighths(2);
    tweens().pause(target);
    EXPECT_EQ(tweens().kill(target), 1);
    EXPECT_FALSE(tweens().isTweening(target));
    // Nothing is left to resume, so play reports 0. A tween that had merely been hidden while
    // paused would come back here.
    EXPECT_EQ(tweens().play(target), 0);
    eighths(8);
    EXPECT_NEAR(target.localPosition().x, 0.5f, tolerance);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillAllEndsEveryTweenOfTheObjectsComponentsOnly) {
    Transform& target = make("Target");
    Transform& child = make("Child", Vec3(0.0f), &target);
    auto& renderer = target.gameObject().addComponent<SpriteRenderer>();
    tweens().localMoveX(target, 1, 0.5f);
    tweens().color(renderer, Color::clear(), 0.5f);
    tweens().localMoveX(child, 1, 0.5f);
    // killAll takes the object and counts the tweens of its transform and its renderer together.
    // The child is an object of its own, so its tween survives and reaches 1.
    EXPECT_EQ(tweens().killAll(target.gameObject()), 2);
    world.step(60);
    // The kill came before the first step, so neither value has moved: X is still 0 and the sprite
    // keeps the white it was created with.
    EXPECT_EQ(target.localPosition().x, 0.0f);
    EXPECT_EQ(renderer.color, Color::white());
    EXPECT_EQ(child.localPosition().x, 1.0f);
}

TEST_F(TweenTest, TweenWhoseTargetIsDestroyedEndsSilently) {
    Transform& target = make("Target");
    Transform& survivor = make("Survivor");
    int completions = 0;
    // The survivor owns the callbacks, so they are not silenced by a lost owner. If they stay
    // quiet, it is because the target is gone.
    tweens().localMoveX(target, 1, 0.5f).onComplete(survivor, [&] { ++completions; });
    auto& renderer = survivor.gameObject().addComponent<SpriteRenderer>();
    tweens().color(renderer, Color::clear(), 0.5f).onComplete(survivor, [&] { ++completions; });
    tweens().localMoveX(survivor, 1, 0.5f);
    world.step(5);

    world.engine().destroy(target.gameObject());
    // Only the component is destroyed while its object lives on, which must end the colour tween
    // just as the loss of a whole object does.
    world.engine().destroy(renderer);
    world.step(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(survivor.localPosition().x, 1.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
    // Losing a target is a normal end and not an error, unlike a callback that follows a dead
    // reference, so nothing may be logged.
    EXPECT_TRUE(world.log().lines.empty());
}

} // namespace
