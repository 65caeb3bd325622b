#pragma once
// A behaviour attached to a game object. The engine calls its lifecycle steps: awake (on
// creation) -> onEnable -> start (before its first frame) -> update every frame / fixedUpdate every
// physics step -> onDisable -> onDestroy.

#include "platform/base/Object.h"
#include "platform/scene/OrderedList.h"
#include "platform/scene/Routine.h"

#include <string>
#include <vector>

namespace platform {

class Camera;
class Engine;
class GameObject;
class Input;
class Log;
class Random;
class Time;
class Transform;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object switched on in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    Engine& engine() const;
    const Time& time() const;
    const Input& input() const;
    Log& log() const;
    Random& random() const;
    Camera* mainCamera() const;

    // Lookups on this component's object; defined in GameObject.h.
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // A routine belongs to this component: it ends with its object, and when the object is
    // switched off. It runs at once up to its first wait.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // Calls the method registered under this name on this component after the delay (game time).
    void invoke(const std::string& method, float delaySeconds);

protected:
    Component() = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    // Every frame after the routines and tweens: for what follows where they left things.
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    // Every frame after lateUpdate: immediate-mode drawing over everything (Engine::gui()). Left
    // as it is, its first run marks the component as one that draws nothing, and later frames skip it.
    virtual void onGui() { drawsGui_ = false; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The primary pointer pressed on this object's own collider, is held (every frame after the
    // press), and was released (wherever it is).
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Lifecycle;
    friend class UiSystem;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false; // onEnable ran without its onDisable yet
    bool started_ = false;
    bool startQueued_ = false;
    bool startedRoutines_ = false; // so that switching off and destroying have routines to stop
    bool drawsGui_ = true; // has an onGui of its own, as far as the engine knows
    bool destroyed_ = false; // onDestroy ran; the memory goes at the end of the frame
    std::size_t engineIndex_ = 0; // place in the engine's update list
    ListSlot kindSlot_;           // place in the engine's list of cameras, renderers or UI widgets
};

} // namespace platform
