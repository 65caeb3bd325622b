/*
 * Builds dormant game objects from JSON, for whole scenes and for single templates alike. Both
 * entry points make a LoadContext and hand a list of descriptions to build, which creates the
 * objects depth first and then resolves what the context deferred. The context also carries the
 * current object, component and field for error messages, so each step sets its place before it
 * reads. The code relies on context.fail not returning: values are used right after a check
 * without a second test.
 */
#include "platform/content/SceneLoader.h"

#include "platform/base/Euler.h"
#include "platform/base/FileRead.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/LoadContext.h"
#include "platform/content/ProjectSettings.h"
#include "platform/content/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace {
// Every object of a file passes here, so the few known keys are a list, not a set built each time.
void requireKeys(const Json& description, std::initializer_list<std::string_view> known, const char* what,
                 LoadContext& context) {
    for (const auto& [key, value] : description.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            context.fail(quotedPiece(key) + " is not a key of " + what);
}

// Only an absent key gives the fallback; a key that is present but null is a fault.
std::string optionalString(const Json& description, const char* key, std::string fallback,
                           LoadContext& context) {
    auto found = description.find(key);
    if (found == description.end())
        return fallback;
    if (!found->is_string())
        context.fail(quotedPiece(key) + " must be a string, found " + describeJsonType(*found));
    return found->get<std::string>();
}

// A scale of 0 suits what only draws and is grown later, by a clip or by code (a bottle's milk),
// but flattens a collider to no size, which a box's size or a circle's radius may not be either.
void refuseFlatCollider(const GameObject& object, LoadContext& context) {
    // Depth is ignored, since the collider is 2D. This needs both the final scale and the
    // components, so buildObject calls it after reading them. The context has left the transform
    // by then and is pointed back at it for the message.
    const Vec3 scale = object.transform().localScale();
    if ((scale.x != 0.0f && scale.y != 0.0f) || !object.getComponent<Collider2D>())
        return;
    context.enterComponent("transform");
    context.setField("scale");
    context.fail("a scale of 0 leaves the object's collider no size, so it could never be touched or hit");
}
} // namespace

LoadContext SceneLoader::contextFor(const std::string& label, Scene& scene, int nesting) {
    LoadContext context(assets_, project_, registry_, label, nesting);
    // Checks a template by building a trial copy as a root of the scene and discarding it at once;
    // a fault in it throws from here. The trial gets nesting + 1, so a file at 0 checks its
    // templates at 1, and those check theirs at 2. The lambda holds this loader and the scene by
    // reference, so the context must not outlive them.
    context.setTemplateChecker([this, &scene, nesting](const Template& source) {
        GameObject& trial = buildTemplate(source, scene, nullptr, nesting + 1);
        Lifecycle::discard(trial);
    });
    return context;
}

std::vector<GameObject*> SceneLoader::buildScene(const Json& file, const std::string& label, Scene& scene) {
    LoadContext context = contextFor(label, scene, 0);
    context.keepIdsOnObjects();
    // The order matters: indexing a const JSON object needs the key to exist, so contains has to
    // come before file["objects"].
    if (!file.is_object() || !file.contains("objects") || file.size() != 1 || !file["objects"].is_array())
        context.fail("a scene file holds exactly {\"objects\": [...]}");
    return build(file["objects"], context, scene, nullptr);
}

GameObject& SceneLoader::buildTemplate(const Template& source, Scene& scene, Transform* parent) {
    return buildTemplate(source, scene, parent, 0);
}

GameObject& SceneLoader::buildTemplate(const Template& source, Scene& scene, Transform* parent, int nesting) {
    LoadContext context = contextFor(assets_.root().string() + "/" + source.path, scene, nesting);
    // Wrapping the root in an array of one lets templates share build with scenes. build returns
    // one root per description or throws, so front() has an element.
    return *build(Json::array({source.root}), context, scene, parent).front();
}

std::vector<GameObject*> SceneLoader::build(const Json& objects, LoadContext& context, Scene& scene,
                                            Transform* parent) {
    // Declared outside the try so that the handler can reach the roots finished so far. If the
    // third of three fails in its components, buildObject discards that one and the handler
    // discards the first two.
    std::vector<GameObject*> roots;
    try {
        for (const Json& description : objects)
            roots.push_back(&buildObject(description, context, scene, parent, 1));
        // Waits until the whole list is built, so a reference may name an object that comes later
        // in the file. It stays inside the try because a fault here must discard the roots too.
        context.resolveDeferred();
    } catch (...) {
        for (GameObject* root : roots)
            Lifecycle::discard(*root);
        throw;
    }
    return roots;
}

GameObject& SceneLoader::buildObject(const Json& description, LoadContext& context, Scene& scene,
                                     Transform* parent, int depth) {
    if (!description.is_object()) {
        // Blame the list it sits in, not the object read before it.
        context.enterObject(parent ? parent->name() : std::string(), {});
        context.setField(parent ? "children" : "objects");
        context.fail("every object must be a JSON object, found " + describeJsonType(description));
    }
    // Reads leniently, giving an empty string for a wrong type, so that the context can name the
    // object before its keys are checked. optionalString reports the wrong type further down.
    auto text = [&](const char* key) {
        auto found = description.find(key);
        return found != description.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    context.enterObject(description.contains("name") ? text("name") : "GameObject", text("id"));
    // Roots are at depth 1, so level 200 is accepted and level 201 refused, before the object is
    // created or its children are visited.
    if (depth > maximumObjectDepth)
        context.fail("nested " + std::to_string(depth) + " levels deep; objects nest at most " +
                     std::to_string(maximumObjectDepth) + " levels");
    requireKeys(description, {"id", "name", "tag", "layer", "active", "transform", "components", "children"},
                "an object", context);

    const std::string name = optionalString(description, "name", "GameObject", context);
    const std::string id = optionalString(description, "id", "", context);
    // The defaults go through the same lookups as given values; they pass because loading the
    // project settings requires "Untagged" and "Default" to exist.
    const std::string tag = optionalString(description, "tag", "Untagged", context);
    if (!project_.hasTag(tag))
        context.fail(quotedPiece(tag) + " is not a tag of the project");
    const std::string layerName = optionalString(description, "layer", "Default", context);
    const int layer = project_.physicsLayerNumber(layerName);
    if (layer < 0)
        context.fail(quotedPiece(layerName) + " is not a physics layer of the project");
    bool active = true;
    if (auto found = description.find("active"); found != description.end()) {
        if (!found->is_boolean())
            context.fail("\"active\" must be true or false");
        active = found->get<bool>();
    }

    // The values above are checked before this call, so a fault in one of them leaves no object to
    // discard.
    GameObject& object = scene.createDormant(name, parent);
    if (!id.empty())
        context.registerId(id, object);
    object.setTag(tag);
    object.setLayer(layer);
    object.setActive(active);

    try {
        if (auto found = description.find("transform"); found != description.end())
            readTransform(*found, object.transform(), context);
        if (auto found = description.find("components"); found != description.end()) {
            if (!found->is_array())
                context.fail("\"components\" must be an array");
            for (const Json& component : *found)
                addComponent(component, object, context);
        }
        refuseFlatCollider(object, context);
        // Children come last because reading one points the context at the child and nothing
        // points it back at this object.
        if (auto found = description.find("children"); found != description.end()) {
            if (!found->is_array())
                context.fail("\"children\" must be an array");
            for (const Json& child : *found)
                buildObject(child, context, scene, &object.transform(), depth + 1);
        }
    } catch (...) {
        // A child that failed in its own block has already discarded itself when the exception
        // arrives here; this discards its parent, and so on up to the root.
        Lifecycle::discard(object);
        throw;
    }
    return object;
}

// A key that is absent leaves that part of the transform as it was created.
void SceneLoader::readTransform(const Json& description, Transform& transform, LoadContext& context) {
    context.enterComponent("transform");
    if (!description.is_object())
        context.fail("expected {\"position\", \"rotation\", \"scale\"}");
    requireKeys(description, {"position", "rotation", "scale"}, "a transform", context);
    if (auto found = description.find("position"); found != description.end()) {
        context.setField("position");
        Vec3 position{0.0f};
        FieldCodec<Vec3>::read(*found, position, context);
        transform.setLocalPosition(position);
    }
    if (auto found = description.find("rotation"); found != description.end()) {
        context.setField("rotation");
        Quat rotation = identityRotation();
        FieldCodec<Quat>::read(*found, rotation, context);
        transform.setLocalRotation(rotation);
    }
    if (auto found = description.find("scale"); found != description.end()) {
        context.setField("scale");
        Vec3 scale{1.0f};
        // The size is looked at after the read has accepted the value: [2, 3] ends as (2, 3, 1).
        FieldCodec<Vec3>::read(*found, scale, context);
        // A 2D scale [x, y] leaves depth at 1, not 0.
        if (found->size() == 2)
            scale.z = 1.0f;
        transform.setLocalScale(scale);
    }
    // Clears the place, so that a later fault of the object is not blamed on its transform.
    context.setField({});
    context.enterComponent({});
}

void SceneLoader::addComponent(const Json& description, GameObject& object, LoadContext& context) {
    // Forgets the previous component first, so an entry without a type is not reported under its
    // neighbour's name.
    context.enterComponent({});
    context.setField({});
    if (!description.is_object() || !description.contains("type") || !description["type"].is_string())
        context.fail("every component needs a \"type\" string");
    const std::string typeName = description["type"].get<std::string>();
    context.enterComponent(typeName);
    const ComponentType* type = registry_.find(typeName);
    if (!type)
        context.fail("unknown component type");
    if (!type->create)
        context.fail("a " + typeName +
                     " is a kind of component, not one that can be added; name the exact type");

    // The component is attached before its fields are read; if one is bad, buildObject discards
    // the object along with it.
    Component& component = type->create(object);
    for (const auto& [key, value] : description.items()) {
        if (key == "type")
            continue;
        context.setField(key);
        // Handled before the field lookup, so a component type's own field called "enabled" would
        // not be reached.
        if (key == "enabled") {
            if (!value.is_boolean())
                context.fail("expected true or false, found " + describeJsonType(value));
            component.setEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = type->findField(key);
        if (!field)
            context.fail("unknown field");
        field->read(component, value, context);
    }
    // finish runs after the loop, so it can rely on the given fields being set whatever their
    // order. With the field cleared, a fault there names just the component.
    context.setField({});
    if (type->finish)
        type->finish(component, context);
    context.enterComponent({});
}

} // namespace platform
