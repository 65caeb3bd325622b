/*
 * Builds a JSON array with one entry for each component of an object except its transform. The
 * type name and the fields come from the engine's registry, while animators and particle systems
 * add live state that is read from the objects themselves. Nothing in the scene is changed, since
 * the object is taken as const.
 */
#include "ComponentDump.h"

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/ParticleSystem.h"

namespace farmplay {

using namespace platform;

Json dumpComponents(const GameObject& object) {
    const ComponentRegistry& registry = object.engine().registry();
    const WriteContext context{object.engine().project(), registry};
    Json components = Json::array();
    for (const auto& component : object.components()) {
        // The transform is the object's placement, which the dump shows already.
        if (component.get() == &object.transform())
            continue;
        Json entry = {{"type", registry.nameOf(*component)}, {"enabled", component->enabled()}};
        // A component whose type the registry does not find still gets its entry, without
        // "fields".
        if (const ComponentType* type = registry.typeOf(*component)) {
            Json fields = Json::object();
            for (const FieldInfo* field : type->allFields())
                fields[field->name] = field->write(*component, context);
            entry["fields"] = std::move(fields);
        }
        // These casts give null for other kinds of component, whose entries then go without the
        // extra keys.
        if (const auto* animator = dynamic_cast<const Animator*>(component.get()))
            entry["state"] = animator->currentState();
        if (const auto* effect = dynamic_cast<const ParticleSystem*>(component.get())) {
            entry["emitting"] = effect->isEmitting();
            entry["particles"] = effect->particleCount();
        }
        components.push_back(std::move(entry));
    }
    return components;
}

} // namespace farmplay
