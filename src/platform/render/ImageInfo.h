#pragma once
// The pixel size of a picture file, read from its header: PNG and SVG.

#include "platform/base/Math.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Nothing when the file is not a PNG or SVG whose size can be read; `problem` says why.
std::optional<Vec2> readImageSize(const std::filesystem::path& file, std::string& problem);

} // namespace platform
