#include "platform/content/FieldCodec.h"

#include "platform/Euler.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/ProjectSettings.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {
[[noreturn]] void wrongType(const Json& value, const std::string& expected, LoadContext& context) {
    context.fail("expected " + expected + ", found " + describeJsonType(value));
}

float number(const Json& value, LoadContext& context) {
    if (!value.is_number())
        wrongType(value, "a number", context);
    return value.get<float>();
}

// An array of between `least` and `most` numbers.
std::vector<float> numbers(const Json& value, std::size_t least, std::size_t most, const std::string& expected,
                           LoadContext& context) {
    if (!value.is_array() || value.size() < least || value.size() > most)
        wrongType(value, expected, context);
    std::vector<float> result;
    for (const Json& entry : value) {
        if (!entry.is_number())
            wrongType(value, expected, context);
        result.push_back(entry.get<float>());
    }
    return result;
}
} // namespace

void FieldCodec<bool>::read(const Json& value, bool& out, LoadContext& context) {
    if (!value.is_boolean())
        wrongType(value, "true or false", context);
    out = value.get<bool>();
}

void FieldCodec<int>::read(const Json& value, int& out, LoadContext& context) {
    if (!value.is_number_integer())
        wrongType(value, "a whole number", context);
    const auto wide = value.get<long long>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        context.fail("the number " + std::to_string(wide) + " is out of range");
    out = static_cast<int>(wide);
}

void FieldCodec<float>::read(const Json& value, float& out, LoadContext& context) { out = number(value, context); }

void FieldCodec<std::string>::read(const Json& value, std::string& out, LoadContext& context) {
    if (!value.is_string())
        wrongType(value, "a string", context);
    out = value.get<std::string>();
}

void FieldCodec<Vec2>::read(const Json& value, Vec2& out, LoadContext& context) {
    auto v = numbers(value, 2, 2, "[x, y]", context);
    out = {v[0], v[1]};
}

void FieldCodec<Vec3>::read(const Json& value, Vec3& out, LoadContext& context) {
    auto v = numbers(value, 2, 3, "[x, y] or [x, y, z]", context);
    out = {v[0], v[1], v.size() == 3 ? v[2] : 0.0f};
}

void FieldCodec<Quat>::read(const Json& value, Quat& out, LoadContext& context) {
    auto v = numbers(value, 3, 3, "Euler angles [x, y, z] in degrees", context);
    out = rotationFromEuler({v[0], v[1], v[2]});
}

void FieldCodec<Color>::read(const Json& value, Color& out, LoadContext& context) {
    const std::string expected = "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
    if (value.is_string()) {
        auto parsed = Color::fromHex(value.get<std::string>());
        if (!parsed)
            context.fail("expected " + expected);
        out = *parsed;
        return;
    }
    auto v = numbers(value, 3, 4, expected, context);
    for (float channel : v)
        if (channel < 0.0f || channel > 1.0f)
            context.fail("colour channels lie in 0..1");
    out = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

void FieldCodec<SortingLayer>::read(const Json& value, SortingLayer& out, LoadContext& context) {
    if (!value.is_string())
        wrongType(value, "a sorting layer name", context);
    const int id = context.project().sortingLayerId(value.get<std::string>());
    if (id < 0)
        context.fail("\"" + value.get<std::string>() + "\" is not a sorting layer of the project");
    out.id = id;
}

void FieldCodec<LayerMask>::read(const Json& value, LayerMask& out, LoadContext& context) {
    if (value.is_string() && value.get<std::string>() == "everything") {
        out = LayerMask::everything();
        return;
    }
    if (!value.is_array())
        wrongType(value, "an array of physics layer names or \"everything\"", context);
    out = LayerMask::none();
    for (const Json& name : value) {
        const int layer = name.is_string() ? context.project().physicsLayerNumber(name.get<std::string>()) : -1;
        if (layer < 0)
            context.fail(name.dump() + " is not a physics layer of the project");
        out.bits |= LayerMask::of(layer).bits;
    }
}

void FieldCodec<std::shared_ptr<const Sprite>>::read(const Json& value, std::shared_ptr<const Sprite>& out,
                                                      LoadContext& context) {
    SpriteSpec spec;
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (value.is_string()) {
        spec.art = value.get<std::string>();
    } else if (value.is_object()) {
        for (const auto& [key, entry] : value.items()) {
            if (key == "art") {
                if (!entry.is_string())
                    wrongType(entry, "the picture's content path", context);
                spec.art = entry.get<std::string>();
            } else if (key == "pivot") {
                auto v = numbers(entry, 2, 2, "a pivot [x, y]", context);
                spec.pivot = {v[0], v[1]};
            } else if (key == "pixelsPerUnit")
                spec.pixelsPerUnit = number(entry, context);
            else if (key == "border") {
                auto v = numbers(entry, 4, 4, "a border [left, bottom, right, top]", context);
                spec.border = {v[0], v[1], v[2], v[3]};
            } else
                context.fail("a sprite takes \"art\", \"pivot\", \"pixelsPerUnit\" and \"border\", not \"" + key + "\"");
        }
        if (spec.art.empty())
            context.fail("a sprite needs \"art\", the content path of its picture");
    } else {
        wrongType(value, "a picture's content path or a sprite object", context);
    }
    try {
        out = context.assets().sprite(spec);
    } catch (const ContentError& error) {
        context.fail(error.what());
    }
}

void FieldCodec<std::shared_ptr<const Template>>::read(const Json& value, std::shared_ptr<const Template>& out,
                                                        LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string())
        wrongType(value, "a template's content path", context);
    out = context.loadTemplate(value.get<std::string>());
}

namespace {
// Null, or a content path the assets turn into a loaded asset.
template <class Asset, class Load>
void readAsset(const Json& value, std::shared_ptr<const Asset>& out, const char* what, LoadContext& context, Load load) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string())
        wrongType(value, what, context);
    try {
        out = load(value.get<std::string>());
    } catch (const ContentError& error) {
        context.fail(error.what());
    }
}
} // namespace

void FieldCodec<std::shared_ptr<const AudioClip>>::read(const Json& value, std::shared_ptr<const AudioClip>& out,
                                                         LoadContext& context) {
    readAsset(value, out, "a sound's content path", context,
              [&](const std::string& path) { return context.assets().audioClip(path); });
}

void FieldCodec<std::shared_ptr<const AnimationClip>>::read(const Json& value,
                                                             std::shared_ptr<const AnimationClip>& out,
                                                             LoadContext& context) {
    readAsset(value, out, "an animation's content path", context,
              [&](const std::string& path) { return context.assets().animationClip(path); });
}

ReferenceText parseReference(const Json& value, LoadContext& context) {
    const std::string expected = "a reference \"#id\" or \"#id:Type\"";
    if (!value.is_string())
        wrongType(value, expected, context);
    const std::string text = value.get<std::string>();
    if (text.size() < 2 || text[0] != '#')
        context.fail("expected " + expected + ", found \"" + text + "\"");
    const std::size_t colon = text.find(':');
    ReferenceText reference{text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1),
                            colon == std::string::npos ? std::string() : text.substr(colon + 1)};
    if (reference.id.empty() || (colon != std::string::npos && reference.type.empty()))
        context.fail("expected " + expected + ", found \"" + text + "\"");
    return reference;
}

GameObject& referencedObject(const ReferenceText& reference, LoadContext& context) {
    GameObject* object = context.objectWithId(reference.id);
    if (!object)
        context.fail("no object in the file has the id \"" + reference.id + "\"");
    return *object;
}

Component& referencedComponent(GameObject& object, const ReferenceText& reference, LoadContext& context) {
    const ComponentType* type = context.registry().find(reference.type);
    if (!type)
        context.fail("\"" + reference.type + "\" is not a component type");
    for (const auto& component : object.components())
        if (type->isInstance(*component))
            return *component;
    context.fail("the object \"#" + reference.id + "\" has no " + reference.type);
}

} // namespace platform
