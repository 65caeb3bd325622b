#pragma once
// A MyLevelData as the text the Mono peer (tests/interop) prints for one: a line per member,
// floats as their bits, strings as UTF-8 in hex, absent members as "null".

#include "persistence/LevelDataFile.h"

#include <string>

namespace persistence_testing {

std::string dump(const farm::LevelDataRead& read);
std::string dump(const farm::MyLevelData& data);

} // namespace persistence_testing
