/*
 * Converts animation curves between Json and AnimationCurve, with checks for single text and
 * number entries. readCurve collects the settings in a first pass, settles the interpolation and
 * only then reads the keys, because the interpolation decides whether tangents are allowed.
 * Problems are thrown as an EntryProblem with the path of the entry, such as "keys[2].time", which
 * grows as reading goes deeper. writeCurve uses the same name tables in the other direction and
 * writes keys in their array form.
 */
#include "platform/content/CurveFile.h"

#include "platform/content/FieldCodec.h"

#include <sstream>

namespace platform {

namespace {

constexpr std::pair<const char*, Interpolation> interpolations[] = {
    {"linear", Interpolation::Linear},
    {"smooth", Interpolation::Smooth},
    {"stepped", Interpolation::Stepped},
};

constexpr std::pair<const char*, CurveWrap> wraps[] = {
    {"clamp", CurveWrap::Clamp},
    {"loop", CurveWrap::Loop},
    {"pingPong", CurveWrap::PingPong},
};

// Never returns, so callers can use the checked value right after the test.
[[noreturn]] void fail(const std::string& entry, const std::string& problem) {
    throw EntryProblem{entry, problem};
}

// A value without a row gets the first row's name, so a new enum value needs its row here or it is
// written as "linear" or "clamp".
template <class T, std::size_t N> const char* nameOf(T option, const std::pair<const char*, T> (&names)[N]) {
    for (const auto& [name, each] : names)
        if (each == option)
            return name;
    return names[0].first;
}

// Both spellings of a key are reduced to four pointers into the description, so the checks exist
// once: [0.5, 2] and {"time": 0.5, "value": 2} end up the same. A null pointer means the part was
// not given.
Keyframe keyframe(const Json& description, const std::string& entry, Interpolation interpolation,
                  const CurveRules& rules) {
    const Json *time = nullptr, *value = nullptr, *in = nullptr, *out = nullptr;
    if (description.is_array() && (description.size() == 2 || description.size() == 4)) {
        time = &description[0];
        value = &description[1];
        if (description.size() == 4) {
            in = &description[2];
            out = &description[3];
        }
    } else if (description.is_object()) {
        for (const auto& [key, entryValue] : description.items()) {
            if (key == "time")
                time = &entryValue;
            else if (key == "value")
                value = &entryValue;
            else if (key == "inTangent")
                in = &entryValue;
            else if (key == "outTangent")
                out = &entryValue;
            else
                fail(entry + "." + key, "is not a time, value, inTangent or outTangent");
        }
    }
    // Wrong shapes also end here, since they leave the pointers null: an array of three, a bare
    // number, an object without a value.
    if (!time || !value)
        fail(entry, "a key is [time, value], [time, value, inTangent, outTangent] or an object of these");
    if ((in || out) && interpolation != Interpolation::Smooth)
        fail(entry, "has tangents, which only a \"smooth\" curve uses");
    // The object form may give a single tangent; the other then keeps Keyframe's default.
    Keyframe key;
    key.time = entryNumber(*time, entry + ".time");
    // Both limits are themselves allowed times.
    if (key.time < rules.earliest || key.time > rules.latest)
        fail(entry + ".time", time->dump() + " lies outside " + rules.span);
    if (in)
        key.inTangent = entryNumber(*in, entry + ".inTangent");
    if (out)
        key.outTangent = entryNumber(*out, entry + ".outTangent");
    // A caller's own value reader replaces the plain number check and gets the same entry path, so
    // its errors point to the same place.
    key.value = rules.value ? rules.value(*value, entry + ".value") : entryNumber(*value, entry + ".value");
    return key;
}

} // namespace

// Avoids a stray dot when either side is empty: "" and "keys" give "keys", "curve" and "keys" give
// "curve.keys".
std::string joinEntry(const std::string& outer, const std::string& inner) {
    if (outer.empty())
        return inner;
    return inner.empty() ? outer : outer + "." + inner;
}

std::string entryText(const Json& value, const std::string& entry) {
    if (!value.is_string())
        fail(entry, "must be a string, found " + describeJsonType(value));
    return value.get<std::string>();
}

// The type is tested first so that a string and a number out of range get different messages.
float entryNumber(const Json& value, const std::string& entry) {
    if (!value.is_number())
        fail(entry, "must be a number, found " + describeJsonType(value));
    const std::optional<float> number = contentNumber(value);
    if (!number)
        fail(entry, "must be a finite number within 1e6 of 0, found " + value.dump());
    return *number;
}

// The stream drops trailing zeros, giving "0.5 s" where std::to_string would give "0.500000".
std::string secondsText(float value) {
    std::ostringstream out;
    out << value << " s";
    return out.str();
}

// Must list the same names as the branches in readCurve, which passes over other entries without
// complaint; a caller can use this to tell them apart.
bool isCurveEntry(std::string_view name) {
    return name == "interpolation" || name == "keys" || name == "preWrap" || name == "postWrap";
}

AnimationCurve readCurve(const Json& description, const std::string& entry, const CurveRules& rules) {
    AnimationCurve curve;
    const Json* keys = nullptr;
    // Tells an interpolation the file names from the default, as only a named one can clash with
    // rules.only.
    bool hasInterpolation = false;
    for (const auto& [key, value] : description.items()) {
        const std::string where = joinEntry(entry, key);
        if (key == "interpolation") {
            curve.interpolation = entryChoice(value, where, interpolations);
            hasInterpolation = true;
        } else if (key == "keys") {
            if (!value.is_array())
                fail(where, "must be an array, found " + describeJsonType(value));
            // Only remembered for now, because the interpolation is not settled until rules.only
            // has been applied.
            keys = &value;
        } else if (key == "preWrap") {
            curve.preWrap = entryChoice(value, where, wraps);
        } else if (key == "postWrap") {
            curve.postWrap = entryChoice(value, where, wraps);
        }
    }
    // When just one interpolation is allowed, the file may leave it out but not name another. It
    // is set before the keys are read so that tangents are judged by it.
    if (rules.only) {
        if (hasInterpolation && curve.interpolation != *rules.only)
            fail(joinEntry(entry, "interpolation"),
                 std::string("must be \"") + nameOf(*rules.only, interpolations) + "\" " + rules.onlyBecause);
        curve.interpolation = *rules.only;
    }
    if (!keys || keys->empty())
        fail(entry, "needs \"keys\", at least one");
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string where = joinEntry(entry, "keys[" + std::to_string(i) + "]");
        Keyframe key = keyframe((*keys)[i], where, curve.interpolation, rules);
        // Equal times are refused as well: keys at 0, 1 and 1 fail at keys[2], with a message
        // naming 1 s.
        if (!curve.keys.empty() && key.time <= curve.keys.back().time)
            fail(where, "must come after the key before it, at " + secondsText(curve.keys.back().time) +
                            "; keys go in increasing time");
        curve.keys.push_back(key);
    }
    return curve;
}

// An empty curve is written with an empty "keys", which readCurve refuses, so a curve needs at
// least one key to be read back.
Json writeCurve(const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& key : curve.keys) {
        Json written = {writeNumber(key.time), writeNumber(key.value)};
        // Tangents of other interpolations are never read; the file would refuse them.
        if (curve.interpolation == Interpolation::Smooth &&
            (key.inTangent != 0.0f || key.outTangent != 0.0f)) {
            // Both tangents go in even if one is 0, because the array form has two or four
            // numbers: time 1, value 2, tangents 0 and 1.5 become [1, 2, 0, 1.5].
            written.push_back(writeNumber(key.inTangent));
            written.push_back(writeNumber(key.outTangent));
        }
        keys.push_back(written);
    }
    // Each inner list is a pair that starts with a string, so Json builds an object here, while
    // the two plain numbers of a key above become an array.
    Json out = {{"interpolation", nameOf(curve.interpolation, interpolations)}, {"keys", keys}};
    // Clamp is left out on both sides, so reading back relies on a new AnimationCurve starting
    // with it.
    if (curve.preWrap != CurveWrap::Clamp)
        out["preWrap"] = nameOf(curve.preWrap, wraps);
    if (curve.postWrap != CurveWrap::Clamp)
        out["postWrap"] = nameOf(curve.postWrap, wraps);
    return out;
}

} // namespace platform
