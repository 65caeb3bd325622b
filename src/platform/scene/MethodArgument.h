#pragma once
// The argument an animation event or a button passes to a method called by name.

#include <string>
#include <variant>

namespace platform {

using MethodArgument = std::variant<std::monostate, int, float, std::string>;

} // namespace platform
