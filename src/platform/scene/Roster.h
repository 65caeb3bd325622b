#pragma once
// The components of a few kinds that the game looks for often, kept by the engine as they wake,
// so that finding them needs no walk of every scene. A kind enrols its own components in awake;
// the ones destroyed since drop out on the next look.

#include "platform/base/Object.h"
#include "platform/scene/GameObject.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Roster {
public:
    template <class T> void enrol(T& component) { lists_[typeid(T)].push_back(component.objectId()); }

    // What findObjectsOfType<T>() finds, without the walk: the enrolled components on objects
    // switched on in the hierarchy, in the order they woke.
    template <class T> std::vector<T*> active() {
        std::vector<T*> found;
        const auto list = lists_.find(typeid(T));
        if (list == lists_.end())
            return found;
        std::erase_if(list->second, [&found](ObjectId id) {
            auto* component = static_cast<T*>(Object::find(id));
            if (!component)
                return true;
            if (component->gameObject().activeInHierarchy())
                found.push_back(component);
            return false;
        });
        return found;
    }

private:
    std::unordered_map<std::type_index, std::vector<ObjectId>> lists_;
};

} // namespace platform
