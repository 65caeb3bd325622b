#pragma once
// Game time runs at the time scale and stands still at 0; real time always runs. Physics steps
// take a fixed 0.02 s of game time each, from an accumulator.

#include <cstdint>

namespace platform {

class Time {
public:
    static constexpr double fixedStep = 0.02;
    // A frame never advances game time by more than this, so a stall does not replay a storm of
    // physics steps.
    static constexpr double maximumDelta = 1.0 / 3.0;

    // Game seconds since start at this frame (the physics clock inside a physics step).
    float time() const { return static_cast<float>(inPhysicsStep_ ? fixedTime_ : gameTime_); }
    // Game seconds this frame covers (the fixed step inside a physics step).
    float deltaTime() const { return static_cast<float>(inPhysicsStep_ ? fixedStep : gameDelta_); }
    float unscaledTime() const { return static_cast<float>(realTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(realDelta_); }
    float fixedDeltaTime() const { return static_cast<float>(fixedStep); }
    float timeScale() const { return timeScale_; }
    // Negative, infinite and not-a-number scales are refused.
    void setTimeScale(float scale);
    std::uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // The clocks at full precision, for waits.
    double gameSeconds() const { return gameTime_; }
    double realSeconds() const { return realTime_; }

private:
    friend class Engine;

    void beginFrame(double realDelta);
    // How many physics steps this frame owes; consumes them from the accumulator.
    int takePhysicsSteps();
    void beginPhysicsStep();
    void endPhysicsSteps() { inPhysicsStep_ = false; }

    double gameTime_ = 0.0;
    double gameDelta_ = 0.0;
    double realTime_ = 0.0;
    double realDelta_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

} // namespace platform
