/*
 * Builds a game object around its transform and takes in further components. A component is given
 * its owner and class, stored, tracked by the engine and only then passed to Lifecycle, which may
 * run its handlers at once.
 */
#include "platform/scene/GameObject.h"

#include "platform/Engine.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    // Made by hand and not through attach, so it is neither tracked nor woken. It must be the
    // first element, since candidates() skips index 0 for other types.
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform_->gameObject_ = this;
    transform_->class_ = &ComponentClass::of<Transform>();
    transform_->awoken_ = true;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // Before the object is live, or once it is being destroyed, only the flag changes and no
    // handlers run.
    if (live_ && !destroyPending_)
        Lifecycle::refresh(*this);
}

Component& GameObject::attach(std::unique_ptr<Component> component, const ComponentClass& madeAs) {
    Component& attached = *component;
    attached.gameObject_ = this;
    attached.class_ = &madeAs;
    components_.push_back(std::move(component));
    engine().track(attached);
    Lifecycle::joined(attached);
    return attached;
}

} // namespace platform
