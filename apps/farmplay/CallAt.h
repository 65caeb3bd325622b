#pragma once
// --call-at T OBJECT:Type.method: at time T of the run, calls a method of a scene object's
// component by name, through the registry, as a button's onClickCalls does.

#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace farmplay {

struct CallAt {
    double time = 0.0;
    std::string object; // a scene object's name
    std::string type;   // the component's type as scene files name it
    std::string method;
};

// The call OBJECT:Type.method names, or nothing with the reason in `problem`.
std::optional<CallAt> parseCall(const std::string& text, double time, std::string& problem);

// Makes the call on the first such component of the first object of that name; an object,
// component or method not found is one warning in the log.
void makeCall(platform::Engine& engine, const CallAt& call);

} // namespace farmplay
