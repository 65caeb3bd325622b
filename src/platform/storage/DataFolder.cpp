#include "platform/storage/DataFolder.h"

#include <cstdlib>

namespace platform {

namespace {
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    std::filesystem::path path(value);
    // The base directory specification says relative values are to be ignored.
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}
} // namespace

std::filesystem::path resolveDataFolder(const std::string& appId, const std::optional<std::filesystem::path>& chosen) {
    if (chosen)
        return *chosen;
    if (const char* value = std::getenv("FARMPLAY_DATA_DIR"); value && *value)
        return std::filesystem::path(value);
    if (auto xdg = absoluteFromEnvironment("XDG_DATA_HOME"))
        return *xdg / appId;
    if (auto home = absoluteFromEnvironment("HOME"))
        return *home / ".local" / "share" / appId;
    return std::filesystem::current_path() / ".local" / "share" / appId;
}

} // namespace platform
