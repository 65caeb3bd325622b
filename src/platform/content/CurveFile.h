#pragma once
// A keyed curve as content files write it, the same in clip files and scene-file fields:
// {"interpolation": "linear" | "smooth" | "stepped", "keys": [...], "preWrap": ..., "postWrap": ...}.
// A key is [time, value], [time, value, inTangent, outTangent] or an object of those names; keys
// go in increasing time and only a smooth curve takes tangents. The wraps are "clamp" (the
// default), "loop" or "pingPong".

#include "platform/animation/AnimationCurve.h"
#include "platform/base/FileRead.h"
#include "platform/content/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A fault at an entry of a content file ("curves[1].keys[0].time"; empty for the value as a
// whole), for the file's reader to report with the file's name and its own place in it.
struct EntryProblem {
    std::string entry;
    std::string problem;
};

// "curves[1]" and "keys[0]" make "curves[1].keys[0]"; either may be empty.
std::string joinEntry(const std::string& outer, const std::string& inner);

// The readers of one entry's value; each throws EntryProblem.
std::string entryText(const Json& value, const std::string& entry);
// A number within maximumContentNumber of 0.
float entryNumber(const Json& value, const std::string& entry);
// One of the names, given as a string.
template <class T, std::size_t N>
T entryChoice(const Json& value, const std::string& entry, const std::pair<const char*, T> (&names)[N]) {
    const std::string given = entryText(value, entry);
    std::string known;
    for (const auto& [name, option] : names) {
        if (given == name)
            return option;
        known += std::string(known.empty() ? "" : ", ") + name;
    }
    throw EntryProblem{entry, "is " + quotedPiece(given) + ", not one of " + known};
}
// "1.5 s", for messages.
std::string secondsText(float value);

// What a file asks of its curves beyond the common rules.
struct CurveRules {
    // Key times lie in [earliest, latest]; `span` names the range in a fault ("the clip, 0 to 1 s").
    float earliest = -maximumContentNumber;
    float latest = maximumContentNumber;
    std::string span;
    // The only interpolation allowed, and why ("for a sprite or an active flag").
    std::optional<Interpolation> only;
    std::string onlyBecause;
    // A key's value when it is not a plain number (a clip's sprites and flags); throws
    // EntryProblem naming the entry it is given.
    std::function<float(const Json& value, const std::string& entry)> value;
};

// The entries a curve's object holds for the curve itself; a clip's curves hold others too.
bool isCurveEntry(std::string_view name);

// The curve entries of an object found at `entry`; entries of other names are the caller's.
// Throws EntryProblem.
AnimationCurve readCurve(const Json& description, const std::string& entry, const CurveRules& rules = {});

// As a scene file gives it; keys without tangents as [time, value], wraps only when not "clamp".
Json writeCurve(const AnimationCurve& curve);

} // namespace platform
