#pragma once
// The JSON type by name only, for headers that pass it around without looking inside; a file that
// reads or builds JSON includes Json.h.

#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::json;

} // namespace platform
