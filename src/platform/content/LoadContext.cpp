/*
 * Holds the state of building one scene or template file. Readers record their position as they
 * go, and fail puts it in front of the problem it throws. Ids are registered as objects appear,
 * while references wait in deferred_ with a copy of their position until resolveDeferred runs.
 * Templates come from Assets, which also remembers the ones already checked.
 */
#include "platform/content/LoadContext.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/scene/GameObject.h"

namespace platform {

LoadContext::LoadContext(Assets& assets, const ProjectSettings& project, const ComponentRegistry& registry,
                         std::string file, int templateNesting)
    : assets_(assets), project_(project), registry_(registry), file_(std::move(file)),
      templateNesting_(templateNesting) {}

void LoadContext::enterObject(std::string name, std::string id) {
    // Component and field are emptied too, so an error raised before the next enterComponent does
    // not name the previous object's.
    here_ = Location{std::move(name), std::move(id), {}, {}};
}

void LoadContext::fail(const std::string& problem) const {
    std::string message = file_;
    if (!here_.object.empty() || !here_.id.empty()) {
        message += ": object \"" + here_.object + "\"";
        if (!here_.id.empty())
            message += " (id \"" + here_.id + "\")";
    }
    if (!here_.component.empty())
        message += ", " + here_.component;
    if (!here_.field.empty())
        message += ", field \"" + here_.field + "\"";
    throw ContentError(message + ": " + problem);
}

void LoadContext::registerId(const std::string& id, GameObject& object) {
    // A repeated id leaves the first object in the map, and the build ends with an error.
    if (!ids_.emplace(id, &object).second)
        fail("the id \"" + id + "\" is used twice in the file");
    if (keepIds_)
        object.setFileId(id);
}

GameObject* LoadContext::objectWithId(std::string_view id) const {
    auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : found->second;
}

void LoadContext::resolveDeferred() {
    for (auto& [location, resolve] : deferred_) {
        // Puts back the position saved by defer, so that fail inside the callback names the field
        // that asked. The callback must not call defer, which could reallocate the list under this
        // loop.
        here_ = location;
        resolve();
    }
    deferred_.clear();
}

std::shared_ptr<const Template> LoadContext::loadTemplate(std::string_view path) {
    std::shared_ptr<const Template> loaded;
    try {
        loaded = assets_.templateAt(path);
    } catch (const ContentError& error) {
        // Raised again through fail, which adds the place in this file that named the template.
        fail(error.what());
    }
    // With no checker set, the template is returned unchecked. With a limit of 16, a context at
    // nesting 15 still checks and one at 16 fails.
    if (checkTemplate_ && !assets_.isTemplateChecked(loaded->path)) {
        if (templateNesting_ >= maximumTemplateNesting)
            fail("templates name templates more than " + std::to_string(maximumTemplateNesting) +
                 " levels deep");
        // Marked first: a template that names itself is checked once, not forever.
        assets_.markTemplateChecked(loaded->path);
        try {
            checkTemplate_(*loaded);
        } catch (...) {
            // Still broken: the next scene that names it must fail too.
            assets_.forgetTemplateCheck(loaded->path);
            throw;
        }
    }
    return loaded;
}

std::string LoadContext::typeLabel(std::type_index type) const {
    const ComponentType* registered = registry_.typeOf(type);
    return registered ? "a " + registered->name : "the expected component";
}

} // namespace platform
