#pragma once
// The one place where what game code throws is caught. The engine makes every call into a
// behaviour (lifecycle steps, routines, tween callbacks, event handlers, clicks, calls by name)
// through its guard, which logs one line naming the owner and what was running, so that one
// broken behaviour never ends the frame, or the game:
//     Feeder.update on "Barn/Trough" failed: the referenced object no longer exists

#include "platform/base/Object.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Component;
class Log;

class Guard {
public:
    // The name a report gives a component's type; the engine's registry knows the scene files' names.
    using TypeName = std::function<std::string(const Component&)>;

    Guard(Log& log, TypeName typeName) : log_(log), typeName_(std::move(typeName)) {}

    // Runs game code on behalf of its owner; false when it threw, which is reported. `what` is
    // what was running ("update", "tween onComplete"), `name` what it ran, if anything ("Close").
    template <class Call>
    bool run(ObjectId owner, std::string_view what, std::string_view name, Call&& call) {
        try {
            std::forward<Call>(call)();
            return true;
        } catch (...) {
            report(owner, what, name, std::current_exception());
            return false;
        }
    }
    template <class Call> bool run(ObjectId owner, std::string_view what, Call&& call) {
        return run(owner, what, {}, std::forward<Call>(call));
    }
    template <class Call> bool run(const Object& owner, std::string_view what, Call&& call) {
        return run(owner.objectId(), what, {}, std::forward<Call>(call));
    }

    // A failure game code found without throwing, in the same words.
    void report(const Object& owner, std::string_view what, std::string_view message) const;

    // The guard of the engine a component or game object lives in; null for any other object.
    static Guard* of(const Object& owner);

private:
    void report(ObjectId owner, std::string_view what, std::string_view name,
                const std::exception_ptr& error) const;
    void write(ObjectId owner, const std::string& running, std::string_view message) const;

    Log& log_;
    TypeName typeName_;
};

} // namespace platform
