#include "platform/content/Json.h"

#include "platform/base/FileRead.h"
#include "platform/content/ContentError.h"

#include <cmath>

namespace platform {

namespace {
// Read ahead of the parse, not with a parser callback: nlohmann's parser with a callback searches
// the enclosing list each time it closes an object, which is quadratic in a long list of objects.
// Brackets inside strings do not count; text this misreads is broken JSON, an error either way.
bool nestsTooDeep(const std::string& text) {
    int open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++open > maximumJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --open;
        }
    }
    return false;
}
} // namespace

Json readJsonFile(const std::filesystem::path& file, const std::string& label) {
    std::string problem;
    auto text = readRegularFile(file, maximumJsonFileBytes, problem);
    if (!text)
        throw ContentError(label + ": " + problem);
    return parseJsonText(*text, label);
}

Json parseJsonText(const std::string& text, const std::string& label) {
    if (nestsTooDeep(text))
        throw ContentError(label + ": nested more than " + std::to_string(maximumJsonDepth) + " levels deep");
    try {
        return Json::parse(text);
    } catch (const Json::out_of_range& error) {
        throw ContentError(label + ": a number out of range (" + error.what() + ")");
    } catch (const Json::exception& error) {
        throw ContentError(label + ": broken JSON (" + error.what() + ")");
    }
}

std::optional<float> contentNumber(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double wide = value.get<double>();
    if (!(std::abs(wide) <= maximumContentNumber))
        return std::nullopt;
    return static_cast<float>(wide);
}

std::string describeJsonType(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unexpected value";
    }
}

} // namespace platform
