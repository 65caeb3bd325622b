#pragma once
// Where the game keeps what it writes: the folder given on the command line, else
// $FARMPLAY_DATA_DIR, else $XDG_DATA_HOME/<app id>, else ~/.local/share/<app id>.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path resolveDataFolder(const std::string& appId,
                                        const std::optional<std::filesystem::path>& chosen);

// One line naming the folder resolveDataFolder picks and what picked it (`chosenName` for
// `chosen`), when that is something other than a folder: a file, a device, a link to nothing; or
// when the name is empty.
std::optional<std::string> dataFolderProblem(const std::string& appId,
                                             const std::optional<std::filesystem::path>& chosen,
                                             std::string_view chosenName);

} // namespace platform
