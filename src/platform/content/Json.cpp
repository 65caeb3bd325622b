#include "platform/content/Json.h"

#include "platform/content/ContentError.h"

#include <fstream>
#include <sstream>

namespace platform {

Json readJsonFile(const std::filesystem::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(label + ": cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    return parseJsonText(text.str(), label);
}

Json parseJsonText(const std::string& text, const std::string& label) {
    struct TooDeep {};
    const auto limitDepth = [](int depth, Json::parse_event_t event, const Json&) {
        if (depth >= maximumJsonDepth &&
            (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text, limitDepth);
    } catch (const TooDeep&) {
        throw ContentError(label + ": nested more than " + std::to_string(maximumJsonDepth) + " levels deep");
    } catch (const Json::out_of_range& error) {
        throw ContentError(label + ": a number out of range (" + error.what() + ")");
    } catch (const Json::exception& error) {
        throw ContentError(label + ": broken JSON (" + error.what() + ")");
    }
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
