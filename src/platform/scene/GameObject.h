#pragma once
// A scene object: a name, a tag, a physics layer, its own on/off flag, a transform and the
// components it owns. Its scene owns it.

#include "platform/scene/Component.h"
#include "platform/scene/ComponentClass.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
        return static_cast<T&>(
            attach(std::make_unique<T>(std::forward<Args>(args)...), ComponentClass::of<T>()));
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const { return firstOwn(LookFor<T>()); }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> found;
        const LookFor<T> lookFor;
        for (const auto& component : candidates<T>())
            if (T* match = lookFor(*component))
                found.push_back(match);
        return found;
    }
    // Depth first, this object first; objects switched off are skipped unless asked for.
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        forEachInChildren<T>(includeInactive, [&found](T& match) { found.push_back(&match); });
        return found;
    }
    // The same components in the same order, each handed to `visit` as it is found, with no list
    // made; `visit` must leave the hierarchy as it is.
    template <class T, class Visit> void forEachInChildren(bool includeInactive, Visit&& visit) const {
        visitInChildren(LookFor<T>(), includeInactive, visit);
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        return firstInChildren(LookFor<T>(), includeInactive);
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

    Component& attach(std::unique_ptr<Component> component, const ComponentClass& madeAs);

    // Tells which components are T. A T that Component is a plain base of is told by the
    // component's class, with the type's number found once for the whole search; any other type
    // by a dynamic_cast.
    template <class T> class LookFor {
    public:
        T* operator()(Component& component) const {
            if constexpr (byClass)
                return component.class_->is<T>(key_, component) ? static_cast<T*>(&component) : nullptr;
            else
                return dynamic_cast<T*>(&component);
        }

    private:
        static constexpr bool byClass = std::is_base_of_v<Component, T> && requires(Component * c) {
            static_cast<T*>(c);
        };
        std::size_t key_ = byClass ? ComponentClass::keyOf<std::remove_cv_t<T>>() : 0;
    };

    // The transform is made a Transform and nothing more, so a search for any other type starts
    // after it and does not read it.
    template <class T> std::span<const std::unique_ptr<Component>> candidates() const {
        return std::span(components_).subspan(std::is_base_of_v<T, Transform> ? 0 : 1);
    }
    template <class T> T* firstOwn(const LookFor<T>& lookFor) const {
        for (const auto& component : candidates<T>())
            if (T* match = lookFor(*component))
                return match;
        return nullptr;
    }
    template <class T> T* firstInChildren(const LookFor<T>& lookFor, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* own = firstOwn(lookFor))
            return own;
        for (Transform* child : transform_->children())
            if (T* found = child->gameObject().firstInChildren(lookFor, includeInactive))
                return found;
        return nullptr;
    }
    template <class T, class Visit>
    void visitInChildren(const LookFor<T>& lookFor, bool includeInactive, Visit& visit) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& component : candidates<T>())
            if (T* match = lookFor(*component))
                visit(*match);
        for (Transform* child : transform_->children())
            child->gameObject().visitInChildren(lookFor, includeInactive, visit);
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

template <class T> T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_->getComponentsInChildren<T>(includeInactive);
}

} // namespace platform
