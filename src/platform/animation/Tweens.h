#pragma once
// The tween facility: moves, single-axis moves, scales, rotations (Euler, the shortest way),
// jumps and colour fades over game time. Tweens advance once per frame in the order they were
// made, from the frame after they are made, so two that end in the same frame complete in the
// order they were started. A tween whose target is destroyed ends silently.

#include "platform/animation/Tween.h"
#include "platform/base/Math.h"
#include "platform/render/Color.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Guard;
class SpriteRenderer;
class Time;
class Transform;
class UiImage;
class UiRect;

class Tweens {
public:
    Tweens(const Time& time, Guard& guard) : time_(time), guard_(guard) {}

    Tween& move(Transform& target, Vec3 to, float seconds);
    Tween& moveX(Transform& target, float x, float seconds);
    Tween& moveY(Transform& target, float y, float seconds);
    Tween& localMove(Transform& target, Vec3 to, float seconds);
    Tween& localMoveX(Transform& target, float x, float seconds);
    Tween& localMoveY(Transform& target, float y, float seconds);
    Tween& scale(Transform& target, float uniform, float seconds);
    Tween& scale(Transform& target, Vec3 to, float seconds);
    Tween& scaleY(Transform& target, float y, float seconds);
    Tween& rotate(Transform& target, Vec3 eulerDegrees, float seconds);
    Tween& localRotate(Transform& target, Vec3 eulerDegrees, float seconds);
    // Arcs `jumps` times of height `power` while moving to `to` (local position).
    Tween& localJump(Transform& target, Vec3 to, float power, int jumps, float seconds);
    Tween& color(SpriteRenderer& target, Color to, float seconds);
    Tween& color(UiImage& target, Color to, float seconds);
    // A widget's local place is its rectangle's offset (reference pixels), not its transform.
    Tween& localMove(UiRect& target, Vec2 to, float seconds);
    Tween& localMoveX(UiRect& target, float x, float seconds);

    // Any value of any target: `capture` reads the start when the tween starts, `apply` gets the
    // eased progress (exactly 1 with atEnd true at the end).
    struct Motion {
        std::function<void()> capture;
        std::function<void(float progress, bool atEnd)> apply;
    };
    // `targetObject` is the game object the target belongs to, for killAll.
    Tween& custom(const Object& target, ObjectId targetObject, float seconds, Motion motion);

    // By target (a transform or a renderer); the number of tweens affected.
    int kill(const Object& target);
    int pause(const Object& target);
    int play(const Object& target);
    // Every tween of any component of this object.
    int killAll(const Object& gameObject);
    bool isTweening(const Object& target) const;

    void advance();
    std::size_t activeCount() const;

private:
    template <class Change> int each(const Object& target, Change change);
    Tween& start(Transform& target, float seconds, Motion motion);

    const Time& time_;
    Guard& guard_;
    std::vector<std::unique_ptr<Tween>> tweens_;
};

} // namespace platform
