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

struct Choice {
    std::filesystem::path folder;
    std::string chosenBy; // empty for the caller's choice
};

Choice choose(const std::string& appId, const std::optional<std::filesystem::path>& chosen) {
    if (chosen)
        return {*chosen, ""};
    // Taken as it stands: a relative value is accepted and the app id is not appended, unlike with
    // the two base folders below.
    if (const char* value = std::getenv("FARMPLAY_DATA_DIR"); value && *value)
        return {std::filesystem::path(value), "$FARMPLAY_DATA_DIR"};
    if (auto xdg = absoluteFromEnvironment("XDG_DATA_HOME"))
        return {*xdg / appId, "$XDG_DATA_HOME"};
    if (auto home = absoluteFromEnvironment("HOME"))
        return {*home / ".local" / "share" / appId, "$HOME"};
    return {std::filesystem::current_path() / ".local" / "share" / appId, "the working folder"};
}
} // namespace

std::filesystem::path resolveDataFolder(const std::string& appId,
                                        const std::optional<std::filesystem::path>& chosen) {
    return choose(appId, chosen).folder;
}

std::optional<std::string> dataFolderProblem(const std::string& appId,
                                             const std::optional<std::filesystem::path>& chosen,
                                             std::string_view chosenName) {
    // An empty value would put the saves in whatever folder the game was started from.
    if (chosen && chosen->empty())
        return std::string(chosenName) + ": may not be empty";
    if (const char* value = std::getenv("FARMPLAY_DATA_DIR"); !chosen && value && !*value)
        return std::string("$FARMPLAY_DATA_DIR: may not be empty");
    const Choice choice = choose(appId, chosen);
    std::error_code error;
    // A folder that does not exist yet is made when the game first writes; a link to one will do.
    if (!std::filesystem::exists(std::filesystem::symlink_status(choice.folder, error)) ||
        std::filesystem::is_directory(std::filesystem::status(choice.folder, error)))
        return std::nullopt;
    const std::string chosenBy = choice.chosenBy.empty() ? std::string(chosenName) : choice.chosenBy;
    return chosenBy + ": " + choice.folder.string() + " is not a folder";
}

} // namespace platform
