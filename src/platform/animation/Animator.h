#pragma once
// Plays animation states by name; its controller's clips are its states, in order.

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator final : public Component {
public:
    // The controller's clips, in order; each clip's name is a state.
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    // Starts the state from its beginning; an unknown state is reported and nothing changes.
    void play(std::string_view state);
    bool hasState(std::string_view state) const;
    const std::string& currentState() const { return current_; }
    // Seconds the current state has played (game time, while enabled).
    float stateTime() const { return stateTime_; }
    // How many times play() started a state, for tests and effects.
    int playCount() const { return playCount_; }

protected:
    void onEnable() override;
    void start() override;
    void update() override;

private:
    void enterDefaultState();

    std::string current_;
    float stateTime_ = 0.0f;
    int playCount_ = 0;
};

} // namespace platform
