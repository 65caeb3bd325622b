/*
 * Moves components through their lifecycle and keeps the flags that say where each one stands. A
 * change of activity first rewrites activeInHierarchy_ for a whole subtree (collect) and then runs
 * the handlers (runSteps), so handlers see the finished state. Every handler goes through run and
 * the engine's guard. State flags are set before the handler they belong to, since a handler can
 * call back into this code. Destruction runs the handlers first and then takes the objects out of
 * the hierarchy and the scene (release).
 */
#include "platform/scene/Lifecycle.h"

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace platform {

namespace {
bool isTransform(const Component& component) { return &component == &component.gameObject().transform(); }

// Ids outlive their objects, so a list of them can be walked while handlers destroy some;
// Object::find then gives null.
std::vector<ObjectId> idsOf(const std::vector<GameObject*>& objects) {
    std::vector<ObjectId> ids;
    ids.reserve(objects.size());
    for (GameObject* object : objects)
        ids.push_back(object->objectId());
    return ids;
}

// Parents come before their children; release depends on this order when it walks the list
// backwards.
void subtreeOf(GameObject& object, std::vector<GameObject*>& subtree) {
    subtree.push_back(&object);
    for (Transform* child : object.transform().children())
        subtreeOf(child->gameObject(), subtree);
}
} // namespace

// The guard prints these in its log line, so they match the names of the methods.
std::string_view Lifecycle::stepName(Step step) {
    switch (step) {
    case Step::Awake:
        return "awake";
    case Step::OnEnable:
        return "onEnable";
    case Step::Start:
        return "start";
    case Step::Update:
        return "update";
    case Step::LateUpdate:
        return "lateUpdate";
    case Step::FixedUpdate:
        return "fixedUpdate";
    case Step::OnGui:
        return "onGui";
    case Step::OnDisable:
        return "onDisable";
    case Step::OnDestroy:
        return "onDestroy";
    case Step::PointerDown:
        return "onPointerDown";
    case Step::PointerDrag:
        return "onPointerDrag";
    case Step::PointerUp:
        return "onPointerUp";
    }
    return "?";
}

// The guard's result is dropped: a handler that throws is logged and the caller carries on as if
// it had returned, so a failed awake is not tried again.
void Lifecycle::run(Component& component, Step step) {
    component.engine().guard().run(component, stepName(step), [&] {
        switch (step) {
        case Step::Awake:
            component.awake();
            break;
        case Step::OnEnable:
            component.onEnable();
            break;
        case Step::Start:
            component.start();
            break;
        case Step::Update:
            component.update();
            break;
        case Step::LateUpdate:
            component.lateUpdate();
            break;
        case Step::FixedUpdate:
            component.fixedUpdate();
            break;
        case Step::OnGui:
            component.onGui();
            break;
        case Step::OnDisable:
            component.onDisable();
            break;
        case Step::OnDestroy:
            component.onDestroy();
            break;
        case Step::PointerDown:
            component.onPointerDown();
            break;
        case Step::PointerDrag:
            component.onPointerDrag();
            break;
        case Step::PointerUp:
            component.onPointerUp();
            break;
        }
    });
}

// Awake runs once, even for a component that is disabled, as long as its object is on; onEnable
// waits until it is enabled too.
void Lifecycle::wake(Component& component) {
    if (isTransform(component) || component.destroyed_)
        return;
    if (!component.awoken_) {
        // Set first, so that a handler that switches its own object off and on does not wake the
        // component twice.
        component.awoken_ = true;
        run(component, Step::Awake);
    }
    // Awake may have switched the object off or the component disabled.
    if (!component.gameObject().activeInHierarchy() || !component.enabled_ || component.enabledState_)
        return;
    // If awake enabled a component that was disabled, the nested call has set this already and the
    // check above ends the outer one, so onEnable runs once.
    component.enabledState_ = true;
    run(component, Step::OnEnable);
    // Queued even when onEnable has just disabled the component; start looks at the state again
    // when its turn comes.
    component.engine().queueStart(component);
}

void Lifecycle::disable(Component& component) {
    if (!component.enabledState_)
        return;
    // Cleared before the handler, so disabling again from inside onDisable does nothing.
    component.enabledState_ = false;
    run(component, Step::OnDisable);
}

void Lifecycle::joined(Component& component) {
    if (component.gameObject().activeInHierarchy())
        wake(component);
}

// On an object that is switched off only enabled_ changes; wake reads it when the object comes on.
void Lifecycle::setEnabled(Component& component, bool enabled) {
    if (component.enabled_ == enabled)
        return;
    component.enabled_ = enabled;
    if (enabled)
        joined(component);
    else
        disable(component);
}

void Lifecycle::stopRoutines(Component& component) {
    // The scheduler searches all routines for the owner's; most components never start one.
    if (component.startedRoutines_)
        component.engine().routines().stopAll(component);
}

// Only writes flags and gathers objects, with no handlers run. A child with activeSelf_ true under
// a parent that is off gets true && true && false, so it is off, and passes false on to its own
// children.
void Lifecycle::collect(GameObject& object, bool parentActive, std::vector<GameObject*>& subtree) {
    const bool active = object.live_ && object.activeSelf_ && parentActive;
    object.activeInHierarchy_ = active;
    subtree.push_back(&object);
    for (Transform* child : object.transform().children())
        collect(child->gameObject(), active, subtree);
}

void Lifecycle::runSteps(const std::vector<GameObject*>& subtree) {
    // Handlers may switch, move or destroy objects on the way; each object is looked up again.
    for (ObjectId id : idsOf(subtree)) {
        auto* object = static_cast<GameObject*>(Object::find(id));
        if (!object || object->destroyPending_)
            continue;
        // Walked by index with the size read each time, because a handler may add components and
        // make the vector move its storage.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            // Read again for each component: if one handler switches the object off, the
            // components after it are disabled and not woken.
            if (object->activeInHierarchy_) {
                wake(component);
            } else {
                disable(component);
                stopRoutines(component);
            }
        }
    }
}

// The flags of all the roots are settled before the first handler runs, so an awake in one root
// finds the objects of the others already active.
void Lifecycle::bringToLife(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* root : roots) {
        std::vector<GameObject*> subtree;
        subtreeOf(*root, subtree);
        // The whole subtree must be live before collect, which counts an object that is not live
        // as off.
        for (GameObject* object : subtree)
            object->live_ = true;
        Transform* parent = root->transform().parent();
        // A root without a parent counts as standing under an active one.
        collect(*root, parent ? parent->gameObject().activeInHierarchy() : true, all);
    }
    runSteps(all);
}

// Called when an object's own flag changes. Components already in the right state are passed over
// by wake and disable, so going through the whole subtree repeats no onEnable or onDisable.
void Lifecycle::refresh(GameObject& root) {
    Transform* parent = root.transform().parent();
    std::vector<GameObject*> subtree;
    collect(root, parent ? parent->gameObject().activeInHierarchy() : true, subtree);
    runSteps(subtree);
}

// Runs in two passes: every component of the subtree is disabled and its routines stopped before
// the first onDestroy is called.
void Lifecycle::destroy(GameObject& object) {
    if (object.destroyPending_)
        return;
    std::vector<GameObject*> subtree;
    subtreeOf(object, subtree);
    // Marked before any handler runs, so a second destroy returns at once, and setActive and
    // runSteps leave these objects alone.
    for (GameObject* member : subtree)
        member->destroyPending_ = true;
    const std::vector<ObjectId> ids = idsOf(subtree);
    for (ObjectId id : ids)
        if (auto* member = static_cast<GameObject*>(Object::find(id)))
            for (std::size_t i = 0; i < member->components_.size(); ++i) {
                Component& component = *member->components_[i];
                disable(component);
                stopRoutines(component);
            }
    for (ObjectId id : ids)
        if (auto* member = static_cast<GameObject*>(Object::find(id)))
            for (std::size_t i = 0; i < member->components_.size(); ++i) {
                Component& component = *member->components_[i];
                // A component that never woke gets no onDestroy. The transform is marked awake
                // from its making, so it has to be ruled out by name.
                if (component.awoken_ && !component.destroyed_ && !isTransform(component)) {
                    component.destroyed_ = true;
                    run(component, Step::OnDestroy);
                }
            }
    release(object);
}

// Takes one component off its object in the same order: onDisable, routines stopped, onDestroy,
// then removal.
void Lifecycle::destroy(Component& component) {
    GameObject& object = component.gameObject();
    if (isTransform(component)) {
        component.engine().log().error("A transform cannot be destroyed on its own; destroy \"" + object.name() +
                                       "\" instead");
        return;
    }
    if (component.destroyed_)
        return;
    disable(component);
    stopRoutines(component);
    // Set before the handler, so destroying the component again from its own onDestroy returns
    // early.
    component.destroyed_ = true;
    if (component.awoken_)
        run(component, Step::OnDestroy);
    // Looked for only after onDestroy, since the handler may have changed the list and made an
    // earlier position stale.
    auto owned = std::find_if(object.components_.begin(), object.components_.end(),
                              [&](const auto& candidate) { return candidate.get() == &component; });
    if (owned == object.components_.end())
        return;
    // Holds the component past the erase, so that it still exists when the engine takes it out of
    // its lists.
    std::unique_ptr<Component> doomed = std::move(*owned);
    object.components_.erase(owned);
    object.engine().untrack(*doomed);
}

// Removes the subtree without calling onDisable or onDestroy.
void Lifecycle::discard(GameObject& object) { release(object); }

void Lifecycle::release(GameObject& object) {
    std::vector<GameObject*> subtree;
    subtreeOf(object, subtree);
    Transform& top = object.transform();
    // The top is listed either among its parent's children or among the scene's roots, and has to
    // leave that list before it is freed.
    if (Transform* parent = top.parent())
        parent->children_.remove(top);
    else
        object.scene().removeRoot(top);
    top.parent_ = nullptr;
    top.forgetWorld();
    // Children first, so no object outlives the parent its transform points at.
    for (auto member = subtree.rbegin(); member != subtree.rend(); ++member) {
        GameObject* doomed = *member;
        for (const auto& component : doomed->components_)
            doomed->engine().untrack(*component);
        // The scene gives up ownership here, and the object is freed at the end of this turn of
        // the loop.
        std::unique_ptr<GameObject> owned = doomed->scene().release(*doomed);
    }
}

// A queued component may have been disabled or destroyed since; it is then skipped with started_
// still false, so a later onEnable can queue it again.
void Lifecycle::start(Component& component) {
    if (component.started_ || component.destroyed_ || !component.enabledState_)
        return;
    component.started_ = true;
    run(component, Step::Start);
}

// The frame steps check no state here, unlike start; choosing which components to run is up to the
// caller.
void Lifecycle::update(Component& component) { run(component, Step::Update); }

void Lifecycle::lateUpdate(Component& component) { run(component, Step::LateUpdate); }

void Lifecycle::fixedUpdate(Component& component) { run(component, Step::FixedUpdate); }

void Lifecycle::onGui(Component& component) { run(component, Step::OnGui); }

void Lifecycle::pointer(GameObject& object, Pointer step) {
    const Step which = step == Pointer::Down ? Step::PointerDown : step == Pointer::Drag ? Step::PointerDrag : Step::PointerUp;
    // Taken beforehand, because the object cannot be asked for its id once a handler has destroyed
    // it.
    const ObjectId id = object.objectId();
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // A handler may switch the object off or destroy components on the way.
        if (!Object::find(id))
            return;
        Component& component = *object.components_[i];
        // Components that are not enabled at this moment get no pointer calls, the release
        // included.
        if (component.enabledState_ && !component.destroyed_)
            run(component, which);
    }
}

} // namespace platform
