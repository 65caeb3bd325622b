/*
 * Sizes every array of a save record up front from five list lengths, passing each through a check
 * that turns a negative size into an exception.
 */
#include "persistence/MyLevelData.h"

#include <stdexcept>

namespace farm {

namespace {
std::size_t length(std::int32_t size) {
    // Must come before the cast, which would turn -1 into the largest size_t and ask the vector
    // for that many elements.
    if (size < 0)
        throw std::invalid_argument("MyLevelData: negative size " + std::to_string(size));
    return static_cast<std::size_t>(size);
}
} // namespace

MyLevelData::MyLevelData(std::int32_t size, std::int32_t allObjectSize, std::int32_t generatorSize,
                         std::int32_t switcherSize, std::int32_t StateChangerSize)
    : arrayOfPositionsX(length(size)), arrayOfPositionsY(length(size)), arrayOfPositionsZ(length(size)),
      arrayOfLocalScaleX(length(size)), arrayOfBaseSortingOrder(length(size)),
      arrayOfSortingLayerName(length(size)), arrayOfIsAllowToDrag(length(size)),
      arrayOfActiveStatus(length(size)), arrayOfGeneratorObjectUsed(length(generatorSize)),
      arrayOfSwitcherObjectsUsed(length(switcherSize)),
      arrayOfStateChangerObjectsUsed(length(StateChangerSize)), arrayOfStructure(length(allObjectSize)) {}

} // namespace farm
