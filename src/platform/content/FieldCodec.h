#pragma once
// How a scene file's value becomes a component field, one reader per field type. A value of the
// wrong shape fails the load with a message naming the field.

#include "platform/Math.h"
#include "platform/content/Json.h"
#include "platform/content/LoadContext.h"
#include "platform/physics/Layers.h"
#include "platform/render/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

struct AnimationClip;
struct AudioClip;
struct Sprite;
struct Template;

template <class T> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static void read(const Json& value, bool& out, LoadContext& context);
};
template <> struct FieldCodec<int> {
    static void read(const Json& value, int& out, LoadContext& context);
};
template <> struct FieldCodec<float> {
    static void read(const Json& value, float& out, LoadContext& context);
};
template <> struct FieldCodec<std::string> {
    static void read(const Json& value, std::string& out, LoadContext& context);
};
template <> struct FieldCodec<Vec2> {
    static void read(const Json& value, Vec2& out, LoadContext& context);
};
// [x, y] or [x, y, z]; z is 0 when left out.
template <> struct FieldCodec<Vec3> {
    static void read(const Json& value, Vec3& out, LoadContext& context);
};
// Euler angles in degrees, [x, y, z].
template <> struct FieldCodec<Quat> {
    static void read(const Json& value, Quat& out, LoadContext& context);
};
// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in [0, 1].
template <> struct FieldCodec<Color> {
    static void read(const Json& value, Color& out, LoadContext& context);
};
// A sorting layer's name.
template <> struct FieldCodec<SortingLayer> {
    static void read(const Json& value, SortingLayer& out, LoadContext& context);
};
// An array of physics layer names, or "everything".
template <> struct FieldCodec<LayerMask> {
    static void read(const Json& value, LayerMask& out, LoadContext& context);
};
// A picture's content path, or {"art": path, "pivot": [x, y], "pixelsPerUnit": n, "border": [l, b, r, t]}.
template <> struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void read(const Json& value, std::shared_ptr<const Sprite>& out, LoadContext& context);
};
// A template's content path.
template <> struct FieldCodec<std::shared_ptr<const Template>> {
    static void read(const Json& value, std::shared_ptr<const Template>& out, LoadContext& context);
};

// A sound's content path (WAV or Ogg Vorbis).
template <> struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void read(const Json& value, std::shared_ptr<const AudioClip>& out, LoadContext& context);
};
// An animation's content path.
template <> struct FieldCodec<std::shared_ptr<const AnimationClip>> {
    static void read(const Json& value, std::shared_ptr<const AnimationClip>& out, LoadContext& context);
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

template <class T> struct FieldCodec<Ref<T>> {
    static void read(const Json& value, Ref<T>& out, LoadContext& context) {
        out = {};
        if (value.is_null())
            return;
        ReferenceText reference = parseReference(value, context);
        context.defer([&out, reference, &context] { out = resolveReference<T>(reference, context); });
    }
};

} // namespace platform
