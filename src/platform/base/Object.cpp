/*
 * Gives each Object a slot in one process-wide table and finds it again by index and generation.
 * Construction takes a freed slot before growing the table; destruction empties the slot and frees
 * it for reuse.
 */
#include "platform/base/Object.h"

#include <vector>

namespace platform {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 stays empty so that a zero id never finds anything.
struct Registry {
    std::vector<Slot> slots{1};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}
} // namespace

Object::Object() {
    Registry& r = registry();
    std::uint32_t index;
    if (r.freeSlots.empty()) {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.emplace_back();
    } else {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    Slot& slot = r.slots[id_.index];
    slot.object = nullptr;
    // Makes old ids miss once the slot is reused: after {5, 1} dies the next object there is {5,
    // 2}, and find({5, 1}) gives null.
    ++slot.generation;
    r.freeSlots.push_back(id_.index);
    --r.live;
}

Object* Object::find(ObjectId id) {
    Registry& r = registry();
    if (id.index == 0 || id.index >= r.slots.size())
        return nullptr;
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::liveCount() { return registry().live; }

} // namespace platform
