#pragma once
// What the field readers of a scene or template file share while it is built: the content, the
// ids seen so far, references waiting for their targets, and where in the file the reader is,
// so that every error names the file, the object and the field.

#include "platform/content/Assets.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class ComponentRegistry;
class GameObject;
class ProjectSettings;

constexpr int maximumTemplateNesting = 16;

class LoadContext {
public:
    // `templateNesting` counts the template checks this file is built inside.
    LoadContext(Assets& assets, const ProjectSettings& project, const ComponentRegistry& registry,
                std::string file, int templateNesting = 0);

    Assets& assets() const { return assets_; }
    const ProjectSettings& project() const { return project_; }
    const ComponentRegistry& registry() const { return registry_; }

    void enterObject(std::string name, std::string id);
    void enterComponent(std::string type) { here_.component = std::move(type); }
    const std::string& field() const { return here_.field; }
    void setField(std::string field) { here_.field = std::move(field); }
    // Throws ContentError: "<file>: object "<name>" (id "<id>"), <Component>, field "<field>": problem".
    [[noreturn]] void fail(const std::string& problem) const;

    void registerId(const std::string& id, GameObject& object);
    // A scene file's objects keep their ids; a template's ids live only while it is built.
    void keepIdsOnObjects() { keepIds_ = true; }
    GameObject* objectWithId(std::string_view id) const;

    // Runs once every object of the file exists; a failure there still names the field that asked.
    void defer(std::function<void()> resolve) { deferred_.emplace_back(here_, std::move(resolve)); }
    void resolveDeferred();

    // The template at this content path, checked by building it once; a ContentError when the
    // check would nest more than maximumTemplateNesting templates.
    std::shared_ptr<const Template> loadTemplate(std::string_view path);
    void setTemplateChecker(std::function<void(const Template&)> checker) { checkTemplate_ = std::move(checker); }

    // The registered name of a type, for messages ("a CameraController").
    std::string typeLabel(std::type_index type) const;

private:
    struct Location {
        std::string object;
        std::string id;
        std::string component;
        std::string field;
    };

    Assets& assets_;
    const ProjectSettings& project_;
    const ComponentRegistry& registry_;
    std::string file_;
    int templateNesting_;
    bool keepIds_ = false;
    Location here_;
    std::map<std::string, GameObject*, std::less<>> ids_;
    std::vector<std::pair<Location, std::function<void()>>> deferred_;
    std::function<void(const Template&)> checkTemplate_;
};

} // namespace platform
