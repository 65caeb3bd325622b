#include "platform/content/AnimationClipFile.h"

#include "platform/base/FileRead.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/Json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <utility>

namespace platform {

namespace {

struct PropertyName {
    const char* name;
    AnimatedValue value;
    int component;
};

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

constexpr std::pair<const char*, Interpolation> interpolations[] = {
    {"linear", Interpolation::Linear},
    {"smooth", Interpolation::Smooth},
    {"stepped", Interpolation::Stepped},
};

// Reads one clip file; every failure names the file and the entry ("curves[1].keys[0]").
class ClipReader {
public:
    ClipReader(const std::string& label, Assets& assets) : label_(label), assets_(assets) {}

    AnimationClip read(const Json& description, const std::string& name) {
        AnimationClip clip;
        clip.name = name;
        if (!description.is_object())
            fail("", "an animation is an object {\"name\", \"length\", \"wrap\", \"curves\", \"events\"}");
        bool loopGiven = false, wrapGiven = false;
        for (const auto& [key, value] : description.items()) {
            if (key == "name") {
                clip.name = text(value, key);
            } else if (key == "length") {
                clip.length = number(value, key);
                if (clip.length < 0.0f)
                    fail(key, "must not be below 0");
            } else if (key == "loop") {
                if (!value.is_boolean())
                    fail(key, "must be true or false");
                if (value.get<bool>())
                    clip.wrap = WrapMode::Loop;
                loopGiven = true;
            } else if (key == "wrap") {
                clip.wrap = choice(value, key, wrapModes);
                wrapGiven = true;
            } else if (key != "curves" && key != "events") {
                fail(key, "is not a name, length (seconds), wrap, loop, curves or events");
            }
        }
        if (loopGiven && wrapGiven)
            fail("loop", "and \"wrap\" say the same thing; give only \"wrap\"");
        length_ = clip.length;
        if (auto curves = description.find("curves"); curves != description.end())
            for (std::size_t i = 0; i < list(*curves, "curves").size(); ++i)
                clip.curves.push_back(curve((*curves)[i], "curves[" + std::to_string(i) + "]"));
        if (auto events = description.find("events"); events != description.end())
            for (std::size_t i = 0; i < list(*events, "events").size(); ++i)
                clip.events.push_back(event((*events)[i], "events[" + std::to_string(i) + "]"));
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return clip;
    }

private:
    [[noreturn]] void fail(const std::string& entry, const std::string& problem) const {
        throw ContentError(label_ + ": " + (entry.empty() ? "" : quotedPiece(entry) + " ") + problem);
    }

    const Json& list(const Json& value, const std::string& entry) const {
        if (!value.is_array())
            fail(entry, "must be an array, found " + describeJsonType(value));
        return value;
    }

    std::string text(const Json& value, const std::string& entry) const {
        if (!value.is_string())
            fail(entry, "must be a string, found " + describeJsonType(value));
        return value.get<std::string>();
    }

    float number(const Json& value, const std::string& entry) const {
        if (!value.is_number())
            fail(entry, "must be a number, found " + describeJsonType(value));
        const std::optional<float> number = contentNumber(value);
        if (!number)
            fail(entry, "must be a finite number within 1e6 of 0, found " + value.dump());
        return *number;
    }

    float time(const Json& value, const std::string& entry) const {
        const float when = number(value, entry);
        if (when < 0.0f || when > length_)
            fail(entry, value.dump() + " lies outside the clip, 0 to " + seconds(length_));
        return when;
    }

    static std::string seconds(float value) {
        std::ostringstream text;
        text << value << " s";
        return text.str();
    }

    template <class T, std::size_t N>
    T choice(const Json& value, const std::string& entry, const std::pair<const char*, T> (&names)[N]) const {
        const std::string given = text(value, entry);
        std::string known;
        for (const auto& [name, option] : names) {
            if (given == name)
                return option;
            known += std::string(known.empty() ? "" : ", ") + name;
        }
        fail(entry, "is " + quotedPiece(given) + ", not one of " + known);
    }

    ClipCurve curve(const Json& description, const std::string& entry) {
        if (!description.is_object())
            fail(entry, "a curve is an object {\"path\", \"property\", \"interpolation\", \"keys\"}");
        ClipCurve out;
        const Json* keys = nullptr;
        bool hasProperty = false, hasInterpolation = false;
        for (const auto& [key, value] : description.items()) {
            const std::string where = entry + "." + key;
            if (key == "path") {
                out.path = text(value, where);
                if (!out.path.empty() && !isChildPath(out.path))
                    fail(where, quotedPiece(out.path) + " is not a path of child names such as \"Arm/Hand\"");
            } else if (key == "property") {
                const std::string name = text(value, where);
                const auto found = std::find_if(std::begin(properties), std::end(properties),
                                                [&](const PropertyName& p) { return name == p.name; });
                if (found == std::end(properties))
                    fail(where, quotedPiece(name) +
                                    " is not localPosition.x/y/z, localRotation.x/y/z, localScale.x/y/z, "
                                    "color.r/g/b/a, sprite or active");
                out.value = found->value;
                out.component = found->component;
                hasProperty = true;
            } else if (key == "interpolation") {
                out.curve.interpolation = choice(value, where, interpolations);
                hasInterpolation = true;
            } else if (key == "keys") {
                keys = &list(value, where);
            } else {
                fail(where, "is not a path, property, interpolation or keys");
            }
        }
        if (!hasProperty)
            fail(entry, "needs a \"property\"");
        const bool stepped = out.value == AnimatedValue::Sprite || out.value == AnimatedValue::Active;
        if (stepped) {
            if (hasInterpolation && out.curve.interpolation != Interpolation::Stepped)
                fail(entry + ".interpolation", "must be \"stepped\" for a sprite or an active flag");
            out.curve.interpolation = Interpolation::Stepped;
        }
        if (!keys || keys->empty())
            fail(entry, "needs \"keys\", at least one");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const std::string where = entry + ".keys[" + std::to_string(i) + "]";
            Keyframe key = keyframe((*keys)[i], where, out);
            if (!out.curve.keys.empty() && key.time <= out.curve.keys.back().time)
                fail(where, "must come after the key before it, at " + seconds(out.curve.keys.back().time) +
                                "; keys go in increasing time");
            out.curve.keys.push_back(key);
        }
        return out;
    }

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

    // [time, value], [time, value, inTangent, outTangent] or {"time", "value", "inTangent", "outTangent"}.
    Keyframe keyframe(const Json& description, const std::string& entry, ClipCurve& curve) {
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
        if (!time || !value)
            fail(entry, "a key is [time, value], [time, value, inTangent, outTangent] or an object of these");
        if ((in || out) && curve.curve.interpolation != Interpolation::Smooth)
            fail(entry, "has tangents, which only a \"smooth\" curve uses");
        Keyframe key;
        key.time = this->time(*time, entry + ".time");
        if (in)
            key.inTangent = number(*in, entry + ".inTangent");
        if (out)
            key.outTangent = number(*out, entry + ".outTangent");
        if (curve.value == AnimatedValue::Active) {
            if (!value->is_boolean())
                fail(entry + ".value", "must be true or false, found " + describeJsonType(*value));
            key.value = value->get<bool>() ? 1.0f : 0.0f;
        } else if (curve.value == AnimatedValue::Sprite) {
            key.value = static_cast<float>(curve.sprites.size());
            curve.sprites.push_back(sprite(*value, entry + ".value"));
        } else {
            key.value = number(*value, entry + ".value");
        }
        return key;
    }

    // A picture's content path, or null for no sprite.
    std::shared_ptr<const Sprite> sprite(const Json& value, const std::string& entry) {
        if (value.is_null())
            return nullptr;
        SpriteSpec spec;
        spec.art = text(value, entry);
        try {
            return assets_.sprite(spec);
        } catch (const ContentError& error) {
            fail(entry, error.what());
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
                out.method = text(value, where);
            } else if (key == "argument") {
                out.argument = argument(value, where);
            } else {
                fail(where, "is not a time, method or argument");
            }
        }
        if (!hasTime)
            fail(entry, "needs a \"time\"");
        if (out.method.empty())
            fail(entry, "needs a \"method\", the name of the method it calls");
        return out;
    }

    MethodArgument argument(const Json& value, const std::string& entry) const {
        if (value.is_string())
            return value.get<std::string>();
        if (value.is_number_integer()) {
            const double whole = value.get<double>();
            if (whole < INT_MIN || whole > INT_MAX)
                fail(entry, value.dump() + " does not fit an int");
            return static_cast<int>(value.get<std::int64_t>());
        }
        if (value.is_number_float())
            return number(value, entry);
        fail(entry, "must be an int, a float or a string, found " + describeJsonType(value));
    }

    const std::string& label_;
    Assets& assets_;
    float length_ = 0.0f;
};

} // namespace

AnimationClip readAnimationClip(const Json& description, const std::string& label, const std::string& name,
                                Assets& assets) {
    return ClipReader(label, assets).read(description, name);
}

} // namespace platform
