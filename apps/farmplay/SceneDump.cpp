/*
 * Turns the state of a running engine into one JSON object for the caller to write out or compare.
 * dumpScene walks the engine's objects and has describe make a record of each, with its components
 * and renderers. It then merges in the game's static state from dumpStatics.
 */
#include "SceneDump.h"

#include "ComponentDump.h"
#include "StaticsDump.h"

#include "platform/content/Preferences.h"
#include "platform/content/ProjectSettings.h"
#include "platform/render/Renderer.h"

namespace farmplay {

using namespace platform;

namespace {
Json vector3(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

Json describe(const GameObject& object, const ProjectSettings& project) {
    const Transform& transform = object.transform();
    Json renderers = Json::array();
    for (const Renderer* renderer : object.getComponents<Renderer>())
        renderers.push_back({{"layer", project.sortingLayerName(renderer->sortingLayer.id)},
                             {"order", renderer->sortingOrder}});
    // A root object has no parent transform and gets null there, not an empty path. The active
    // flag is the object's own; its parent's stands in the parent's record.
    return {{"path", transform.path()},
            {"parent", transform.parent() ? Json(transform.parent()->path()) : Json()},
            {"active", object.activeSelf()},
            {"layer", project.physicsLayerName(object.layer())},
            {"position", vector3(transform.worldPosition())},
            {"localPosition", vector3(transform.localPosition())},
            {"localScale", vector3(transform.localScale())},
            {"eulerAngles", vector3(transform.worldEulerAngles())},
            {"tag", object.tag()},
            {"components", dumpComponents(object)},
            {"renderers", std::move(renderers)}};
}
} // namespace

Json dumpScene(const Engine& engine) {
    Json objects = Json::array();
    engine.forEachObject([&](GameObject& object) { objects.push_back(describe(object, engine.project())); });
    Json dump = {{"activeScene", engine.activeScene().name()},
                 {"timeScale", engine.time().timeScale()},
                 {"objects", std::move(objects)},
                 {"preferences", engine.preferences().entries()}};
    // The static entries land at the top level beside activeScene and objects, so new keys on
    // either side must not share a name.
    dump.update(dumpStatics(engine));
    return dump;
}

} // namespace farmplay
