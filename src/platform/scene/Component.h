#pragma once
// A behaviour attached to a game object. The engine calls its lifecycle steps: awake (on
// creation) -> onEnable -> start (before its first frame) -> update every frame / fixedUpdate every
// physics step -> onDisable -> onDestroy.

#include "platform/base/Object.h"
#include "platform/scene/OrderedList.h"
#include "platform/scene/Routine.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class Camera;
class ComponentClass;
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
    // The four steps of every frame. Left as they are, their first run marks the component as one
    // with nothing to do in that step, and the engine passes it over from then on; so an override
    // never calls these.
    virtual void update() { hasStep_[updateStep] = false; }
    // Every frame after the routines and tweens: for what follows where they left things.
    virtual void lateUpdate() { hasStep_[lateUpdateStep] = false; }
    virtual void fixedUpdate() { hasStep_[fixedUpdateStep] = false; }
    // Every frame after lateUpdate: immediate-mode drawing over everything (Engine::gui()).
    virtual void onGui() { hasStep_[guiStep] = false; }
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
    const ComponentClass* class_ = nullptr; // what it was made as, for the lookups by type
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false; // onEnable ran without its onDisable yet
    bool started_ = false;
    bool startQueued_ = false;
    bool startedRoutines_ = false; // so that switching off and destroying have routines to stop
    bool destroyed_ = false;       // onDestroy ran; the memory goes at the end of the frame
    // The steps the engine runs for every component each frame, each with a list of its own.
    enum FrameStep : std::size_t { fixedUpdateStep, updateStep, lateUpdateStep, guiStep, frameStepCount };
    std::array<bool, frameStepCount> hasStep_{true, true, true,
                                              true};      // a body of its own, as far as the engine knows
    std::array<std::size_t, frameStepCount> stepIndex_{}; // place in each of the engine's step lists
    ListSlot kindSlot_; // place in the engine's list of cameras, renderers or UI widgets
};

} // namespace platform
