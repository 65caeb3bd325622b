#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f)
        return;
    timeScale_ = scale;
}

void Time::beginFrame(double realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0.0)
        realDelta = 0.0;
    ++frameCount_;
    realDelta_ = realDelta;
    realTime_ += realDelta;
    gameDelta_ = std::min(realDelta * timeScale_, maximumDelta);
    gameTime_ += gameDelta_;
    accumulator_ += gameDelta_;
}

int Time::takePhysicsSteps() {
    // The tolerance keeps steps that float rounding leaves a hair short, like 0.02 or 0.06 s
    // frames; it is far below any frame length.
    constexpr double tolerance = 1e-6;
    int steps = 0;
    while (accumulator_ + tolerance >= fixedStep) {
        accumulator_ -= fixedStep;
        ++steps;
    }
    accumulator_ = std::max(accumulator_, 0.0);
    return steps;
}

void Time::beginPhysicsStep() {
    inPhysicsStep_ = true;
    fixedTime_ += fixedStep;
}

} // namespace platform
