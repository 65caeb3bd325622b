#pragma once
// Plays animation states by name; its controller's clips are its states, in order. Each frame,
// in its update (so after the updates of components before it, before those after it), it moves
// the current state on by the game time of the frame, poses what the clip's curves drive at the
// new time (its own object and what is still under it) and then fires the events the playhead
// passed, in time order.

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Component.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class SpriteRenderer;
class Transform;

class Animator final : public Component {
public:
    // The controller's clips, in order; each clip's name is a state.
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    // Starts the state from its beginning; an unknown state is reported and nothing changes.
    void play(std::string_view state);
    bool hasState(std::string_view state) const;
    const std::string& currentState() const { return current_; }
    // Seconds the current state has played (game time, while enabled).
    float stateTime() const { return static_cast<float>(stateTime_); }
    // How many times play() started a state, for tests and effects.
    int playCount() const { return playCount_; }

protected:
    void onEnable() override;
    void start() override;
    void update() override;

private:
    // The curves of the clip that drive one value of one object, found when the state starts.
    struct Track {
        AnimatedValue value = AnimatedValue::LocalPosition;
        Ref<Transform> transform;
        Ref<SpriteRenderer> renderer;
        std::array<const ClipCurve*, 4> parts{};
    };

    void enterState(std::string_view state);
    void enterDefaultState();
    void bindTracks();
    void pose(float clipSeconds) const;
    void fireEvents(double from, double to, bool fromStart);
    // False when the event changed the state or switched the animator off.
    bool fire(const AnimationEvent& event, std::size_t index);

    std::string current_;
    std::shared_ptr<const AnimationClip> clip_;
    double stateTime_ = 0.0;
    int playCount_ = 0;
    bool bound_ = false;
    bool finished_ = false; // a Once state past its end leaves its values alone
    std::vector<Track> tracks_;
    std::set<std::pair<const AnimationClip*, std::size_t>> reportedEvents_;
};

} // namespace platform
