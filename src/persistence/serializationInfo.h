#pragma once
// One hierarchy entry of a save: which listed object, and which listed object is its parent.

#include <cstdint>

namespace farm {

struct serializationInfo {
    std::int32_t childIndex = 0;
    std::int32_t parentIndex = 0; // -1: no parent, or a parent that is not in the list

    bool operator==(const serializationInfo&) const = default;
};

} // namespace farm
