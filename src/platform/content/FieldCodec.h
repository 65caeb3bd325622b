#pragma once
// How a scene file's value becomes a component field and back, one codec per field type. A value
// of the wrong shape fails the load with a message naming the field. Every number a float field
// takes must be finite and within maximumContentNumber of zero.

#include "platform/base/Layers.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/content/Json.h"
#include "platform/content/LoadContext.h"
#include "platform/render/Color.h"
#include "platform/scene/GameObject.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

struct AnimationClip;
struct AnimationCurve;
struct AudioClip;
struct BoneWeight;
struct Sprite;
struct Template;
struct UiCall;
class ComponentRegistry;
class Gradient;
class ProjectSettings;

// What the writers need to put a value back as a scene file writes it.
struct WriteContext {
    const ProjectSettings& project;
    const ComponentRegistry& registry;
};

// A number as short as it can be written and still read back as the same float; null for a value
// that JSON cannot hold (code may leave a field infinite or not a number).
Json writeNumber(float value);

// A constraint given at registration, `.field("radius", &CircleCollider2D::radius, positive)`:
// every number of the value must be above 0.
struct Positive {};
inline constexpr Positive positive;
inline bool isPositive(int value) {
    return value > 0;
}
inline bool isPositive(float value) {
    return value > 0.0f;
}
inline bool isPositive(Vec2 value) {
    return value.x > 0.0f && value.y > 0.0f;
}
inline bool isPositive(Vec3 value) {
    return value.x > 0.0f && value.y > 0.0f && value.z > 0.0f;
}
template <class T>
concept CanBePositive = requires(const T& value) {
    isPositive(value);
};

template <class T> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static void read(const Json& value, bool& out, LoadContext& context);
    static Json write(bool value, const WriteContext& context);
};
template <> struct FieldCodec<int> {
    static void read(const Json& value, int& out, LoadContext& context);
    static Json write(int value, const WriteContext& context);
};
template <> struct FieldCodec<float> {
    static void read(const Json& value, float& out, LoadContext& context);
    static Json write(float value, const WriteContext& context);
};
template <> struct FieldCodec<std::string> {
    static void read(const Json& value, std::string& out, LoadContext& context);
    static Json write(const std::string& value, const WriteContext& context);
};
template <> struct FieldCodec<Vec2> {
    static void read(const Json& value, Vec2& out, LoadContext& context);
    static Json write(Vec2 value, const WriteContext& context);
};
// [x, y] or [x, y, z]; z is 0 when left out.
template <> struct FieldCodec<Vec3> {
    static void read(const Json& value, Vec3& out, LoadContext& context);
    static Json write(Vec3 value, const WriteContext& context);
};
// Euler angles in degrees, [x, y, z].
template <> struct FieldCodec<Quat> {
    static void read(const Json& value, Quat& out, LoadContext& context);
    static Json write(Quat value, const WriteContext& context);
};
// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in [0, 1]; written "#rrggbbaa" when every
// channel is a whole number of 255ths, else as [r, g, b, a].
template <> struct FieldCodec<Color> {
    static void read(const Json& value, Color& out, LoadContext& context);
    static Json write(Color value, const WriteContext& context);
};
// {"colorKeys": [{"time": t, "color": colour}], "alphaKeys": [{"time": t, "alpha": a}]}, times and
// alphas in 0..1, at most Gradient::maximumKeys of each; a list left out keeps the default white and
// opaque keys.
template <> struct FieldCodec<Gradient> {
    static void read(const Json& value, Gradient& out, LoadContext& context);
    static Json write(const Gradient& value, const WriteContext& context);
};
// A sorting layer's name.
template <> struct FieldCodec<SortingLayer> {
    static void read(const Json& value, SortingLayer& out, LoadContext& context);
    static Json write(SortingLayer value, const WriteContext& context);
};
// An array of physics layer names, or "everything". Written by name: bits of layers the project does
// not name are left out, as no object can be on them.
template <> struct FieldCodec<LayerMask> {
    static void read(const Json& value, LayerMask& out, LoadContext& context);
    static Json write(LayerMask value, const WriteContext& context);
};
// A picture's content path, or {"art": path, "pivot": [x, y], "pixelsPerUnit": n, "border": [l, b, r, t]};
// written as the path alone unless pivot, pixels per unit or border differ from the defaults.
template <> struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void read(const Json& value, std::shared_ptr<const Sprite>& out, LoadContext& context);
    static Json write(const std::shared_ptr<const Sprite>& value, const WriteContext& context);
};
// [bone index, weight].
template <> struct FieldCodec<BoneWeight> {
    static void read(const Json& value, BoneWeight& out, LoadContext& context);
    static Json write(const BoneWeight& value, const WriteContext& context);
};
// A template's content path.
template <> struct FieldCodec<std::shared_ptr<const Template>> {
    static void read(const Json& value, std::shared_ptr<const Template>& out, LoadContext& context);
    static Json write(const std::shared_ptr<const Template>& value, const WriteContext& context);
};

// A sound's content path (WAV or Ogg Vorbis).
template <> struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void read(const Json& value, std::shared_ptr<const AudioClip>& out, LoadContext& context);
    static Json write(const std::shared_ptr<const AudioClip>& value, const WriteContext& context);
};
// {"target": "#id:Type", "method": "Name", "argument": 1}: a button's call; the method must be one
// scene data can call on the target.
template <> struct FieldCodec<UiCall> {
    static void read(const Json& value, UiCall& out, LoadContext& context);
    static Json write(const UiCall& value, const WriteContext& context);
};
// {"interpolation": ..., "keys": [...], "preWrap": ..., "postWrap": ...} as a clip's curve gives
// them (platform/content/CurveFile.h); keys at any times, in increasing order.
template <> struct FieldCodec<AnimationCurve> {
    static void read(const Json& value, AnimationCurve& out, LoadContext& context);
    static Json write(const AnimationCurve& value, const WriteContext& context);
};
// An animation's content path.
template <> struct FieldCodec<std::shared_ptr<const AnimationClip>> {
    static void read(const Json& value, std::shared_ptr<const AnimationClip>& out, LoadContext& context);
    static Json write(const std::shared_ptr<const AnimationClip>& value, const WriteContext& context);
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void read(const Json& value, std::vector<T>& out, LoadContext& context) {
        if (!value.is_array())
            context.fail("expected an array, found " + describeJsonType(value));
        // Sized once, so references waiting for their targets keep pointing at their elements.
        out.clear();
        out.resize(value.size());
        const std::string field = context.field();
        for (std::size_t i = 0; i < value.size(); ++i) {
            context.setField(field + "[" + std::to_string(i) + "]");
            FieldCodec<T>::read(value[i], out[i], context);
        }
        context.setField(field);
    }
    static Json write(const std::vector<T>& value, const WriteContext& context) {
        Json list = Json::array();
        for (const T& entry : value)
            list.push_back(FieldCodec<T>::write(entry, context));
        return list;
    }
};

// Exactly N values.
template <class T, std::size_t N> struct FieldCodec<std::array<T, N>> {
    static void read(const Json& value, std::array<T, N>& out, LoadContext& context) {
        if (!value.is_array() || value.size() != N)
            context.fail(
                "expected an array of " + std::to_string(N) + ", found " +
                (value.is_array() ? std::to_string(value.size()) + " entries" : describeJsonType(value)));
        for (std::size_t i = 0; i < N; ++i)
            FieldCodec<T>::read(value[i], out[i], context);
    }
    static Json write(const std::array<T, N>& value, const WriteContext& context) {
        Json list = Json::array();
        for (const T& entry : value)
            list.push_back(FieldCodec<T>::write(entry, context));
        return list;
    }
};

// An enum names its values through `fieldNames(E)`, found by argument-dependent lookup.
template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void read(const Json& value, E& out, LoadContext& context) {
        std::string names;
        for (const auto& [name, option] : fieldNames(E{})) {
            if (value.is_string() && value.get<std::string>() == name) {
                out = option;
                return;
            }
            names += names.empty() ? "\"" + std::string(name) + "\"" : ", \"" + std::string(name) + "\"";
        }
        context.fail("expected one of " + names);
    }
    static Json write(E value, const WriteContext&) {
        for (const auto& [name, option] : fieldNames(E{}))
            if (option == value)
                return name;
        return nullptr;
    }
};

// "#id" names an object (or its transform); "#id:Type" a component of that object.
struct ReferenceText {
    std::string id;
    std::string type;
};
ReferenceText parseReference(const Json& value, LoadContext& context);
GameObject& referencedObject(const ReferenceText& reference, LoadContext& context);
Component& referencedComponent(GameObject& object, const ReferenceText& reference, LoadContext& context);

template <class T> T* resolveReference(const ReferenceText& reference, LoadContext& context) {
    GameObject& object = referencedObject(reference, context);
    if constexpr (std::is_same_v<T, GameObject>) {
        if (!reference.type.empty())
            context.fail("expects an object, written \"#" + reference.id + "\"");
        return &object;
    } else if constexpr (std::is_same_v<T, Transform>) {
        if (!reference.type.empty() && reference.type != "Transform")
            context.fail("expects a transform, written \"#" + reference.id + "\"");
        return &object.transform();
    } else {
        Component* found = reference.type.empty() ? object.getComponent<T>()
                                                  : &referencedComponent(object, reference, context);
        T* typed = dynamic_cast<T*>(found);
        if (!typed)
            context.fail("\"#" + reference.id + (reference.type.empty() ? "" : ":" + reference.type) + "\" is not " +
                         context.typeLabel(typeid(T)));
        return typed;
    }
}

// "#id", or "#id:Type" for a component. Objects made at run time have no file id and are written
// by their path of names, {"path": "Shelf/Point 1"} (with "type" for a component), which only
// dumps read.
Json writeReference(const GameObject* object, const Component* component, const WriteContext& context);

// Written as null when there is no target or it is gone.
template <class T> struct FieldCodec<Ref<T>> {
    static void read(const Json& value, Ref<T>& out, LoadContext& context) {
        out = {};
        if (value.is_null())
            return;
        ReferenceText reference = parseReference(value, context);
        context.defer([&out, reference, &context] { out = resolveReference<T>(reference, context); });
    }
    static Json write(const Ref<T>& value, const WriteContext& context) {
        const T* target = value.get();
        if (!target)
            return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return writeReference(target, nullptr, context);
        else if constexpr (std::is_same_v<T, Transform>)
            return writeReference(&target->gameObject(), nullptr, context);
        else
            return writeReference(&target->gameObject(), target, context);
    }
};

} // namespace platform
