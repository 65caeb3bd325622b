/*
 * Carries one motion through its delay, its start, its cycles and its end, one frame length at a
 * time. The first advance that gets past the delay captures the start value and runs the start
 * callback; after that, elapsed time becomes eased progress for the apply function. A capture or
 * apply that fails in the guard kills the tween.
 */
#include "platform/animation/Tween.h"

#include "platform/scene/Guard.h"

#include <algorithm>

namespace platform {

namespace {
// Frames of a fixed clock rarely add up to a duration exactly; a hair short still counts, so a
// 0.25 s tween on a 1/60 s clock ends in its 15th frame.
constexpr double tolerance = 1e-6;
} // namespace

Tween::Tween(ObjectId target, ObjectId targetObject, float duration, std::function<void()> captureStart,
             std::function<void(float, bool)> apply, std::uint64_t madeInFrame)
    : target_(target), targetObject_(targetObject), duration_(duration > 0.0f ? duration : 0.0f),
      madeInFrame_(madeInFrame), captureStart_(std::move(captureStart)), apply_(std::move(apply)) {}

Tween& Tween::setDelay(float seconds) {
    delay_ = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::setLoops(int loops) {
    // Zero becomes one cycle and any negative count becomes -1, the one value advance tests for
    // looping for ever.
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    return *this;
}

Tween& Tween::onStart(const Object& owner, std::function<void()> callback) {
    startOwner_ = const_cast<Object*>(&owner);
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(const Object& owner, std::function<void()> callback) {
    completeOwner_ = const_cast<Object*>(&owner);
    onComplete_ = std::move(callback);
    return *this;
}

void Tween::runCallback(Guard& guard, const Ref<Object>& owner, std::string_view what,
                        const std::function<void()>& callback) {
    if (callback && owner)
        guard.run(owner.id(), what, callback);
}

void Tween::advance(float seconds, Guard& guard) {
    double left = seconds;
    if (!started_) {
        if (waited_ + left + tolerance < delay_) {
            waited_ += left;
            return;
        }
        // Time beyond the delay goes into the motion: with a 0.1 s delay and 0.04 s frames, the
        // third frame finds 0.08 waited and moves the tween on by 0.02.
        left = std::max(0.0, left - (delay_ - waited_));
        waited_ = delay_;
        started_ = true;
        if (!guard.run(target_, "tween start", captureStart_)) {
            kill();
            return;
        }
        runCallback(guard, startOwner_, "tween onStart", onStart_);
        // The start callback may have killed this very tween.
        if (killed_)
            return;
    }
    position_ += left;
    // A long frame can cross several cycles: with duration 0.5, three loops and position 1.2, two
    // passes leave 0.2 in the third cycle, a progress of 0.4 before easing.
    while (duration_ <= 0.0f || position_ + tolerance >= duration_) {
        const bool lastLoop = loops_ != -1 && loopsDone_ + 1 >= loops_;
        // A zero duration ends here even when set to loop for ever, since subtracting it would
        // never end the loop.
        if (lastLoop || duration_ <= 0.0f) {
            if (!guard.run(target_, "tween update", [&] { apply_(1.0f, true); })) {
                kill();
                return;
            }
            // Set before the callback, so a kill or query by target made from there no longer
            // counts this tween.
            completed_ = true;
            runCallback(guard, completeOwner_, "tween onComplete", onComplete_);
            return;
        }
        // The tolerance can end a cycle a hair early, which would otherwise leave a negative
        // position.
        position_ = std::max(0.0, position_ - duration_);
        ++loopsDone_;
    }
    const float progress = evaluate(ease_, static_cast<float>(position_ / duration_));
    if (!guard.run(target_, "tween update", [&] { apply_(progress, false); }))
        kill();
}

} // namespace platform
