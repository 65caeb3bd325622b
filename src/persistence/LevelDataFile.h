#pragma once
// A MyLevelData as the bytes of a save file: one object graph in [MS-NRBF], the two classes in
// our library, as the .NET binary formatter writes them.

#include "persistence/MyLevelData.h"

#include <string>
#include <string_view>
#include <vector>

namespace farm {

inline constexpr std::string_view levelDataLibrary =
    "FarmPlayset, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string writeLevelData(const MyLevelData& data);

struct LevelDataRead {
    MyLevelData data{0, 0, 0, 0, 0};
    // The members the file holds as null or not at all, in member order; each reads as empty
    // (CameraX as 0). Arrays of other lengths than the scene's lists are read as they are.
    std::vector<std::string> absentMembers;
};

// Any library name; the classes and members are found by name. Throws platform::nrbf::FormatError
// for bytes that are no stream, or whose root or members are not what MyLevelData holds.
LevelDataRead readLevelData(std::string_view bytes);

} // namespace farm
