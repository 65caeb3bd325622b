/*
 * Owns its objects in a flat list, while the hierarchy lives in the transforms and the list of
 * roots. New objects are adopted and linked first; createObject then brings them to life, whereas
 * createDormant leaves that to its caller. Lifecycle takes objects out again through release.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Lifecycle.h"

namespace platform {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() {
    // The engine destroys live objects with their callbacks before a scene goes; what is left
    // here never went live.
    while (!roots_.empty())
        Lifecycle::discard(roots_.items().back()->gameObject());
}

GameObject& Scene::createDormant(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    adopt(std::move(object));
    if (parent) {
        created.transform_->parent_ = parent;
        parent->children_.add(*created.transform_);
    } else {
        addRoot(*created.transform_);
    }
    return created;
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    // A child must be owned by its parent's scene, so the call moves there.
    if (parent && &parent->gameObject().scene() != this)
        return parent->gameObject().scene().createObject(std::move(name), parent);
    GameObject& created = createDormant(std::move(name), parent);
    Lifecycle::bringToLife({&created});
    return created;
}

void Scene::forEachObject(const std::function<void(GameObject&)>& visit) const {
    std::function<void(Transform&)> walk = [&](Transform& t) {
        visit(t.gameObject());
        for (Transform* child : t.children())
            walk(*child);
    };
    for (Transform* root : roots())
        walk(*root);
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

// The last object fills the gap, so nothing else shifts: releasing index 1 of 5 moves the object
// at 4 to 1 and updates its sceneIndex_. The list therefore keeps no order.
std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    const std::size_t index = object.sceneIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    return owned;
}

} // namespace platform
