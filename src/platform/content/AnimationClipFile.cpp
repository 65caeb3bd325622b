/*
 * Turns the JSON description of an animation into an AnimationClip, checking each entry on the
 * way. ClipReader first reads the clip's own settings, then its curves and events, whose times
 * must lie within the clip's length. Sprite keys are resolved through Assets while their curve is
 * read. Problems are thrown as EntryProblem with the entry's position, and readAnimationClip turns
 * them into a ContentError that starts with the file's label.
 */
#include "platform/content/AnimationClipFile.h"

#include "platform/base/FileRead.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/CurveFile.h"
#include "platform/content/Json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Ties a property's name in the file to the value it animates and the index of the component
// within that value.
struct PropertyName {
    const char* name;
    AnimatedValue value;
    int component;
};

// The text listing the allowed names in curve() repeats this table by hand, so a new row needs a
// change there too.
constexpr PropertyName properties[] = {
    {"localPosition.x", AnimatedValue::LocalPosition, 0},
    {"localPosition.y", AnimatedValue::LocalPosition, 1},
    {"localPosition.z", AnimatedValue::LocalPosition, 2},
    {"localRotation.x", AnimatedValue::LocalRotation, 0},
    {"localRotation.y", AnimatedValue::LocalRotation, 1},
    {"localRotation.z", AnimatedValue::LocalRotation, 2},
    {"localScale.x", AnimatedValue::LocalScale, 0},
    {"localScale.y", AnimatedValue::LocalScale, 1},
    {"localScale.z", AnimatedValue::LocalScale, 2},
    {"color.r", AnimatedValue::Color, 0},
    {"color.g", AnimatedValue::Color, 1},
    {"color.b", AnimatedValue::Color, 2},
    {"color.a", AnimatedValue::Color, 3},
    {"sprite", AnimatedValue::Sprite, 0},
    {"active", AnimatedValue::Active, 0},
};

constexpr std::pair<const char*, WrapMode> wrapModes[] = {
    {"once", WrapMode::Once},
    {"loop", WrapMode::Loop},
    {"pingPong", WrapMode::PingPong},
    {"clampForever", WrapMode::ClampForever},
};

// Reads one clip file; every failure names the entry ("curves[1].keys[0]").
class ClipReader {
public:
    explicit ClipReader(Assets& assets) : assets_(assets) {}

    AnimationClip read(const Json& description, const std::string& name) {
        AnimationClip clip;
        // The caller's name holds unless the description has a "name" of its own.
        clip.name = name;
        if (!description.is_object())
            fail("", "an animation is an object {\"name\", \"length\", \"wrap\", \"curves\", \"events\"}");
        // Remember which keys appeared, since clip.wrap alone cannot tell a given value from its
        // default.
        bool loopGiven = false, wrapGiven = false;
        for (const auto& [key, value] : description.items()) {
            if (key == "name") {
                clip.name = entryText(value, key);
            } else if (key == "length") {
                clip.length = entryNumber(value, key);
                if (clip.length < 0.0f)
                    fail(key, "must not be below 0");
            } else if (key == "loop") {
                if (!value.is_boolean())
                    fail(key, "must be true or false");
                if (value.get<bool>())
                    clip.wrap = WrapMode::Loop;
                // Set for false as well: "loop": false leaves the default wrap but still clashes
                // with a "wrap" entry.
                loopGiven = true;
            } else if (key == "wrap") {
                clip.wrap = entryChoice(value, key, wrapModes);
                wrapGiven = true;
            } else if (key != "curves" && key != "events") {
                fail(key, "is not a name, length (seconds), wrap, loop, curves or events");
            }
        }
        // Giving both is refused even when they agree, as in "loop": true with "wrap": "loop".
        if (loopGiven && wrapGiven)
            fail("loop", "and \"wrap\" say the same thing; give only \"wrap\"");
        // Curves and events wait until here because their times are checked against the length,
        // which may stand after them in the file.
        length_ = clip.length;
        // list() runs in the loop's condition, so a value that is no array is refused before the
        // first index into it.
        if (auto curves = description.find("curves"); curves != description.end())
            for (std::size_t i = 0; i < list(*curves, "curves").size(); ++i)
                clip.curves.push_back(curve((*curves)[i], "curves[" + std::to_string(i) + "]"));
        if (auto events = description.find("events"); events != description.end())
            for (std::size_t i = 0; i < list(*events, "events").size(); ++i)
                clip.events.push_back(event((*events)[i], "events[" + std::to_string(i) + "]"));
        // Puts events in time order whatever their order in the file; the stable sort keeps file
        // order among events at the same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return clip;
    }

private:
    // Reported with the file's name by readAnimationClip.
    [[noreturn]] static void fail(const std::string& entry, const std::string& problem) {
        // An empty entry stands for the description as a whole and is left out of the final
        // message.
        throw EntryProblem{entry, problem};
    }

    const Json& list(const Json& value, const std::string& entry) const {
        if (!value.is_array())
            fail(entry, "must be an array, found " + describeJsonType(value));
        return value;
    }

    float time(const Json& value, const std::string& entry) const {
        const float when = entryNumber(value, entry);
        // Both ends are allowed, so an event may sit exactly at the clip's length.
        if (when < 0.0f || when > length_)
            fail(entry, value.dump() + " lies outside the clip, 0 to " + secondsText(length_));
        return when;
    }

    ClipCurve curve(const Json& description, const std::string& entry) {
        if (!description.is_object())
            fail(entry, "a curve is an object {\"path\", \"property\", \"interpolation\", \"keys\"}");
        ClipCurve out;
        bool hasProperty = false;
        for (const auto& [key, value] : description.items()) {
            const std::string where = entry + "." + key;
            if (key == "path") {
                out.path = entryText(value, where);
                // An empty path is accepted as it is; the check is for paths that name children.
                if (!out.path.empty() && !isChildPath(out.path))
                    fail(where, quotedPiece(out.path) + " is not a path of child names such as \"Arm/Hand\"");
            } else if (key == "property") {
                const std::string name = entryText(value, where);
                const auto found = std::find_if(std::begin(properties), std::end(properties),
                                                [&](const PropertyName& p) { return name == p.name; });
                if (found == std::end(properties))
                    fail(where, quotedPiece(name) +
                                    " is not localPosition.x/y/z, localRotation.x/y/z, localScale.x/y/z, "
                                    "color.r/g/b/a, sprite or active");
                out.value = found->value;
                out.component = found->component;
                // Needed because out.value holds some value even when no property was given.
                hasProperty = true;
            } else if (!isCurveEntry(key)) {
                // Entries that isCurveEntry() accepts pass through this loop untouched;
                // readCurve() gets the same description below.
                fail(where, "is not a path, property, interpolation, keys, preWrap or postWrap");
            }
        }
        if (!hasProperty)
            fail(entry, "needs a \"property\"");
        // The rules depend on the property, so the keys are read after the loop, and "keys" may
        // come before "property" in the file.
        CurveRules rules;
        rules.earliest = 0.0f;
        rules.latest = length_;
        rules.span = "the clip, 0 to " + secondsText(length_);
        if (out.value == AnimatedValue::Sprite || out.value == AnimatedValue::Active) {
            rules.only = Interpolation::Stepped;
            rules.onlyBecause = "for a sprite or an active flag";
            // Holds a reference to the local `out` and fills out.sprites as keys are read, so it
            // must not be called after curve() returns.
            rules.value = [this, &out](const Json& value, const std::string& where) {
                return keyValue(value, where, out);
            };
        }
        out.curve = readCurve(description, entry, rules);
        return out;
    }

    // True when no name between slashes is empty. "Arm/Hand" passes; "/Arm" and "Arm//Hand" fail
    // on a slash at the start of a name, and "Arm/" fails because nothing follows its last slash.
    static bool isChildPath(const std::string& path) {
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = path.find('/', start);
            if (slash == start || start == path.size())
                return false;
            if (slash == std::string::npos)
                return true;
            start = slash + 1;
        }
    }

    // A sprite key's value indexes the curve's sprites; an active key's is 1 or 0.
    float keyValue(const Json& value, const std::string& entry, ClipCurve& curve) {
        if (curve.value == AnimatedValue::Active) {
            if (!value.is_boolean())
                throw EntryProblem{entry, "must be true or false, found " + describeJsonType(value)};
            return value.get<bool>() ? 1.0f : 0.0f;
        }
        // Taken before the push, so the first sprite key gets 0 and the next 1. Each key adds its
        // own element, even for a repeated picture or null, which keeps indices and sprites in
        // step.
        const auto index = static_cast<float>(curve.sprites.size());
        curve.sprites.push_back(sprite(value, entry));
        return index;
    }

    // A picture's content path, or null for no sprite.
    std::shared_ptr<const Sprite> sprite(const Json& value, const std::string& entry) {
        if (value.is_null())
            return nullptr;
        if (!value.is_string())
            throw EntryProblem{entry, "must be a string, found " + describeJsonType(value)};
        SpriteSpec spec;
        spec.art = value.get<std::string>();
        try {
            return assets_.sprite(spec);
        } catch (const ContentError& error) {
            // Rethrown as an EntryProblem so that the message also names the key whose picture
            // failed.
            throw EntryProblem{entry, error.what()};
        }
    }

    AnimationEvent event(const Json& description, const std::string& entry) {
        if (!description.is_object())
            fail(entry, "an event is an object {\"time\", \"method\", \"argument\"}");
        AnimationEvent out;
        bool hasTime = false;
        for (const auto& [key, value] : description.items()) {
            const std::string where = entry + "." + key;
            if (key == "time") {
                out.time = time(value, where);
                hasTime = true;
            } else if (key == "method") {
                out.method = entryText(value, where);
            } else if (key == "argument") {
                out.argument = argument(value, where);
            } else {
                fail(where, "is not a time, method or argument");
            }
        }
        if (!hasTime)
            fail(entry, "needs a \"time\"");
        // Catches a missing method as well as one given as empty text.
        if (out.method.empty())
            fail(entry, "needs a \"method\", the name of the method it calls");
        return out;
    }

    // The way a number is written picks the argument's type: 3 becomes an int, 3.0 a float.
    MethodArgument argument(const Json& value, const std::string& entry) const {
        if (value.is_string())
            return value.get<std::string>();
        if (value.is_number_integer()) {
            // Compared as a double, which holds both int limits exactly and also takes unsigned
            // values too large for int64_t. 3000000000 is refused here, so the cast below cannot
            // change a value.
            const double whole = value.get<double>();
            if (whole < INT_MIN || whole > INT_MAX)
                fail(entry, value.dump() + " does not fit an int");
            return static_cast<int>(value.get<std::int64_t>());
        }
        if (value.is_number_float())
            return entryNumber(value, entry);
        fail(entry, "must be an int, a float or a string, found " + describeJsonType(value));
    }

    Assets& assets_;
    float length_ = 0.0f;
};

} // namespace

AnimationClip readAnimationClip(const Json& description, const std::string& label, const std::string& name,
                                Assets& assets) {
    try {
        // A new reader for each clip, so length_ does not carry over from another one.
        return ClipReader(assets).read(description, name);
    } catch (const EntryProblem& problem) {
        // With label "walk" and a negative length the message reads: walk: "length" must not be
        // below 0.
        throw ContentError(label + ": " + (problem.entry.empty() ? "" : quotedPiece(problem.entry) + " ") +
                           problem.problem);
    }
}

} // namespace platform
