/*
 * Turns JSON values into typed component fields and back, checking shape and range before a value
 * is accepted. Readers share the small helpers at the top and report a bad value through
 * LoadContext::fail, which does not return; the context also holds the field name that the report
 * uses, so nested readers lengthen that name and put it back. Layers, assets and templates are
 * looked up through the context while reading. References to objects are only parsed at first and
 * are resolved in deferred steps, so a field being read must stay at its address until those have
 * run. Writers are given a WriteContext and choose the shortest form that their reader takes back,
 * such as a bare path for a sprite with default settings.
 */
#include "platform/content/FieldCodec.h"

#include "platform/base/Euler.h"
#include "platform/base/FileRead.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/CurveFile.h"
#include "platform/content/ProjectSettings.h"
#include "platform/content/Template.h"
#include "platform/render/Gradient.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/ui/Ui.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace platform {

namespace {
// Since this does not return, callers go straight on to use the value after a failed check, with
// no else branch. A change that let it return would send them on with a value of the wrong type.
[[noreturn]] void wrongType(const Json& value, const std::string& expected, LoadContext& context) {
    context.fail("expected " + expected + ", found " + describeJsonType(value));
}

float number(const Json& value, LoadContext& context) {
    if (!value.is_number())
        wrongType(value, "a number", context);
    // contentNumber gives nothing for a number outside the content range, and fail does not
    // return, so the dereference below is reached only with a value.
    const std::optional<float> number = contentNumber(value);
    if (!number)
        context.fail("the number " + value.dump() + " is out of range (at most 1e6 either way)");
    return *number;
}

// An array of between `least` and `most` numbers.
std::vector<float> numbers(const Json& value, std::size_t least, std::size_t most,
                           const std::string& expected, LoadContext& context) {
    // Equal bounds ask for a fixed length, as 2 and 2 do for [x, y]; callers index the result on
    // the strength of this check.
    if (!value.is_array() || value.size() < least || value.size() > most)
        wrongType(value, expected, context);
    std::vector<float> result;
    for (const Json& entry : value) {
        // A stray element is reported against the whole array, so the message shows the shape to
        // write. A number that is merely out of range gets its own message from number().
        if (!entry.is_number())
            wrongType(value, expected, context);
        result.push_back(number(entry, context));
    }
    return result;
}

Json writeNumbers(std::initializer_list<float> values) {
    Json list = Json::array();
    for (float value : values)
        list.push_back(writeNumber(value));
    return list;
}

// Two hex digits for a channel, or nothing when it is not a whole number of 255ths.
std::optional<std::string> hexChannel(float channel) {
    // The channel is rounded to a step and divided back, and only an exact match counts. 0.2 gives
    // step 51, which divides back to 0.2 and becomes "33"; 0.5 rounds from 127.5 to 128, which
    // divides back to about 0.502, so it has no hex form. The range test also keeps both digit
    // indexes within the table.
    const long steps = std::lround(channel * 255.0f);
    if (steps < 0 || steps > 255 || float(steps) / 255.0f != channel)
        return std::nullopt;
    constexpr char digits[] = "0123456789abcdef";
    return std::string{digits[steps / 16], digits[steps % 16]};
}
} // namespace

Json writeNumber(float value) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(value))
        return nullptr;
    char text[32];
    // Widening the float directly would show its rounding error: 0.1f becomes 0.10000000149011612
    // as a double. Going through the shortest decimal text of the float, "0.1", gives the double
    // that prints as 0.1. to_chars adds no terminator, so written.ptr marks the end of the text.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

void FieldCodec<bool>::read(const Json& value, bool& out, LoadContext& context) {
    // Nothing is converted: 1 and "true" are refused.
    if (!value.is_boolean())
        wrongType(value, "true or false", context);
    out = value.get<bool>();
}

Json FieldCodec<bool>::write(bool value, const WriteContext&) {
    return value;
}

void FieldCodec<int>::read(const Json& value, int& out, LoadContext& context) {
    // The test is on how the number is written, so 3.0 is refused although its value is whole. It
    // holds for signed and unsigned JSON integers alike.
    if (!value.is_number_integer())
        wrongType(value, "a whole number", context);
    // Beyond the range of long long a number is unsigned, and must not wrap round into range.
    const auto wide =
        value.is_number_unsigned() && value.get<unsigned long long>() > std::numeric_limits<int>::max()
            ? std::numeric_limits<long long>::max()
            : value.get<long long>();
    // The comparison is made in long long, before narrowing. 3000000000 was replaced above by the
    // largest long long and fails the upper bound; -3000000000 arrives as it is and fails the
    // lower one.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        context.fail("the number " + value.dump() + " is out of range");
    out = static_cast<int>(wide);
}

Json FieldCodec<int>::write(int value, const WriteContext&) {
    return value;
}

void FieldCodec<float>::read(const Json& value, float& out, LoadContext& context) {
    out = number(value, context);
}

Json FieldCodec<float>::write(float value, const WriteContext&) {
    return writeNumber(value);
}

void FieldCodec<std::string>::read(const Json& value, std::string& out, LoadContext& context) {
    if (!value.is_string())
        wrongType(value, "a string", context);
    out = value.get<std::string>();
}

Json FieldCodec<std::string>::write(const std::string& value, const WriteContext&) {
    return value;
}

void FieldCodec<Vec2>::read(const Json& value, Vec2& out, LoadContext& context) {
    auto v = numbers(value, 2, 2, "[x, y]", context);
    out = {v[0], v[1]};
}

Json FieldCodec<Vec2>::write(Vec2 value, const WriteContext&) {
    return writeNumbers({value.x, value.y});
}

// The pair does not go through numbers() because its halves have different types: [2, 1] is taken,
// as a weight may be written whole, but [2.0, 1] is refused at the bone index.
void FieldCodec<BoneWeight>::read(const Json& value, BoneWeight& out, LoadContext& context) {
    if (!value.is_array() || value.size() != 2)
        context.fail("expected [bone index, weight], found " + value.dump());
    FieldCodec<int>::read(value[0], out.bone, context);
    FieldCodec<float>::read(value[1], out.weight, context);
}

Json FieldCodec<BoneWeight>::write(const BoneWeight& value, const WriteContext& context) {
    return Json::array(
        {FieldCodec<int>::write(value.bone, context), FieldCodec<float>::write(value.weight, context)});
}

void FieldCodec<Vec3>::read(const Json& value, Vec3& out, LoadContext& context) {
    auto v = numbers(value, 2, 3, "[x, y] or [x, y, z]", context);
    // The length is known to be 2 or 3 here. The writer gives three numbers, so [1, 2] comes back
    // as [1, 2, 0].
    out = {v[0], v[1], v.size() == 3 ? v[2] : 0.0f};
}

Json FieldCodec<Vec3>::write(Vec3 value, const WriteContext&) {
    return writeNumbers({value.x, value.y, value.z});
}

void FieldCodec<Quat>::read(const Json& value, Quat& out, LoadContext& context) {
    auto v = numbers(value, 3, 3, "Euler angles [x, y, z] in degrees", context);
    out = rotationFromEuler({v[0], v[1], v[2]});
}

// The angles are worked out afresh from the rotation, so they need not be the ones that were read:
// different triples of angles can describe the same rotation.
Json FieldCodec<Quat>::write(Quat value, const WriteContext& context) {
    return FieldCodec<Vec3>::write(eulerFromRotation(value), context);
}

void FieldCodec<Color>::read(const Json& value, Color& out, LoadContext& context) {
    const std::string expected = "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
    if (value.is_string()) {
        // fromHex gives nothing for text it cannot read as a colour, and the message then lists
        // every accepted form.
        auto parsed = Color::fromHex(value.get<std::string>());
        if (!parsed)
            context.fail("expected " + expected);
        out = *parsed;
        return;
    }
    auto v = numbers(value, 3, 4, expected, context);
    // number() only holds values to the much wider content range, so the 0..1 limit has to be
    // checked separately. Both ends are allowed.
    for (float channel : v)
        if (channel < 0.0f || channel > 1.0f)
            context.fail("colour channels lie in 0..1");
    // A colour given with three channels is opaque.
    out = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

Json FieldCodec<Color>::write(Color value, const WriteContext&) {
    std::string hex = "#";
    // One channel without a hex form turns the whole colour into an array. Red 1, green 0, blue 0,
    // alpha 1 gives "#ff0000ff"; with green at 0.5 the result is [1, 0.5, 0, 1].
    for (float channel : {value.r, value.g, value.b, value.a}) {
        auto digits = hexChannel(channel);
        if (!digits)
            return writeNumbers({value.r, value.g, value.b, value.a});
        hex += *digits;
    }
    return hex;
}

namespace {
// A number in 0..1.
float fraction(const Json& value, const char* what, LoadContext& context) {
    // The type and the content range are checked first, so the message about 0..1 is given only
    // for a proper number.
    const float read = number(value, context);
    if (read < 0.0f || read > 1.0f)
        context.fail(std::string(what) + " lies in 0..1, found " + value.dump());
    return read;
}

// The keys of one kind, each an object of "time" and the key's `valueName`.
template <class Key, class ReadValue>
std::vector<Key> gradientKeys(const Json& list, const std::string& listName, const char* valueName,
                              LoadContext& context, ReadValue readValue) {
    // This must be a copy, because the context's field name changes below and each longer name is
    // built from the original. For a field "tint", a fault in the second colour key is reported at
    // "tint.colorKeys[1]".
    const std::string field = context.field();
    context.setField(field + "." + listName);
    if (!list.is_array())
        wrongType(list, "an array of keys", context);
    // Checked before any key is read, so setKeys is not handed more than the maximum. An empty
    // list passes and yields no keys.
    if (list.size() > Gradient::maximumKeys)
        context.fail("at most " + std::to_string(Gradient::maximumKeys) + " keys, found " +
                     std::to_string(list.size()));
    std::vector<Key> keys;
    for (std::size_t i = 0; i < list.size(); ++i) {
        context.setField(field + "." + listName + "[" + std::to_string(i) + "]");
        const Json& entry = list[i];
        // Exactly two entries with both names present leaves no room for an unknown one. It also
        // makes the lookups below valid, since indexing a const Json by a missing name is not
        // allowed.
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("time") || !entry.contains(valueName))
            context.fail("a key is {\"time\": t, " + quotedPiece(valueName) + ": ...}, found " +
                         entry.dump());
        Key key;
        key.time = fraction(entry["time"], "a key's time", context);
        // The caller's function fills in the part of the key that differs between kinds, a colour
        // or an alpha; the time is handled here for both.
        readValue(entry[valueName], key, context);
        keys.push_back(key);
    }
    // Without this, a later fault in the gradient would be reported under the last key read. A
    // failure skips it, which leaves the longer name in place for the message.
    context.setField(field);
    return keys;
}
} // namespace

void FieldCodec<Gradient>::read(const Json& value, Gradient& out, LoadContext& context) {
    if (!value.is_object())
        wrongType(value, "a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}", context);
    // Starting from the keys already in `out` is what lets a missing list keep its defaults.
    std::vector<GradientColorKey> colorKeys = out.colorKeys();
    std::vector<GradientAlphaKey> alphaKeys = out.alphaKeys();
    for (const auto& [key, entry] : value.items()) {
        if (key == "colorKeys")
            colorKeys = gradientKeys<GradientColorKey>(
                entry, key, "color", context,
                [](const Json& colour, GradientColorKey& into, LoadContext& here) {
                    FieldCodec<Color>::read(colour, into.color, here);
                });
        else if (key == "alphaKeys")
            alphaKeys = gradientKeys<GradientAlphaKey>(
                entry, key, "alpha", context,
                [](const Json& alpha, GradientAlphaKey& into, LoadContext& here) {
                    into.alpha = fraction(alpha, "an alpha", here);
                });
        else
            context.fail("a gradient takes \"colorKeys\" and \"alphaKeys\", not " + quotedPiece(key));
    }
    // Both lists are set together once the whole object has been read, so a fault in either leaves
    // the gradient as it was.
    out.setKeys(std::move(colorKeys), std::move(alphaKeys));
}

Json FieldCodec<Gradient>::write(const Gradient& value, const WriteContext& context) {
    Json colorKeys = Json::array(), alphaKeys = Json::array();
    for (const GradientColorKey& key : value.colorKeys()) {
        Json colour = FieldCodec<Color>::write(key.color, context);
        // A colour key's alpha is always 1, so "#rrggbb" says it all.
        if (colour.is_string())
            colour = colour.get<std::string>().substr(0, 7);
        colorKeys.push_back({{"time", writeNumber(key.time)}, {"color", colour}});
    }
    for (const GradientAlphaKey& key : value.alphaKeys())
        alphaKeys.push_back({{"time", writeNumber(key.time)}, {"alpha", writeNumber(key.alpha)}});
    return {{"colorKeys", colorKeys}, {"alphaKeys", alphaKeys}};
}

void FieldCodec<AnimationCurve>::read(const Json& value, AnimationCurve& out, LoadContext& context) {
    if (!value.is_object())
        wrongType(value, "a curve {\"interpolation\": ..., \"keys\": [...]}", context);
    // readCurve leaves entries with other names to its caller. A field has no use for them, so a
    // misspelt name is caught here rather than ignored.
    for (const auto& item : value.items())
        if (!isCurveEntry(item.key()))
            context.fail("a curve takes \"interpolation\", \"keys\", \"preWrap\" and \"postWrap\", not " +
                         quotedPiece(item.key()));
    try {
        // The empty entry name makes readCurve report places relative to the curve. The default
        // rules add no limit of their own on interpolation and take key values as plain numbers.
        out = readCurve(value, "");
    } catch (const EntryProblem& problem) {
        // The place inside the curve is joined to the field: "keys[0].time" in a field "fade" is
        // reported as "fade.keys[0].time", and a fault of the curve as a whole as "fade". The name
        // need not be put back, as fail does not return.
        context.setField(joinEntry(context.field(), problem.entry));
        context.fail(problem.problem);
    }
}

Json FieldCodec<AnimationCurve>::write(const AnimationCurve& value, const WriteContext&) {
    return writeCurve(value);
}

void FieldCodec<SortingLayer>::read(const Json& value, SortingLayer& out, LoadContext& context) {
    if (!value.is_string())
        wrongType(value, "a sorting layer name", context);
    // A negative id means that the project has no layer of that name. The field keeps the id,
    // while the file keeps the name.
    const int id = context.project().sortingLayerId(value.get<std::string>());
    if (id < 0)
        context.fail(quotedPiece(value.get<std::string>()) + " is not a sorting layer of the project");
    out.id = id;
}

Json FieldCodec<SortingLayer>::write(SortingLayer value, const WriteContext& context) {
    return context.project.sortingLayerName(value.id);
}

void FieldCodec<LayerMask>::read(const Json& value, LayerMask& out, LoadContext& context) {
    // Any other string falls through to the array check and is refused there, so even a single
    // layer has to be written as an array.
    if (value.is_string() && value.get<std::string>() == "everything") {
        out = LayerMask::everything();
        return;
    }
    if (!value.is_array())
        wrongType(value, "an array of physics layer names or \"everything\"", context);
    // The default mask is dropped, not added to: an empty array means no layers at all.
    out = LayerMask::none();
    for (const Json& name : value) {
        // An element that is not a string is given -1, the same as an unknown name, so both end in
        // the one message below. Naming a layer twice does no harm, since the bits are combined
        // with OR.
        const int layer =
            name.is_string() ? context.project().physicsLayerNumber(name.get<std::string>()) : -1;
        if (layer < 0)
            context.fail(name.dump() + " is not a physics layer of the project");
        out.bits |= LayerMask::of(layer).bits;
    }
}

Json FieldCodec<LayerMask>::write(LayerMask value, const WriteContext& context) {
    // This comes before the list of names because a full mask written by name would read back with
    // only the bits of the project's named layers.
    if (value == LayerMask::everything())
        return "everything";
    Json names = Json::array();
    for (const PhysicsLayer& layer : context.project.physicsLayers())
        if (value.contains(layer.number))
            names.push_back(layer.name);
    return names;
}

void FieldCodec<std::shared_ptr<const Sprite>>::read(const Json& value, std::shared_ptr<const Sprite>& out,
                                                     LoadContext& context) {
    SpriteSpec spec;
    // Null clears the sprite, whatever default the field had.
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (value.is_string()) {
        // A bare path leaves the pivot, pixels per unit and border at the defaults of SpriteSpec,
        // which is why the writer may shorten a sprite to its path when all three match.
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
                // Left, bottom, right and top go into x, y, z and w; the writer lists them in the
                // same order.
                spec.border = {v[0], v[1], v[2], v[3]};
            } else
                context.fail("a sprite takes \"art\", \"pivot\", \"pixelsPerUnit\" and \"border\", not " +
                             quotedPiece(key));
        }
        // Tested after the loop because the entries may come in any order. It catches an empty
        // "art" as well as a missing one.
        if (spec.art.empty())
            context.fail("a sprite needs \"art\", the content path of its picture");
    } else {
        wrongType(value, "a picture's content path or a sprite object", context);
    }
    try {
        out = context.assets().sprite(spec);
    } catch (const ContentError& error) {
        // The asset's own message is passed on through the context, so that it is reported for the
        // field being read.
        context.fail(error.what());
    }
}

Json FieldCodec<std::shared_ptr<const Sprite>>::write(const std::shared_ptr<const Sprite>& value,
                                                      const WriteContext& context) {
    if (!value)
        return nullptr;
    // A default SpriteSpec serves as the yardstick, so a changed default there alters what is left
    // out here and what the reader fills in, keeping the two in step.
    const SpriteSpec defaults;
    if (value->pivot == defaults.pivot && value->pixelsPerUnit == defaults.pixelsPerUnit &&
        value->border == defaults.border)
        return value->art;
    Json sprite = {{"art", value->art}};
    if (value->pivot != defaults.pivot)
        sprite["pivot"] = FieldCodec<Vec2>::write(value->pivot, context);
    if (value->pixelsPerUnit != defaults.pixelsPerUnit)
        sprite["pixelsPerUnit"] = writeNumber(value->pixelsPerUnit);
    if (value->border != defaults.border)
        sprite["border"] = writeNumbers({value->border.x, value->border.y, value->border.z, value->border.w});
    return sprite;
}

void FieldCodec<std::shared_ptr<const Template>>::read(const Json& value,
                                                       std::shared_ptr<const Template>& out,
                                                       LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string())
        wrongType(value, "a template's content path", context);
    // There is no catch here, unlike for sprites and the other assets: whatever loadTemplate
    // throws goes on to the caller unchanged.
    out = context.loadTemplate(value.get<std::string>());
}

Json FieldCodec<std::shared_ptr<const Template>>::write(const std::shared_ptr<const Template>& value,
                                                        const WriteContext&) {
    // A default Json is null, which the reader turns back into an empty pointer.
    return value ? Json(value->path) : Json();
}

namespace {
// Null, or a content path the assets turn into a loaded asset.
template <class Asset, class Load>
void readAsset(const Json& value, std::shared_ptr<const Asset>& out, const char* what, LoadContext& context,
               Load load) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string())
        wrongType(value, what, context);
    // `load` is called within the try, so a ContentError from any kind of asset is turned into a
    // failure of the field in this one place.
    try {
        out = load(value.get<std::string>());
    } catch (const ContentError& error) {
        context.fail(error.what());
    }
}

template <class Asset> Json writeAsset(const std::shared_ptr<const Asset>& value) {
    return value ? Json(value->path) : Json();
}
} // namespace

void FieldCodec<std::shared_ptr<const AudioClip>>::read(const Json& value,
                                                        std::shared_ptr<const AudioClip>& out,
                                                        LoadContext& context) {
    // The lambda may capture the context by reference because readAsset calls it before returning
    // and does not keep it.
    readAsset(value, out, "a sound's content path", context,
              [&](const std::string& path) { return context.assets().audioClip(path); });
}

Json FieldCodec<std::shared_ptr<const AudioClip>>::write(const std::shared_ptr<const AudioClip>& value,
                                                         const WriteContext&) {
    return writeAsset(value);
}

void FieldCodec<std::shared_ptr<const AnimationClip>>::read(const Json& value,
                                                            std::shared_ptr<const AnimationClip>& out,
                                                            LoadContext& context) {
    readAsset(value, out, "an animation's content path", context,
              [&](const std::string& path) { return context.assets().animationClip(path); });
}

Json FieldCodec<std::shared_ptr<const AnimationClip>>::write(
    const std::shared_ptr<const AnimationClip>& value, const WriteContext&) {
    return writeAsset(value);
}

// Splits the text at its first colon without looking anything up, so it can run before the object
// named has been loaded. "#12:Button" gives the id "12" and the type "Button"; "#12" gives an
// empty type, which later steps take to mean that none was asked for.
ReferenceText parseReference(const Json& value, LoadContext& context) {
    const std::string expected = "a reference \"#id\" or \"#id:Type\"";
    if (!value.is_string())
        wrongType(value, expected, context);
    const std::string text = value.get<std::string>();
    if (text.size() < 2 || text[0] != '#')
        context.fail("expected " + expected + ", found " + quotedPiece(text));
    const std::size_t colon = text.find(':');
    // The id starts after the "#", so its length is one less than the colon's position: in
    // "#12:Button" the colon is at 3 and the id has 2 characters. With no colon the id runs to the
    // end.
    ReferenceText reference{text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1),
                            colon == std::string::npos ? std::string() : text.substr(colon + 1)};
    // "#:Button" has no id. "#12:" must be refused too, or its empty type would pass for a plain
    // "#12".
    if (reference.id.empty() || (colon != std::string::npos && reference.type.empty()))
        context.fail("expected " + expected + ", found " + quotedPiece(text));
    return reference;
}

// The reader of a Ref reaches this from a deferred step, so a reference may name an object that
// comes later in the file.
GameObject& referencedObject(const ReferenceText& reference, LoadContext& context) {
    GameObject* object = context.objectWithId(reference.id);
    if (!object)
        context.fail("no object in the file has the id " + quotedPiece(reference.id));
    return *object;
}

// Looks up the type by name first, so an unknown type and a component missing from the object give
// different messages. When several components match, the first in the object's order is returned.
Component& referencedComponent(GameObject& object, const ReferenceText& reference, LoadContext& context) {
    const ComponentType* type = context.registry().find(reference.type);
    if (!type)
        context.fail(quotedPiece(reference.type) + " is not a component type");
    for (const auto& component : object.components())
        if (type->isInstance(*component))
            return *component;
    context.fail("the object \"#" + reference.id + "\" has no " + reference.type);
}

// `object` must not be null; a null `component` means that the reference is to the object itself
// and no type is written.
Json writeReference(const GameObject* object, const Component* component, const WriteContext& context) {
    const std::string type = component ? context.registry.nameOf(*component) : std::string();
    if (!object->fileId().empty())
        return "#" + object->fileId() + (type.empty() ? "" : ":" + type);
    std::vector<const std::string*> names;
    // The climb goes from the object up to its root, so the names are collected innermost first
    // and joined in reverse below. The pointers refer to the objects' own strings and are used
    // only within this call.
    for (const Transform* up = &object->transform(); up; up = up->parent())
        names.push_back(&up->gameObject().name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path += (name == names.rbegin() ? "" : "/") + **name;
    Json written = {{"path", path}};
    if (!type.empty())
        written["type"] = type;
    return written;
}

void FieldCodec<UiCall>::read(const Json& value, UiCall& out, LoadContext& context) {
    // The order matters: "method" may be indexed only once it is known to be present.
    if (!value.is_object() || !value.contains("target") || !value.contains("method") ||
        !value["method"].is_string())
        context.fail(
            "a call is {\"target\": \"#id:Type\", \"method\": \"Name\"} with an optional \"argument\"");
    for (const auto& [key, entry] : value.items())
        if (key != "target" && key != "method" && key != "argument")
            context.fail(quotedPiece(key) + " does not belong in a call");
    out.method = value["method"].get<std::string>();
    if (auto argument = value.find("argument"); argument != value.end()) {
        // Whole numbers must be tested first, since is_number is true for them as well: 1 becomes
        // an int argument and 1.0 a float. emplace selects the kind held and gives the codec a
        // reference to fill.
        if (argument->is_number_integer())
            FieldCodec<int>::read(*argument, out.argument.emplace<int>(), context);
        else if (argument->is_number())
            FieldCodec<float>::read(*argument, out.argument.emplace<float>(), context);
        else if (argument->is_string())
            out.argument = argument->get<std::string>();
        else
            context.fail("a call's argument is a whole number, a number or a string");
    }
    // This must stay ahead of the defer below. It queues the step that resolves the target, and
    // the check of the method needs that step to have run.
    FieldCodec<Ref<Component>>::read(value["target"], out.target, context);
    // Runs after the target is resolved: the method must be one the target's type has.
    context.defer([&out, &context] {
        // A null target passes the reader of Ref without queuing a step, so it is only noticed
        // here.
        if (!out.target)
            context.fail("a call needs a target");
        if (!context.registry().hasMethod(*out.target, out.method))
            context.fail("the target has no method " + quotedPiece(out.method) + " that scene data can call");
    });
}

Json FieldCodec<UiCall>::write(const UiCall& value, const WriteContext& context) {
    Json call = {{"target", FieldCodec<Ref<Component>>::write(value.target, context)},
                 {"method", value.method}};
    // With no argument held, none of the branches applies and the entry is left out. A float of 2
    // is stored as a double and printed as 2.0, so it reads back as a float and not an int.
    if (const int* whole = std::get_if<int>(&value.argument))
        call["argument"] = *whole;
    else if (const float* number = std::get_if<float>(&value.argument))
        call["argument"] = writeNumber(*number);
    else if (const std::string* text = std::get_if<std::string>(&value.argument))
        call["argument"] = *text;
    return call;
}

} // namespace platform
