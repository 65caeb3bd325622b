#pragma once
// Builds objects from scene files and templates. A file is read in full before anything goes
// live: every object is created first, then references are resolved; any fault fails the whole
// file with one message and leaves nothing behind.
//
// Shape of a scene file: {"objects": [object, ...]}; of a template: {"object": object}.
//   object: {"id": "bg", "name": "Background", "tag": "Untagged", "layer": "Default",
//            "active": true, "transform": {"position": [x, y, z], "rotation": [x, y, z],
//            "scale": [x, y, z]}, "components": [{"type": "SpriteRenderer", "enabled": true,
//            field: value, ...}], "children": [object, ...]}
// A component with "enabled": false wakes with its object but is not enabled or started.
// Objects nest at most maximumObjectDepth levels, and templates that name templates at most
// maximumTemplateNesting levels, so that building a file cannot run out of stack.

#include "platform/content/JsonFwd.h"

#include <string>
#include <vector>

namespace platform {

class Assets;
class ComponentRegistry;
class GameObject;
class LoadContext;
class ProjectSettings;
class Scene;
class Transform;
struct Template;

constexpr int maximumObjectDepth = 200;

class SceneLoader {
public:
    SceneLoader(Assets& assets, const ProjectSettings& project, const ComponentRegistry& registry)
        : assets_(assets), project_(project), registry_(registry) {}

    // The roots of the file, in the scene but not live yet (Lifecycle::bringToLife does that).
    std::vector<GameObject*> buildScene(const Json& file, const std::string& label, Scene& scene);
    // The copy's root, under `parent` (or a root of the scene), not live yet.
    GameObject& buildTemplate(const Template& source, Scene& scene, Transform* parent);

private:
    GameObject& buildTemplate(const Template& source, Scene& scene, Transform* parent, int nesting);
    std::vector<GameObject*> build(const Json& objects, LoadContext& context, Scene& scene, Transform* parent);
    GameObject& buildObject(const Json& description, LoadContext& context, Scene& scene, Transform* parent,
                            int depth);
    void readTransform(const Json& description, Transform& transform, LoadContext& context);
    void addComponent(const Json& description, GameObject& object, LoadContext& context);
    // `nesting` counts the template checks the file is built inside.
    LoadContext contextFor(const std::string& label, Scene& scene, int nesting);

    Assets& assets_;
    const ProjectSettings& project_;
    const ComponentRegistry& registry_;
};

} // namespace platform
