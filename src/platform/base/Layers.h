#pragma once
// Sorting layers (draw order, by id in the project's list) and physics layer masks.

#include <cstdint>

namespace platform {

struct SortingLayer {
    int id = 0; // index in the project's sortingLayers; 0 is "Default"
    friend bool operator==(SortingLayer, SortingLayer) = default;
};

struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask none() { return {0u}; }
    static constexpr LayerMask of(int layer) { return {1u << layer}; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u) != 0; }
    constexpr LayerMask without(int layer) const { return {bits & ~(1u << layer)}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

} // namespace platform
