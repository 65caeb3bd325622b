/*
 * Runs the game frame by frame and owns the scene in play plus a second scene that outlives scene
 * changes. step drives a frame in a fixed order: starts, physics steps, pointer, update, routines
 * and tweens, late update, chains, GUI, and then the clean-up work. Components enter through track
 * and leave through untrack, which keep the per-step lists that runEach walks. Starts, destroys
 * and scene changes are queued during the frame and carried out at set points, so game code can
 * ask for them while those lists are being walked.
 */
#include "platform/Engine.h"

#include "platform/animation/CCDSolver2D.h"
#include "platform/animation/Tweens.h"
#include "platform/audio/Audio.h"
#include "platform/base/FileRead.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Preferences.h"
#include "platform/content/ProjectSettings.h"
#include "platform/content/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Lifecycle.h"
#include "platform/ui/Ui.h"

#include <algorithm>

namespace platform {

namespace {
// Work that spawns more work of its kind (starts that create components, destroys in onDestroy)
// is finished within the frame, up to this many rounds.
constexpr int maximumRounds = 16;
} // namespace

Engine::Engine(const ProjectSettings& project, const ComponentRegistry& registry, Assets& assets,
               std::uint32_t seed)
    : project_(project), registry_(registry), assets_(assets), input_(std::make_unique<Input>()),
      guard_(log_, [&registry](const Component& component) { return registry.nameOf(component); }),
      random_(seed), uiSystem_(std::make_unique<UiSystem>(*this)), ui_(uiSystem_.get()),
      routines_(time_, guard_), tweens_(std::make_unique<Tweens>(time_, guard_)),
      recordedAudio_(std::make_unique<RecordingAudio>()), audio_(recordedAudio_.get()),
      loader_(std::make_unique<SceneLoader>(assets, project, registry)),
      active_(std::make_unique<Scene>(*this, "")),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")),
      preferences_(std::make_unique<Preferences>(log_)) {
    recordedAudio_->setClock(time_);
}

// The scenes are emptied in the body because the members still exist here; destroying components
// needs the step lists, the camera and renderer lists and the UI system.
Engine::~Engine() {
    unload(*active_);
    unload(*persistent_);
}

// Null returns to the built-in UI system. The pointer is not owned, so a replacement must stay
// alive until it is swapped out. It answers the popup question in routePointer, while step goes on
// calling the built-in system's processPointer.
void Engine::setUi(const UiQueries* ui) {
    ui_ = ui ? ui : uiSystem_.get();
}
void Engine::setAudio(AudioBackend* audio) {
    audio_ = audio ? audio : recordedAudio_.get();
}

void Engine::step(float realDeltaSeconds) {
    time_.beginFrame(realDeltaSeconds);
    input_->beginFrame();
    runStarts();

    // The count can differ from frame to frame, so fixedUpdate may run several times or not at all
    // before one update.
    const int physicsSteps = time_.takePhysicsSteps();
    for (int i = 0; i < physicsSteps; ++i) {
        time_.beginPhysicsStep();
        input_->beginPhysicsStep();
        runEach(Component::fixedUpdateStep, &Lifecycle::fixedUpdate);
    }
    time_.endPhysicsSteps();
    input_->endPhysicsSteps();

    // A second round of starts, so that components made during the physics steps can start before
    // this frame's update, as runEach skips those that have not started.
    runStarts();
    uiSystem_->processPointer();
    routePointer();
    runEach(Component::updateStep, &Lifecycle::update);

    routines_.resumeDue();
    tweens_->advance();
    runEach(Component::lateUpdateStep, &Lifecycle::lateUpdate);
    solveChains();
    runGui();
    // The clean-up order matters: destroys leave holes, compaction closes them in the same frame,
    // and the scene is switched last, when no step list is being walked.
    processDestroys();
    compactStepLists();
    switchSceneIfDue();
}

void Engine::runEach(Component::FrameStep step, void (*phase)(Component&)) {
    // Components made during the step wait for the next frame; the list may grow meanwhile.
    StepList& list = steps_[step];
    // Slots are reached by index because track may push to this list during the loop and move its
    // storage, which would invalidate iterators.
    for (std::size_t c = 0, count = list.members.size(); c < count; ++c) {
        Component* component = list.members[c];
        if (!component || !component->started_ || !component->enabledState_)
            continue;
        // The call may destroy the component, in which case untrack empties its slot. That is why
        // the slot is compared first and the component read again only if it is still there.
        phase(*component);
        // Most components have nothing to do in most steps: after their first frame they cost nothing.
        if (list.members[c] == component && !component->hasStep_[step]) {
            // The slot is emptied rather than erased, as erasing would shift the later members
            // under this loop and make their stepIndex_ wrong.
            list.members[c] = nullptr;
            list.hasHoles = true;
        }
    }
}

void Engine::runGui() {
    gui_.beginFrame();
    runEach(Component::guiStep, [](Component& component) {
        component.engine().gui().beginComponent();
        Lifecycle::onGui(component);
    });
}

void Engine::solveChains() {
    // In creation order: a chain that carries another's root is listed before it.
    for (CCDSolver2D* chain : chains_.items())
        if (chain->enabledState_)
            chain->solve();
}

void Engine::routePointer() {
    const PointerState pointer = input_->primaryPointer();
    if (pointer.pressed) {
        // Forgetting the old target first means that a press on a popup, without a camera or on
        // empty ground leaves nothing for later drags and the release to reach.
        pressedCollider_ = nullptr;
        // A press beside a popup is the popup's; a prop already held is let go as usual.
        if (ui_->popupUp())
            return;
        Camera* camera = mainCamera();
        if (!camera)
            return;
        const Vec3 world = camera->screenToWorldPoint(Vec3(pointer.position, 0.0f));
        if (Collider2D* target = physics_.pointerTarget(Vec2(world))) {
            pressedCollider_ = target;
            Lifecycle::pointer(target->gameObject(), Lifecycle::Pointer::Down);
        }
    } else if (pointer.released) {
        // The release goes to the collider that took the press, wherever the pointer is by now.
        // The target is cleared before the call, so it gets one Up per press.
        if (Component* target = pressedCollider_.get()) {
            pressedCollider_ = nullptr;
            Lifecycle::pointer(target->gameObject(), Lifecycle::Pointer::Up);
        }
    } else if (pointer.held) {
        if (Component* target = pressedCollider_.get())
            Lifecycle::pointer(target->gameObject(), Lifecycle::Pointer::Drag);
    }
}

// A component joins the list of every step at first, and runEach drops it from those it turns out
// not to use. The stored positions let untrack find its slots without searching.
void Engine::track(Component& component) {
    for (std::size_t step = 0; step < steps_.size(); ++step) {
        component.stepIndex_[step] = steps_[step].members.size();
        steps_[step].members.push_back(&component);
    }
    if (auto* chain = dynamic_cast<CCDSolver2D*>(&component))
        chains_.add(*chain);
}

void Engine::untrack(Component& component) {
    for (std::size_t step = 0; step < steps_.size(); ++step) {
        StepList& list = steps_[step];
        const std::size_t index = component.stepIndex_[step];
        // The stored position may be stale if runEach dropped the component earlier. After
        // compaction, old slot 2 may hold the next component, and old slot 4 of a five-member list
        // is past the end, so both range and content are checked.
        if (index < list.members.size() && list.members[index] == &component) {
            list.members[index] = nullptr;
            list.hasHoles = true;
        }
    }
    // These casts need the whole object: untrack must be called before the derived destructor has
    // run, or dynamic_cast would no longer find the camera, renderer or chain.
    if (auto* camera = dynamic_cast<Camera*>(&component))
        removeCamera(*camera);
    if (auto* renderer = dynamic_cast<Renderer*>(&component))
        removeRenderer(*renderer);
    if (auto* chain = dynamic_cast<CCDSolver2D*>(&component))
        chains_.remove(*chain);
    uiSystem_->remove(component);
}

// Closes the holes while keeping the order, then renumbers: from A, hole, C, the last moves from
// position 2 to 1. It must not run inside runEach, whose index would then skip members.
void Engine::compactStepLists() {
    for (std::size_t step = 0; step < steps_.size(); ++step) {
        StepList& list = steps_[step];
        if (!list.hasHoles)
            continue;
        std::erase(list.members, nullptr);
        for (std::size_t i = 0; i < list.members.size(); ++i)
            list.members[i]->stepIndex_[step] = i;
        list.hasHoles = false;
    }
}

void Engine::queueStart(Component& component) {
    if (component.started_ || component.startQueued_)
        return;
    component.startQueued_ = true;
    // The id is queued, not the pointer, so a component destroyed before its turn is looked up in
    // vain and skipped.
    startQueue_.push_back(component.objectId());
}

void Engine::runStarts() {
    for (int round = 0; round < maximumRounds && !startQueue_.empty(); ++round) {
        const std::vector<ObjectId> batch = std::move(startQueue_);
        // A moved-from vector has no guaranteed content, so it is cleared. Starts queued by this
        // batch then collect here for the next round; those left after the last round wait for the
        // next call.
        startQueue_.clear();
        for (ObjectId id : batch)
            if (auto* component = static_cast<Component*>(Object::find(id))) {
                component->startQueued_ = false;
                Lifecycle::start(*component);
            }
    }
}

void Engine::addCamera(Camera& camera) {
    cameras_.add(camera);
}
void Engine::removeCamera(Camera& camera) {
    cameras_.remove(camera);
}
void Engine::addRenderer(Renderer& renderer) {
    renderers_.add(renderer);
}
void Engine::removeRenderer(Renderer& renderer) {
    renderers_.remove(renderer);
}
const std::vector<Renderer*>& Engine::renderers() const {
    return renderers_.items();
}

// The first camera tagged MainCamera wins, otherwise the first in the list; null when there is
// none.
Camera* Engine::mainCamera() const {
    const std::vector<Camera*>& cameras = cameras_.items();
    for (Camera* camera : cameras)
        if (camera->gameObject().compareTag("MainCamera"))
            return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

// Without a positive delay the target goes at the end of the current step and can still be used
// until then. Delays count in game time, not real time.
void Engine::destroy(Object& target, float delaySeconds) {
    if (delaySeconds > 0.0f)
        timedDestroys_.push_back({target.objectId(), time_.gameSeconds() + delaySeconds});
    else
        destroyQueue_.push_back(target.objectId());
}

void Engine::destroyImmediate(GameObject& object) {
    Lifecycle::destroy(object);
}

void Engine::processDestroys() {
    // The same hair of tolerance as timed waits, so a destroy after 0.05 s and a 0.05 s wait agree.
    constexpr double tolerance = 1e-6;
    std::vector<TimedDestroy> waiting;
    for (const TimedDestroy& timed : timedDestroys_) {
        if (time_.gameSeconds() + tolerance >= timed.atGameSeconds)
            destroyQueue_.push_back(timed.target);
        else
            waiting.push_back(timed);
    }
    // The waiting list is put back before anything is destroyed, so a delayed destroy requested
    // during the rounds below is added to it and not overwritten.
    timedDestroys_ = std::move(waiting);
    for (int round = 0; round < maximumRounds && !destroyQueue_.empty(); ++round) {
        const std::vector<ObjectId> batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : batch) {
            // A target queued twice or already gone is not found the second time, and both casts
            // then give null.
            Object* target = Object::find(id);
            if (auto* object = dynamic_cast<GameObject*>(target))
                Lifecycle::destroy(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                Lifecycle::destroy(*component);
        }
    }
}

void Engine::unload(Scene& scene) {
    for (int round = 0; round < maximumRounds && !scene.roots().empty(); ++round) {
        // The ids are copied first because destroying a root changes the scene's list. Further
        // rounds catch roots created while others were being destroyed.
        std::vector<ObjectId> roots;
        for (Transform* root : scene.roots())
            roots.push_back(root->gameObject().objectId());
        for (ObjectId id : roots)
            if (auto* object = static_cast<GameObject*>(Object::find(id)))
                Lifecycle::destroy(*object);
    }
}

void Engine::openScene(std::string_view nameOrPath) {
    std::string name;
    std::filesystem::path file;
    if (const SceneEntry* entry = project_.findScene(nameOrPath)) {
        name = entry->name;
        file = assets_.locate(entry->file);
    } else {
        file = std::filesystem::path(std::string(nameOrPath));
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            throw ContentError(quotedPiece(nameOrPath) +
                               " is neither a scene of the catalogue nor a scene file");
        // A file outside the catalogue gives the scene its name without folder and extension:
        // "scenes/Farm.json" becomes "Farm".
        name = file.stem().string();
    }
    const Json description = readJsonFile(file, file.string());
    auto next = std::make_unique<Scene>(*this, name);
    // The next scene is built in full before the old one is unloaded, so a ContentError thrown
    // while reading or building leaves the current scene in play. Its objects come to life after
    // active_ has changed, so what they instantiate without a parent lands in the new scene.
    const std::vector<GameObject*> roots = loader_->buildScene(description, file.string(), *next);
    unload(*active_);
    active_ = std::move(next);
    Lifecycle::bringToLife(roots);
}

void Engine::loadScene(std::string_view name) {
    if (!project_.findScene(name)) {
        log_.error(quotedPiece(name) + " is not a scene of the catalogue");
        return;
    }
    pendingScene_ = std::string(name);
    // The switch waits for a later frame: requested at frame count 10, it is held back at the end
    // of that frame and can happen from 11 on. Another request before then replaces the name and
    // restarts the wait.
    pendingSceneFrame_ = time_.frameCount();
}

void Engine::switchSceneIfDue() {
    if (!pendingScene_ || time_.frameCount() <= pendingSceneFrame_)
        return;
    const std::string name = *pendingScene_;
    // Cleared before opening, so that a loadScene call made by the new scene's objects as they
    // come to life is kept, and a scene that fails to open is not tried again every frame.
    pendingScene_.reset();
    try {
        openScene(name);
    } catch (const ContentError& error) {
        log_.error(error.what());
    }
}

GameObject& Engine::instantiate(const Template& source, Transform* parent) {
    // A copy with a parent joins the parent's scene, which may be the persistent one; without a
    // parent it belongs to the active scene and is unloaded with it.
    Scene& target = parent ? parent->gameObject().scene() : *active_;
    GameObject& root = loader_->buildTemplate(source, target, parent);
    Lifecycle::bringToLife({&root});
    return root;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // The whole tree moves, not just the given object: a call on a child also keeps its root and
    // all its siblings.
    Transform& root = object.transform().root();
    Scene& from = root.gameObject().scene();
    if (&from == persistent_.get())
        return;
    from.removeRoot(root);
    root.moveSubtreeToScene(from, *persistent_);
    persistent_->addRoot(root);
}

// The active scene comes first, so findWithTag prefers an object there to one with the same tag in
// the persistent scene.
void Engine::forEachObject(const std::function<void(GameObject&)>& visit) const {
    active_->forEachObject(visit);
    persistent_->forEachObject(visit);
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    forEachObject([&](GameObject& object) {
        if (object.activeInHierarchy() && object.compareTag(tag))
            found.push_back(&object);
    });
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    auto found = findObjectsWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

bool Engine::hasMethod(const Component& component, std::string_view method) const {
    return registry_.hasMethod(component, method);
}

bool Engine::callMethod(std::string_view what, Component& component, std::string_view method,
                        const MethodArgument& argument) {
    return registry_.call(guard_, what, component, method, argument);
}

const std::string& Engine::sortingLayerName(int id) const {
    return project_.sortingLayerName(id);
}
int Engine::sortingLayerId(std::string_view name) const {
    return project_.sortingLayerId(name);
}

} // namespace platform
