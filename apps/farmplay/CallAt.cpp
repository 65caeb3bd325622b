/*
 * Splits the text of a timed call into object, type and method names, and later carries the call
 * out on the running scene. Parsing checks only the shape of the text. Whether the names exist is
 * found out when the call is made, so a wrong name ends in a log warning and not in a refused
 * command line.
 */
#include "CallAt.h"

#include "platform/Engine.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <sstream>

namespace farmplay {

using namespace platform;

std::optional<CallAt> parseCall(const std::string& text, double time, std::string& problem) {
    // Object names may hold blanks, dots and colons; type names hold none of them.
    const auto colon = text.rfind(':');
    // The search for the dot starts at the last colon, which keeps dots in the object's name out
    // of it: "a.b:Door.open" has its colon at 3 and its dot at 8, and splits into "a.b", "Door"
    // and "open".
    const auto dot = colon == std::string::npos ? std::string::npos : text.find('.', colon);
    if (colon == std::string::npos || dot == std::string::npos || colon == 0 || dot == colon + 1 ||
        dot + 1 == text.size()) {
        problem = "--call-at needs OBJECT:Type.method after its time, not \"" + text + "\"";
        return std::nullopt;
    }
    return CallAt{time, text.substr(0, colon), text.substr(colon + 1, dot - colon - 1), text.substr(dot + 1)};
}

void makeCall(Engine& engine, const CallAt& call) {
    std::ostringstream where;
    where << "--call-at " << call.time << " " << call.object << ":" << call.type << "." << call.method
          << ": ";
    const ComponentType* type = engine.registry().find(call.type);
    if (!type) {
        engine.log().warning(where.str() + "there is no component type \"" + call.type + "\"");
        return;
    }
    GameObject* object = nullptr;
    engine.forEachObject([&](GameObject& candidate) {
        if (!object && candidate.name() == call.object)
            object = &candidate;
    });
    if (!object) {
        engine.log().warning(where.str() + "the scene has no object \"" + call.object + "\"");
        return;
    }
    for (const auto& component : object->components())
        if (type->isInstance && type->isInstance(*component)) {
            // A failed call ends the search as well: a second component of the same type is not
            // tried.
            if (!engine.callMethod("call", *component, call.method))
                engine.log().warning(where.str() + call.type + " has no method \"" + call.method + "\"");
            return;
        }
    engine.log().warning(where.str() + "\"" + call.object + "\" has no " + call.type);
}

} // namespace farmplay
