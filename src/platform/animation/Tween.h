#pragma once
// One running motion: a value of a target driven from where it stands when the tween starts
// (after its delay) to an end value fixed when the tween is made, over a duration of game time,
// along an easing curve. Make tweens through Tweens; configure them right away. Its callbacks
// and its motion run through the guard: a motion that throws ends the tween, rather than failing
// again every frame.

#include "platform/animation/Ease.h"
#include "platform/base/Object.h"

#include <functional>
#include <string_view>

namespace platform {

class Guard;

class Tween final : public Object {
public:
    // Set when the tween is made: capture the start value, and apply the eased progress.
    Tween(ObjectId target, ObjectId targetObject, float duration, std::function<void()> captureStart,
          std::function<void(float progress, bool atEnd)> apply, std::uint64_t madeInFrame);

    Tween& setDelay(float seconds);
    Tween& setEase(Ease ease);
    // Cycles in all, each restarting from the start value; -1 loops for ever.
    Tween& setLoops(int loops);
    // Callbacks run only while their owner still exists.
    Tween& onStart(const Object& owner, std::function<void()> callback);
    Tween& onComplete(const Object& owner, std::function<void()> callback);

    void kill() { killed_ = true; }
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    bool isAlive() const { return !killed_ && !completed_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return completed_; }
    ObjectId target() const { return target_; }
    ObjectId targetObject() const { return targetObject_; }

private:
    friend class Tweens;

    // Moves the tween on by `seconds` of game time; runs its callbacks.
    void advance(float seconds, Guard& guard);
    void runCallback(Guard& guard, const Ref<Object>& owner, std::string_view what,
                     const std::function<void()>& callback);

    ObjectId target_;
    ObjectId targetObject_; // the game object the target belongs to
    float duration_;
    float delay_ = 0.0f;
    // Summed in double: frames of float length add up short of a duration in float.
    double waited_ = 0.0;
    double position_ = 0.0;
    int loops_ = 1;
    int loopsDone_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool started_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool completed_ = false;
    std::uint64_t madeInFrame_;
    std::function<void()> captureStart_;
    std::function<void(float, bool)> apply_;
    Ref<Object> startOwner_;
    std::function<void()> onStart_;
    Ref<Object> completeOwner_;
    std::function<void()> onComplete_;
};

} // namespace platform
