#pragma once
// The lifecycle rules in one place: waking, enabling, disabling and destroying components as
// objects go live, switch on and off, change parent or die. Each step runs through the engine's
// guard, so an exception in one behaviour is reported and the frame goes on.

#include <string_view>
#include <vector>

namespace platform {

class Component;
class GameObject;

class Lifecycle {
public:
    // Brings freshly built objects to life: every object's flags first, then awake and onEnable
    // in depth-first file order.
    static void bringToLife(const std::vector<GameObject*>& roots);
    // Recomputes whether each object of the subtree is switched on and runs the steps that follow.
    static void refresh(GameObject& root);
    // The steps a component owes when it joins a live object.
    static void joined(Component& component);
    static void setEnabled(Component& component, bool enabled);

    // With callbacks: onDisable where enabled, onDestroy where awake, then the memory.
    static void destroy(GameObject& object);
    static void destroy(Component& component);
    // Without callbacks, for objects that never went live.
    static void discard(GameObject& object);

    static void start(Component& component);
    static void update(Component& component);
    static void lateUpdate(Component& component);
    static void fixedUpdate(Component& component);
    static void onGui(Component& component);
    enum class Pointer { Down, Drag, Up };
    // Sends a pointer step to every enabled component of the object.
    static void pointer(GameObject& object, Pointer step);

private:
    enum class Step {
        Awake,
        OnEnable,
        Start,
        Update,
        LateUpdate,
        FixedUpdate,
        OnGui,
        OnDisable,
        OnDestroy,
        PointerDown,
        PointerDrag,
        PointerUp
    };

    static void run(Component& component, Step step);
    static void wake(Component& component);
    static void disable(Component& component);
    static void stopRoutines(Component& component);
    static void collect(GameObject& object, bool parentActive, std::vector<GameObject*>& subtree);
    static void runSteps(const std::vector<GameObject*>& subtree);
    static void release(GameObject& object);
    static std::string_view stepName(Step step);
};

} // namespace platform
