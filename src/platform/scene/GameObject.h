#pragma once
// A scene object: a name, a tag, a physics layer, its own on/off flag, a transform and the
// components it owns. Its scene owns it.

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // The id its scene file gave it, so that references can be written back as "#id"; empty for
    // objects made at run time, template copies among them.
    const std::string& fileId() const { return fileId_; }
    void setFileId(std::string id) { fileId_ = std::move(id); }

    // Its own flag; activeInHierarchy is that flag and every parent's.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // On an object that is switched on the new component wakes at once (awake, then onEnable).
    template <class T, class... Args> T& addComponent(Args&&... args) {
        return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& attach(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const {
        for (const auto& component : components_)
            if (auto* match = as<T>(component.get()))
                return match;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_)
            if (auto* match = as<T>(component.get()))
                found.push_back(match);
        return found;
    }
    // Depth first, this object first; objects switched off are skipped unless asked for.
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren<T>(*this, includeInactive, found);
        return found;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* own = getComponent<T>())
            return own;
        for (Transform* child : transform_->children())
            if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    // This object first, then up the parents.
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* found = t->gameObject().getComponent<T>())
                return found;
        return nullptr;
    }

private:
    friend class Lifecycle;
    friend class Scene;
    friend class Transform;

    // A component of a final class is of it only as its very type: one comparison of types
    // instead of a search of the class tree that fails at every step.
    template <class T> static T* as(Component* component) {
        if constexpr (std::is_final_v<T>)
            return component && typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
        else
            return dynamic_cast<T*>(component);
    }

    template <class T>
    static void collectInChildren(const GameObject& object, bool includeInactive, std::vector<T*>& found) {
        if (!includeInactive && !object.activeInHierarchy_)
            return;
        for (const auto& component : object.components_)
            if (auto* match = as<T>(component.get()))
                found.push_back(match);
        for (Transform* child : object.transform_->children())
            collectInChildren<T>(child->gameObject(), includeInactive, found);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string fileId_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false; // the loader's objects wait, switched off, until the whole file is built
    bool destroyPending_ = false;
    std::size_t sceneIndex_ = 0;
    Transform* transform_;
    std::vector<std::unique_ptr<Component>> components_; // [0] is the transform
};

template <class T> T* Component::getComponent() const { return gameObject_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_->getComponentsInChildren<T>(includeInactive);
}

} // namespace platform
