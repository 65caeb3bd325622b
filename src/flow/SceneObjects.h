#pragma once
// Switching the scene objects a popup or a button names on and off; an object that has gone, or
// was never set in the scene file, is passed over.

#include "platform/base/Object.h"
#include "platform/scene/GameObject.h"

#include <vector>

namespace farm {

inline void setActiveIfAny(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* found = object.get())
        found->setActive(active);
}

// In list order.
inline void setAllActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
    for (const platform::Ref<platform::GameObject>& object : objects)
        setActiveIfAny(object, active);
}

} // namespace farm
