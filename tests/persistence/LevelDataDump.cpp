/*
 * Turns a level record into text that can be compared byte for byte. dump walks the arrays in a
 * fixed order through one Dumper, which formats each element with the show overload for its type
 * and appends to a single string; CameraX closes the text. An array named in absentMembers prints
 * as null, which keeps it apart from a present but empty one, printed with the count 0.
 */
#include "LevelDataDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace persistence_testing {

namespace {

std::string bits(float value) {
    // The bit pattern is copied, not converted, so values that == would confuse stay apart: 0.0f
    // gives 00000000 and -0.0f gives 80000000. Eight digits and the terminator fill the buffer.
    std::uint32_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", raw);
    return text;
}

std::string show(float value) {
    return bits(value);
}
std::string show(std::int32_t value) {
    return std::to_string(value);
}
std::string show(bool value) {
    return value ? "1" : "0";
}
std::string show(const farm::serializationInfo& entry) {
    return std::to_string(entry.childIndex) + "/" + std::to_string(entry.parentIndex);
}
std::string show(const std::optional<std::string>& text) {
    if (!text)
        return "null";
    // The prefix keeps an empty string, "s:", apart from a missing one, "null"; "AB" becomes
    // "s:4142".
    std::string out = "s:";
    // Read as unsigned, since a negative char would widen to ffffffxx and no longer fit the two
    // digits.
    for (unsigned char c : *text) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        out += hex;
    }
    return out;
}

class Dumper {
public:
    explicit Dumper(const std::vector<std::string>& absent) : absent_(absent) {}

    template <class Vector> void line(const char* name, const Vector& values) {
        out += name;
        if (isAbsent(name)) {
            out += " null\n";
            return;
        }
        out += " " + std::to_string(values.size()) + ":";
        for (const auto& value : values)
            out += " " + show(static_cast<typename Vector::value_type>(value));
        out += "\n";
    }

    std::string out;

private:
    bool isAbsent(const char* name) const {
        return std::find(absent_.begin(), absent_.end(), name) != absent_.end();
    }
    // A reference, so the list must outlive the Dumper.
    const std::vector<std::string>& absent_;
};

} // namespace

std::string dump(const farm::LevelDataRead& read) {
    const farm::MyLevelData& data = read.data;
    Dumper d(read.absentMembers);
    d.line("arrayOfPositionsX", data.arrayOfPositionsX);
    d.line("arrayOfPositionsY", data.arrayOfPositionsY);
    d.line("arrayOfPositionsZ", data.arrayOfPositionsZ);
    d.line("arrayOfLocalScaleX", data.arrayOfLocalScaleX);
    d.line("arrayOfBaseSortingOrder", data.arrayOfBaseSortingOrder);
    d.line("arrayOfSortingLayerName", data.arrayOfSortingLayerName);
    d.line("arrayOfIsAllowToDrag", data.arrayOfIsAllowToDrag);
    d.line("arrayOfActiveStatus", data.arrayOfActiveStatus);
    d.line("arrayOfGeneratorObjectUsed", data.arrayOfGeneratorObjectUsed);
    d.line("arrayOfSwitcherObjectsUsed", data.arrayOfSwitcherObjectsUsed);
    d.line("arrayOfStateChangerObjectsUsed", data.arrayOfStateChangerObjectsUsed);
    d.line("arrayOfStructure", data.arrayOfStructure);
    return d.out + "CameraX " + bits(data.CameraX) + "\n";
}

std::string dump(const farm::MyLevelData& data) {
    return dump(farm::LevelDataRead{data, {}});
}

} // namespace persistence_testing
