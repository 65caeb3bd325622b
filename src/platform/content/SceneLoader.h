#pragma once
// Builds objects from scene files and templates. A file is read in full before anything goes
// live: every object is created first, then references are resolved; any fault fails the whole
// file with one message and leaves nothing behind.
//
// Shape of a scene file: {"objects": [object, ...]}; of a template: {"object": object}.
//   object: {"id": "bg", "name": "Background", "tag": "Untagged", "layer": "Default",
//            "active": true, "transform": {"position": [x, y, z], "rotation": [x, y, z],
//            "scale": [x, y, z]}, "components": [{"type": "SpriteRenderer", field: value, ...}],
//            "children": [object, ...]}

#include "platform/content/Json.h"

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

class SceneLoader {
public:
    SceneLoader(Assets& assets, const ProjectSettings& project, const ComponentRegistry& registry)
        : assets_(assets), project_(project), registry_(registry) {}

    // The roots of the file, in the scene but not live yet (Lifecycle::bringToLife does that).
    std::vector<GameObject*> buildScene(const Json& file, const std::string& label, Scene& scene);
    // The copy's root, under `parent` (or a root of the scene), not live yet.
    GameObject& buildTemplate(const Template& source, Scene& scene, Transform* parent);

private:
    std::vector<GameObject*> build(const Json& objects, LoadContext& context, Scene& scene, Transform* parent);
    GameObject& buildObject(const Json& description, LoadContext& context, Scene& scene, Transform* parent);
    void readTransform(const Json& description, Transform& transform, LoadContext& context);
    void addComponent(const Json& description, GameObject& object, LoadContext& context);
    LoadContext contextFor(const std::string& label, Scene& scene);

    Assets& assets_;
    const ProjectSettings& project_;
    const ComponentRegistry& registry_;
};

} // namespace platform
