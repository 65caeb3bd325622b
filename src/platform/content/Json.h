#pragma once
// JSON for content files, preferences and dumps, and the reader that names the file on failure.

#include "platform/content/JsonFwd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The parsed file; a ContentError naming it when it is missing, not a regular file, larger than
// maximumJsonFileBytes or not valid JSON.
Json readJsonFile(const std::filesystem::path& file, const std::string& label);
// The same for text in memory. Arrays and objects nest at most maximumJsonDepth levels, so that
// nothing that walks a parsed file recursively can run out of stack; numbers must fit a double.
Json parseJsonText(const std::string& text, const std::string& label);
constexpr int maximumJsonDepth = 512;
// Far above the largest scene or input script; a file past it is a mistake, not content.
constexpr std::uintmax_t maximumJsonFileBytes = 16 * 1024 * 1024;
// No number that content gives a float is larger either way: nothing in a scene is that big.
constexpr float maximumContentNumber = 1e6f;
// The value as a float when it is a number within maximumContentNumber either way.
std::optional<float> contentNumber(const Json& value);

// The JSON type of a value in words, for error messages ("a string", "an array").
std::string describeJsonType(const Json& value);

} // namespace platform
