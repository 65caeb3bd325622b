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
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& error) {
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
