#pragma once
// Maps the component type names of scene files to factories, tunable fields and the methods
// that scene data calls by name (button handlers, animation events, delayed invokes). It also
// keeps the one list of resets for the game's process-wide statics.

#include "platform/content/FieldCodec.h"
#include "platform/scene/MethodArgument.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace platform {

class Component;
class GameObject;
class Guard;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    // The field's value as a scene file writes it.
    std::function<Json(const Component&, const WriteContext&)> write;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const MethodArgument&)> call;
};

struct ComponentType {
    std::string name;
    const ComponentType* base = nullptr;
    std::function<Component&(GameObject&)> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Runs once a scene file's component has all its fields: checks that span several of them.
    std::function<void(Component&, LoadContext&)> finish;

    // Own first, then the base's.
    const FieldInfo* findField(std::string_view field) const;
    const MethodInfo* findMethod(std::string_view method) const;
    // Every field a scene file can give this type: the base's first, each in registration order,
    // leaving out a base's field that one of the type's own hides.
    std::vector<const FieldInfo*> allFields() const;
};

template <class T> class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    template <class Member, class Owner> ComponentTypeBuilder& field(std::string name, Member Owner::*member) {
        return addField(std::move(name), member, false);
    }
    template <class Member, class Owner>
    ComponentTypeBuilder& field(std::string name, Member Owner::*member, Positive) {
        static_assert(CanBePositive<Member>, "only numbers can be kept above 0");
        return addField(std::move(name), member, true);
    }

    template <class Finish> ComponentTypeBuilder& afterFields(Finish finish) {
        type_.finish = [finish](Component& component, LoadContext& context) {
            finish(static_cast<T&>(component), context);
        };
        return *this;
    }

    template <class Owner> ComponentTypeBuilder& method(std::string name, void (Owner::*fn)()) {
        return add(std::move(name), [fn](T& target, const MethodArgument&) { (target.*fn)(); });
    }
    // A static operation of the type, reached through any of its components as a button reaches it.
    ComponentTypeBuilder& method(std::string name, void (*fn)()) {
        return add(std::move(name), [fn](T&, const MethodArgument&) { fn(); });
    }
    template <class Owner> ComponentTypeBuilder& method(std::string name, void (Owner::*fn)(int)) {
        return add(std::move(name), [fn](T& target, const MethodArgument& argument) {
            (target.*fn)(std::holds_alternative<int>(argument) ? std::get<int>(argument) : 0);
        });
    }
    template <class Owner> ComponentTypeBuilder& method(std::string name, void (Owner::*fn)(float)) {
        return add(std::move(name), [fn](T& target, const MethodArgument& argument) {
            (target.*fn)(std::holds_alternative<float>(argument) ? std::get<float>(argument) : 0.0f);
        });
    }
    template <class Owner> ComponentTypeBuilder& method(std::string name, void (Owner::*fn)(const std::string&)) {
        return add(std::move(name), [fn](T& target, const MethodArgument& argument) {
            (target.*fn)(std::holds_alternative<std::string>(argument) ? std::get<std::string>(argument) : std::string());
        });
    }

private:
    template <class Member, class Owner>
    ComponentTypeBuilder& addField(std::string name, Member Owner::*member, bool mustBePositive) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the type or a base of it");
        auto read = [member, mustBePositive](Component& component, const Json& value, LoadContext& context) {
            Member& out = static_cast<T&>(component).*member;
            FieldCodec<Member>::read(value, out, context);
            if constexpr (CanBePositive<Member>)
                if (mustBePositive && !isPositive(out))
                    context.fail("must be above 0, found " + value.dump());
        };
        auto write = [member](const Component& component, const WriteContext& context) {
            return FieldCodec<Member>::write(static_cast<const T&>(component).*member, context);
        };
        type_.fields.push_back({std::move(name), std::move(read), std::move(write)});
        return *this;
    }

    template <class Call> ComponentTypeBuilder& add(std::string name, Call call) {
        type_.methods.push_back({std::move(name), [call](Component& component, const MethodArgument& argument) {
                                     call(static_cast<T&>(component), argument);
                                 }});
        return *this;
    }

    ComponentType& type_;
};

class ComponentRegistry {
public:
    // baseName names an already registered base whose fields and methods the type shares.
    template <class T> ComponentTypeBuilder<T> add(std::string name, std::string_view baseName = {}) {
        ComponentType& type = addType(std::move(name), typeid(T), baseName);
        type.create = [](GameObject& object) -> Component& { return object.addComponent<T>(); };
        type.isInstance = [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; };
        return ComponentTypeBuilder<T>(type);
    }

    // A base that scene files name in references ("#id:Collider2D") but never create.
    template <class T> void addBase(std::string name) {
        ComponentType& type = addType(std::move(name), typeid(T), {});
        type.isInstance = [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; };
    }

    const ComponentType* find(std::string_view name) const;
    // The names scene files can create, in registration order (bases left out).
    std::vector<std::string> creatableNames() const;
    // The registered type of this exact class; null for unregistered ones.
    const ComponentType* typeOf(std::type_index type) const;
    const ComponentType* typeOf(const Component& component) const;
    // The registered name, else the C++ name ("farm::Sparkle").
    std::string nameOf(const Component& component) const;

    bool hasMethod(const Component& component, std::string_view method) const;
    // False when the component's type has no such method.
    bool call(Component& component, std::string_view method, const MethodArgument& argument = {}) const;
    // The same through the guard, which reports what the method throws as `what` ("click") running.
    bool call(Guard& guard, std::string_view what, Component& component, std::string_view method,
              const MethodArgument& argument = {}) const;

    void addStaticsReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    // Puts every registered process-wide static back to its launch value.
    void resetStatics() const;

private:
    // The method scene data can call by this name on the component's registered type, if any.
    const MethodInfo* methodOf(const Component& component, std::string_view method) const;
    ComponentType& addType(std::string name, std::type_index type, std::string_view baseName);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byClass_;
    std::vector<std::function<void()>> resets_;
};

} // namespace platform
