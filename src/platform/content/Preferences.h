#pragma once
// What the game remembers between launches under names of its own (a rating given, a place
// unlocked): integers, floats and strings, kept in one JSON file of the data folder that is
// replaced whole on every change. Nothing here throws into game code; problems go to the log.

#include "platform/content/JsonFwd.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Log;

class Preferences {
public:
    static constexpr const char* fileName = "preferences.json";
    // A file larger than this is not the game's: it is kept aside unread, and no change may grow
    // the file past it.
    static constexpr std::uintmax_t maximumFileBytes = 1024 * 1024;

    // Empty and in memory until open() names a folder.
    explicit Preferences(Log& log);

    // Reads the folder's file, if there is one, and writes every later change there. A damaged
    // file is renamed aside (fileName + ".damaged") and the store starts empty.
    void open(const std::filesystem::path& folder);

    // A key holds one type: asking for it as another gives the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    // Setting a key of another type replaces it. Keys and strings must be UTF-8 and floats finite;
    // anything else is refused with a log line.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every key, sorted, as {"key": {"type": "int" | "float" | "string", "value": ...}}: the
    // file's contents.
    Json entries() const;

private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    void set(std::string_view key, Value value);
    bool accepts(std::string_view key, const char* what) const;
    void load(const std::filesystem::path& file);
    void keepAside(const std::filesystem::path& file, const std::string& why);
    // Writes values_ to the file; false when they do not fit in maximumFileBytes.
    bool save();

    Log& log_;
    Values values_;
    std::optional<std::filesystem::path> file_;
    // One line for a run of failed writes, not one for every change.
    bool writeFailing_ = false;
};

} // namespace platform
