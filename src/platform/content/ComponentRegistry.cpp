/*
 * Finds component types by name or by C++ class and runs their methods by name. addType keeps each
 * entry in types_ and points both maps at it. A base must already be registered when a type names
 * it, so types go in base first and every chain of bases ends, which the walks along `base` rely
 * on. Calls start from the component's exact class, take its registered type and search up that
 * chain.
 */
#include "platform/content/ComponentRegistry.h"

#include "platform/scene/Guard.h"

#include <cxxabi.h>
#include <memory>
#include <stdexcept>

namespace platform {

// The result points into the type's vector, so registering another field with that type can
// invalidate it.
const FieldInfo* ComponentType::findField(std::string_view field) const {
    for (const ComponentType* type = this; type; type = type->base)
        for (const FieldInfo& info : type->fields)
            if (info.name == field)
                return &info;
    return nullptr;
}

// The same walk as findField: a type's own method hides a base's method of that name.
const MethodInfo* ComponentType::findMethod(std::string_view method) const {
    for (const ComponentType* type = this; type; type = type->base)
        for (const MethodInfo& info : type->methods)
            if (info.name == method)
                return &info;
    return nullptr;
}

std::vector<const FieldInfo*> ComponentType::allFields() const {
    std::vector<const ComponentType*> chain;
    for (const ComponentType* type = this; type; type = type->base)
        chain.push_back(type);
    std::vector<const FieldInfo*> all;
    // Going backwards through the chain puts the root base first. findField starts at this type,
    // so comparing addresses drops hidden fields: with a and b in the base and b and c here, the
    // result is the base's a, then this type's b and c.
    for (auto type = chain.rbegin(); type != chain.rend(); ++type)
        for (const FieldInfo& info : (*type)->fields)
            if (findField(info.name) == &info)
                all.push_back(&info);
    return all;
}

// Both checks come before the first change, so a refused registration leaves the registry as it
// was.
ComponentType& ComponentRegistry::addType(std::string name, std::type_index type, std::string_view baseName) {
    if (byName_.contains(name) || byClass_.contains(type))
        throw std::logic_error("component type \"" + name + "\" is registered twice");
    const ComponentType* base = nullptr;
    if (!baseName.empty()) {
        base = find(baseName);
        if (!base)
            throw std::logic_error("component type \"" + name + "\" names the unknown base \"" + std::string(baseName) + "\"");
    }
    // Allocated on its own so that its address, held by the maps, derived types and the builder,
    // stays valid when types_ grows.
    auto entry = std::make_unique<ComponentType>();
    // Copied, because the name is moved into byName_ further down.
    entry->name = name;
    entry->base = base;
    ComponentType& added = *entry;
    types_.push_back(std::move(entry));
    byName_.emplace(std::move(name), &added);
    byClass_.emplace(type, &added);
    return added;
}

// addBase leaves `create` unset, and an empty std::function tests false, which filters the bases
// out.
std::vector<std::string> ComponentRegistry::creatableNames() const {
    std::vector<std::string> names;
    for (const auto& type : types_)
        if (type->create)
            names.push_back(type->name);
    return names;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::typeOf(std::type_index type) const {
    auto found = byClass_.find(type);
    return found == byClass_.end() ? nullptr : found->second;
}

// typeid sees the object's dynamic class, so an unregistered subclass of a registered type gives
// null.
const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
    return typeOf(std::type_index(typeid(component)));
}

std::string ComponentRegistry::nameOf(const Component& component) const {
    if (const ComponentType* type = typeOf(component))
        return type->name;
    if (dynamic_cast<const Transform*>(&component))
        return "Transform";
    // The demangled text is allocated with malloc, hence std::free as the deleter. When demangling
    // fails, the raw name from typeid is returned.
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? readable.get() : typeid(component).name();
}

const MethodInfo* ComponentRegistry::methodOf(const Component& component, std::string_view method) const {
    const ComponentType* type = typeOf(component);
    return type ? type->findMethod(method) : nullptr;
}

bool ComponentRegistry::hasMethod(const Component& component, std::string_view method) const {
    return methodOf(component, method) != nullptr;
}

// An argument of another type is no failure: the builder's wrapper passes a default, so an int 3
// sent to a float method arrives as 0.0f.
bool ComponentRegistry::call(Component& component, std::string_view method, const MethodArgument& argument) const {
    const MethodInfo* info = methodOf(component, method);
    if (!info)
        return false;
    info->call(component, argument);
    return true;
}

// False still means only that the method was not found. The lambda refers to locals, so the guard
// must be done with it before run returns.
bool ComponentRegistry::call(Guard& guard, std::string_view what, Component& component,
                             std::string_view method, const MethodArgument& argument) const {
    const MethodInfo* info = methodOf(component, method);
    if (!info)
        return false;
    guard.run(component.objectId(), what, method, [&] { info->call(component, argument); });
    return true;
}

// Resets run in the order they were added, and one that throws keeps the later ones from running.
void ComponentRegistry::resetStatics() const {
    for (const auto& reset : resets_)
        reset();
}

} // namespace platform
