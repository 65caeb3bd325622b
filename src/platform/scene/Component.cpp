/*
 * Lets a behaviour reach its surroundings and act on itself. The transform, name and engine
 * services are found through gameObject_, which is set only on attaching, so a component's
 * constructor cannot use them. Switching goes to Lifecycle, and routines go to the engine's
 * scheduler with this component as their owner.
 */
#include "platform/scene/Component.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Lifecycle.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::setEnabled(bool enabled) { Lifecycle::setEnabled(*this, enabled); }
// Already true inside onEnable and already false inside onDisable, because Lifecycle changes the
// flag before it calls either.
bool Component::isActiveAndEnabled() const { return enabledState_; }

Engine& Component::engine() const { return gameObject_->engine(); }
const Time& Component::time() const { return engine().time(); }
const Input& Component::input() const { return engine().input(); }
Log& Component::log() const { return engine().log(); }
Random& Component::random() const { return engine().random(); }
Camera* Component::mainCamera() const { return engine().mainCamera(); }

RoutineId Component::startRoutine(Routine routine) {
    if (!gameObject_->activeInHierarchy()) {
        log().warning("A routine cannot start on \"" + name() + "\": the object is switched off");
        return 0;
    }
    // Set before the start: the routine runs at once to its first wait and may switch its object
    // off there, and Lifecycle stops routines only where this flag is set.
    startedRoutines_ = true;
    return engine().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }
void Component::stopAllRoutines() { engine().routines().stopAll(*this); }

namespace {
// The name is taken by value, so the waiting routine holds its own copy after the caller's string
// is gone.
Routine callLater(Component& target, std::string method, float delaySeconds) {
    co_await seconds(delaySeconds);
    target.engine().callMethod("call", target, method);
}
} // namespace

// The name is checked now, so a wrong one is logged at the call and not after the delay.
void Component::invoke(const std::string& method, float delaySeconds) {
    if (!engine().hasMethod(*this, method)) {
        log().warning("Nothing to invoke: \"" + method + "\" is not a method of the component on \"" + name() + "\"");
        return;
    }
    startRoutine(callLater(*this, method, delaySeconds));
}

} // namespace platform
