#pragma once
// JSON for content files, preferences and dumps, and the reader that names the file on failure.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace platform {

using Json = nlohmann::json;

// The parsed file; a ContentError naming it when it is missing or is not valid JSON.
Json readJsonFile(const std::filesystem::path& file, const std::string& label);

// The JSON type of a value in words, for error messages ("a string", "an array").
std::string describeJsonType(const Json& value);

} // namespace platform
