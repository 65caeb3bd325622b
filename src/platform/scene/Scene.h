#pragma once
// A scene owns its objects; its roots are the transforms without a parent, in order.

#include "platform/scene/GameObject.h"
#include "platform/scene/OrderedList.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new empty object, live at once, last among the roots or the parent's children.
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);

    const std::vector<Transform*>& roots() const { return roots_.items(); }
    std::size_t objectCount() const { return objects_.size(); }

    // Every object, depth first from the roots in order.
    void forEachObject(const std::function<void(GameObject&)>& visit) const;

    template <class T> void collect(bool includeInactive, std::vector<T*>& found) const {
        for (Transform* root : roots()) {
            auto more = root->gameObject().getComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), more.begin(), more.end());
        }
    }

private:
    friend class Engine;
    friend class Lifecycle;
    friend class SceneLoader;
    friend class Transform;

    // An object that is not live yet: the loader fills it, then Lifecycle brings it to life.
    GameObject& createDormant(std::string name, Transform* parent);
    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject& object);
    void addRoot(Transform& root) { roots_.add(root); }
    void removeRoot(Transform& root) { roots_.remove(root); }

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    OrderedList<Transform, &Transform::siblingSlot_> roots_;
};

} // namespace platform
