/*
 * Keeps typed values in memory and mirrors them to one JSON file. open takes in the whole file or
 * none of it; the setters validate first, then set changes the map, saves all of it and undoes the
 * change if the text would be too large. A failed write keeps the change in memory and is tried
 * again with the next save. When the existing file can be neither read nor moved aside, file_ is
 * emptied, so later saves leave that file alone.
 */
#include "platform/content/Preferences.h"

#include "platform/base/Log.h"
#include "platform/base/Printable.h"
#include "platform/content/Json.h"
#include "platform/storage/AtomicFile.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {
// In the variant's order.
constexpr const char* typeNames[] = {"int", "float", "string"};
// How much of a bad key or text a log line shows.
constexpr std::size_t quotedBytes = 32;

// Escaped as a JSON string, so that no byte of it can break a log line; non-UTF-8 becomes U+FFFD.
std::string escaped(std::string_view text) {
    const std::string json = Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
    // The dump wraps the text in quotes; they are cut off here so that callers choose their own.
    return json.substr(1, json.size() - 2);
}

std::string shortQuote(std::string_view text) {
    if (text.size() <= quotedBytes)
        return "\"" + escaped(text) + "\"";
    // The cut counts bytes and may split a UTF-8 character; escaped turns the broken end into
    // U+FFFD.
    return "\"" + escaped(text.substr(0, quotedBytes)) + "\"...";
}

std::optional<int> intOf(const Json& value) {
    // Unsigned comes first because is_number_integer is true for it as well: 18446744073709551615
    // read as int64 would become -1 and pass the range test.
    if (value.is_number_unsigned()) {
        const auto wide = value.get<std::uint64_t>();
        return wide <= INT_MAX ? std::optional<int>(static_cast<int>(wide)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto wide = value.get<std::int64_t>();
        return wide >= INT_MIN && wide <= INT_MAX ? std::optional<int>(static_cast<int>(wide)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> floatOf(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double wide = value.get<double>();
    // Compared while still a double, since converting a value beyond float's range is undefined;
    // 1e39 gives nullopt. A whole number such as 3 is accepted.
    return std::abs(wide) <= FLT_MAX ? std::optional<float>(static_cast<float>(wide)) : std::nullopt;
}

template <class Value> std::optional<Value> valueOf(const Json& entry) {
    // Exactly two members, both named here, so an entry with an extra member is refused.
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value"))
        return std::nullopt;
    const Json& type = entry["type"];
    const Json& value = entry["value"];
    if (type == "int")
        if (auto number = intOf(value))
            return Value(*number);
    if (type == "float")
        if (auto number = floatOf(value))
            return Value(*number);
    if (type == "string" && value.is_string())
        return Value(value.get<std::string>());
    // Also reached when the type is known but the value does not suit it, such as "int" with 3.5.
    return std::nullopt;
}
} // namespace

Preferences::Preferences(Log& log) : log_(log) {}

void Preferences::open(const fs::path& folder) {
    // Values set before open are dropped, not merged into the file's.
    values_.clear();
    writeFailing_ = false;
    file_ = folder / fileName;
    load(*file_);
}

void Preferences::load(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Tested before error, because the library may set error for a missing file too. file_ stays
    // set, so the first save creates the file.
    if (status.type() == fs::file_type::not_found)
        return;
    if (error) {
        log_.error("Preferences: cannot look at " + escaped(file.string()) + " (" + error.message() +
                   "); changes stay in memory");
        file_.reset();
        return;
    }
    if (!fs::is_regular_file(status))
        return keepAside(file, "is not a regular file");
    const std::string tooLarge = "is larger than " + std::to_string(maximumFileBytes) + " bytes";
    // On failure file_size returns the largest uintmax_t, so !error keeps that from passing for a
    // file that is too large.
    if (fs::file_size(file, error) > maximumFileBytes && !error)
        return keepAside(file, tooLarge);
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed read says nothing about the contents, so the file stays where it is and only the
    // link to it is dropped.
    if (!in.is_open() || in.bad()) {
        log_.error("Preferences: cannot read " + escaped(file.string()) + "; changes stay in memory");
        file_.reset();
        return;
    }
    // Measured again on the bytes read, as the file may have grown or its size may not have been
    // known.
    if (text.size() > maximumFileBytes)
        return keepAside(file, tooLarge);
    if (auto at = firstNonUtf8(text))
        return keepAside(file, "holds bytes that are not UTF-8 at byte " + std::to_string(*at));
    Json all;
    try {
        all = Json::parse(text);
    } catch (const Json::parse_error& problem) {
        return keepAside(file, "is not JSON (at byte " + std::to_string(problem.byte) + ")");
    } catch (const Json::exception&) {
        return keepAside(file, "is not JSON");
    }
    if (!all.is_object())
        return keepAside(file, "holds " + describeJsonType(all) + ", not an object of keys");
    // Filled apart from values_, so that a bad entry halfway through leaves the store empty
    // instead of half loaded.
    Values read;
    for (const auto& [key, entry] : all.items()) {
        auto value = valueOf<Value>(entry);
        if (!value)
            return keepAside(file, "gives key " + shortQuote(key) + " no int, float or string of the form " +
                                       "{\"type\", \"value\"}");
        read.emplace(key, std::move(*value));
    }
    values_ = std::move(read);
}

void Preferences::keepAside(const fs::path& file, const std::string& why) {
    fs::path aside = file;
    aside += ".damaged";
    std::error_code error;
    // Never over an older damaged file: each stays for whoever looks into what went wrong.
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)) && n <= 1000; ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(n);
    }
    // The loop can end with its last name taken, so that name is tested once more. The names run
    // from .damaged through .damaged-2 to .damaged-1000; if all exist, nothing is renamed.
    // symlink_status does not follow links, so a dangling link counts as taken.
    if (fs::exists(fs::symlink_status(aside, error)))
        error = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(file, aside, error);
    if (error) {
        log_.error("Preferences: " + escaped(file.string()) + " " + why + " and cannot be kept aside (" +
                   error.message() + "); starting empty, changes stay in memory");
        // Without this the next save would replace the damaged file that could not be moved.
        file_.reset();
        return;
    }
    log_.warning("Preferences: " + escaped(file.string()) + " " + why + "; kept aside as " +
                 escaped(aside.filename().string()) + ", starting empty");
}

int Preferences::getInt(std::string_view key, int fallback) const {
    const auto found = values_.find(key);
    // The stored type must match exactly: a key holding a float gives the fallback here, with no
    // conversion.
    return found != values_.end() && std::holds_alternative<int>(found->second) ? std::get<int>(found->second)
                                                                                : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
    const auto found = values_.find(key);
    return found != values_.end() && std::holds_alternative<float>(found->second)
               ? std::get<float>(found->second)
               : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    const auto found = values_.find(key);
    return found != values_.end() && std::holds_alternative<std::string>(found->second)
               ? std::get<std::string>(found->second)
               : std::string(fallback);
}

void Preferences::setInt(std::string_view key, int value) {
    if (accepts(key, "an int"))
        set(key, value);
}

void Preferences::setFloat(std::string_view key, float value) {
    if (!accepts(key, "a float"))
        return;
    // JSON has no NaN or infinity and the dump would write null, which valueOf refuses, so the
    // next open would set the whole file aside.
    if (!std::isfinite(value)) {
        log_.warning("Preferences: float of key " + shortQuote(key) + " not set: " + std::to_string(value) +
                     " is not a finite number");
        return;
    }
    set(key, value);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    if (!accepts(key, "a string"))
        return;
    if (auto at = firstNonUtf8(value)) {
        log_.warning("Preferences: string of key " + shortQuote(key) + " not set: byte " +
                     std::to_string(*at) + " of " + shortQuote(value) + " is not UTF-8");
        return;
    }
    set(key, std::string(value));
}

bool Preferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::deleteKey(std::string_view key) {
    const auto found = values_.find(key);
    // An absent key causes no write.
    if (found == values_.end())
        return;
    values_.erase(found);
    save();
}

void Preferences::deleteAll() {
    if (values_.empty())
        return;
    values_.clear();
    save();
}

Json Preferences::entries() const {
    Json all = Json::object();
    for (const auto& [key, value] : values_) {
        // index() picks the name, so typeNames and the alternatives of Value must change order
        // together.
        Json entry = {{"type", typeNames[value.index()]}};
        std::visit([&entry](const auto& held) { entry["value"] = held; }, value);
        all[key] = std::move(entry);
    }
    return all;
}

bool Preferences::accepts(std::string_view key, const char* what) const {
    if (auto at = firstNonUtf8(key)) {
        log_.warning(std::string("Preferences: ") + what + " not set: byte " + std::to_string(*at) +
                     " of key " + shortQuote(key) + " is not UTF-8");
        return false;
    }
    return true;
}

void Preferences::set(std::string_view key, Value value) {
    const auto found = values_.find(key);
    // An equal value skips the write. Variants compare their type first, so int 1 over float 1.0
    // still counts as a change.
    if (found != values_.end() && found->second == value)
        return;
    std::optional<Value> before;
    if (found != values_.end()) {
        // The old value is kept so that it can be put back if the new text does not fit.
        before = std::exchange(found->second, std::move(value));
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    // False means only that the text is too large; a failed write returns true and the new value
    // stays.
    if (save())
        return;
    // Looked up again because found is still end() when the key was new.
    if (before)
        values_.find(key)->second = std::move(*before);
    else
        values_.erase(values_.find(key));
    log_.warning("Preferences: key " + shortQuote(key) + " not set: the preferences would pass " +
                 std::to_string(maximumFileBytes) + " bytes");
}

bool Preferences::save() {
    const std::string text = entries().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // Measured before file_ is looked at, so the limit also holds for a store that lives in memory
    // only. The indentation and final newline count towards it.
    if (text.size() > maximumFileBytes)
        return false;
    if (!file_)
        return true;
    std::error_code ignored;
    fs::create_directories(file_->parent_path(), ignored);
    std::string problem;
    if (writeFileAtomically(*file_, text, problem)) {
        writeFailing_ = false;
        return true;
    }
    // Only the first failure of a run is logged; a successful write or another open clears the
    // flag.
    if (!writeFailing_)
        log_.error("Preferences: " + escaped(problem) + "; changes stay in memory");
    writeFailing_ = true;
    return true;
}

} // namespace platform
