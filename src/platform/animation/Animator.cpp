#include "platform/animation/Animator.h"

#include "platform/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

bool Animator::hasState(std::string_view state) const {
    for (const auto& clip : clips)
        if (clip && clip->name == state)
            return true;
    return false;
}

void Animator::play(std::string_view state) {
    if (!hasState(state)) {
        log().warning("The animator of \"" + gameObject().name() + "\" has no state \"" + std::string(state) + "\"");
        return;
    }
    current_ = std::string(state);
    stateTime_ = 0.0f;
    ++playCount_;
}

// The controller's first clip is the default state: from the moment a loaded animator is live,
// and at the latest before the first frame of one whose clips code gave it after adding it.
void Animator::enterDefaultState() {
    if (current_.empty() && !clips.empty() && clips.front())
        current_ = clips.front()->name;
}

void Animator::onEnable() { enterDefaultState(); }
void Animator::start() { enterDefaultState(); }

void Animator::update() { stateTime_ += time().deltaTime(); }

} // namespace platform
