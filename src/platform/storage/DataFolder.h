#pragma once
// Where the game keeps what it writes: the folder given on the command line, else
// $FARMPLAY_DATA_DIR, else $XDG_DATA_HOME/<app id>, else ~/.local/share/<app id>.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

std::filesystem::path resolveDataFolder(const std::string& appId, const std::optional<std::filesystem::path>& chosen);

} // namespace platform
