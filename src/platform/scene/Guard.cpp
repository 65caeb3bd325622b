/*
 * Turns a failure in game code into one line of the log. The report overloads put together what
 * was running and the message, then meet in write, which looks the owner up by id and words the
 * line by what it finds.
 */
#include "platform/scene/Guard.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
// An exception_ptr cannot be read directly, so it is thrown again here to reach its text.
std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}
} // namespace

// The cast is made at run time, so an owner known only as an Object still leads to its engine.
// Event calls the handler unguarded when this gives null.
Guard* Guard::of(const Object& owner) {
    if (const auto* component = dynamic_cast<const Component*>(&owner))
        return &component->engine().guard();
    if (const auto* object = dynamic_cast<const GameObject*>(&owner))
        return &object->engine().guard();
    return nullptr;
}

void Guard::report(const Object& owner, std::string_view what, std::string_view message) const {
    write(owner.objectId(), std::string(what), message);
}

void Guard::report(ObjectId owner, std::string_view what, std::string_view name,
                   const std::exception_ptr& error) const {
    // For example "tween onComplete" with the name "Close" becomes "tween onComplete Close".
    std::string running(what);
    if (!name.empty())
        running += " " + std::string(name);
    write(owner, running, messageOf(error));
}

void Guard::write(ObjectId owner, const std::string& running, std::string_view message) const {
    const std::string failed = " failed: " + std::string(message);
    // Game code may have destroyed its own owner on the way, scene and all.
    const Object* found = Object::find(owner);
    // A dynamic_cast of null gives null, so a destroyed owner falls through to the last branch.
    if (const auto* component = dynamic_cast<const Component*>(found))
        log_.error(typeName_(*component) + "." + running + " on \"" + component->transform().path() + "\"" +
                   failed);
    else if (const auto* object = dynamic_cast<const GameObject*>(found))
        log_.error("GameObject." + running + " on \"" + object->transform().path() + "\"" + failed);
    else if (found)
        log_.error(running + failed);
    else
        log_.error(running + " on an object that was destroyed" + failed);
}

} // namespace platform
