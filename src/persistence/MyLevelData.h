#pragma once
// What a farm scene saves: its listed items, props, hierarchy and the camera's x. The members
// are in the order the save file holds them.

#include "persistence/serializationInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace farm {

class MyLevelData {
public:
    // Every array at its final length, zero-filled (null names); sizes may not be negative.
    MyLevelData(std::int32_t size, std::int32_t allObjectSize, std::int32_t generatorSize,
                std::int32_t switcherSize, std::int32_t StateChangerSize);

    std::vector<float> arrayOfPositionsX;
    std::vector<float> arrayOfPositionsY;
    std::vector<float> arrayOfPositionsZ;
    std::vector<float> arrayOfLocalScaleX;
    std::vector<std::int32_t> arrayOfBaseSortingOrder;
    std::vector<std::optional<std::string>> arrayOfSortingLayerName;
    std::vector<bool> arrayOfIsAllowToDrag;
    std::vector<bool> arrayOfActiveStatus;
    std::vector<std::int32_t> arrayOfGeneratorObjectUsed;
    std::vector<bool> arrayOfSwitcherObjectsUsed;
    std::vector<std::int32_t> arrayOfStateChangerObjectsUsed;
    std::vector<serializationInfo> arrayOfStructure;
    float CameraX = 0.0f;
};

} // namespace farm
