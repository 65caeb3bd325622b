#pragma once
// The engine: scenes, the frame loop, time, input, routines, tweens, physics queries and the
// services the front end picks. The front end calls step(realDelta) once per frame. One frame:
//   sample input -> start new components -> physics steps (fixed 0.02 s of game time each,
//   none at time scale 0) -> start -> UI presses and clicks -> pointer presses on colliders ->
//   update -> resume due routines -> advance tweens -> lateUpdate -> inverse-kinematics chains ->
//   onGui (the frame's immediate-mode drawing, anew each frame) -> destroys -> scene switch.
// Every call into game code goes through the guard, so a behaviour that throws is reported and
// the frame goes on.

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/GuiPass.h"
#include "platform/render/Screen.h"
#include "platform/scene/Guard.h"
#include "platform/scene/MethodArgument.h"
#include "platform/scene/OrderedList.h"
#include "platform/scene/Roster.h"
#include "platform/scene/Scene.h"
#include "platform/time/RoutineScheduler.h"
#include "platform/time/Time.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The services that pull in much are only declared here: a caller includes the header of the one it
// uses. Routines and physics queries stay whole, as the scene's own files reach them through here.
class Assets;
class AudioBackend;
class CCDSolver2D;
class Camera;
class ComponentRegistry;
class Input;
class Preferences;
class ProjectSettings;
class RecordingAudio;
class Renderer;
class SceneLoader;
class Tweens;
class UiQueries;
class UiSystem;
struct Template;

class Engine {
public:
    Engine(const ProjectSettings& project, const ComponentRegistry& registry, Assets& assets,
           std::uint32_t seed = 1);
    // Destroys every object with its callbacks, as quitting the game does.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void step(float realDeltaSeconds);

    // Asks the front end to end the app once this frame is over, as closing the window does;
    // asking again changes nothing.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return *input_; }
    const Input& input() const { return *input_; }
    Log& log() { return log_; }
    // Every call into game code goes through it.
    Guard& guard() { return guard_; }
    Random& random() { return random_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    // What components draw in their onGui step this frame, over the world and the UI.
    GuiPass& gui() { return gui_; }
    const GuiPass& gui() const { return gui_; }
    // What the touch code asks of the UI: the engine's own UI unless a test gives other answers.
    const UiQueries& ui() const { return *ui_; }
    void setUi(const UiQueries* ui);
    UiSystem& uiSystem() { return *uiSystem_; }
    RoutineScheduler& routines() { return routines_; }
    Tweens& tweens() { return *tweens_; }
    Physics2D& physics() { return physics_; }
    AudioBackend& audio() { return *audio_; }
    // Without a backend of the front end's, sound is recorded (recordedAudio()).
    void setAudio(AudioBackend* audio);
    RecordingAudio& recordedAudio() { return *recordedAudio_; }
    const ProjectSettings& project() const { return project_; }
    const ComponentRegistry& registry() const { return registry_; }
    // Calls by the names scene data gives (delayed invokes, animation events, button clicks), for
    // the engine's folders that sit below the registry. The call runs through the guard as `what`
    // ("click"); false when the type has no such method.
    bool hasMethod(const Component& component, std::string_view method) const;
    bool callMethod(std::string_view what, Component& component, std::string_view method,
                    const MethodArgument& argument = {});
    // The project's sorting layers by name, for the renderers; -1 for a name it does not have.
    const std::string& sortingLayerName(int id) const;
    int sortingLayerId(std::string_view name) const;
    Assets& assets() const { return assets_; }

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    // Holds the objects marked to survive scene changes.
    Scene& persistentScene() { return *persistent_; }
    const Scene& persistentScene() const { return *persistent_; }

    // Opens a catalogue scene, or a scene file by path, now, replacing the active scene. A
    // ContentError leaves the active scene as it was.
    void openScene(std::string_view nameOrPath);
    // Switches to the catalogue scene at the end of the next frame; an unknown name is reported.
    void loadScene(std::string_view name);
    bool isSceneLoadPending() const { return pendingScene_.has_value(); }

    // A live copy of the template under `parent` (keeping the template's local placement), or a
    // root of the active scene. A template that fails to build throws ContentError.
    GameObject& instantiate(const Template& source, Transform* parent = nullptr);
    // At the end of this frame, or once the delay in game time has passed.
    void destroy(Object& target, float delaySeconds = 0.0f);
    // Now, with its subtree's onDisable and onDestroy, for what must be gone before the caller goes
    // on (a kept object replaced by a new scene's own). Never the caller's own object.
    void destroyImmediate(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    Camera* mainCamera() const;
    // Every enabled renderer on an object switched on.
    const std::vector<Renderer*>& renderers() const;

    // Searches of every loaded scene, the active one first, depth first.
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        active_->collect<T>(includeInactive, found);
        persistent_->collect<T>(includeInactive, found);
        return found;
    }
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        auto found = findObjectsOfType<T>(includeInactive);
        return found.empty() ? nullptr : found.front();
    }
    // The components of the kinds that enrol themselves, to find without a search.
    Roster& roster() { return roster_; }
    // Objects switched on in the hierarchy with this tag.
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    GameObject* findWithTag(std::string_view tag) const;
    void forEachObject(const std::function<void(GameObject&)>& visit) const;

    // Data folder of the app, chosen by the front end.
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    // What the game keeps between launches: in memory until the front end opens it on the data folder.
    Preferences& preferences() { return *preferences_; }
    const Preferences& preferences() const { return *preferences_; }

    // Reports a failure a behaviour found in its step without throwing, in the guard's words.
    void reportFailure(const Component& component, std::string_view step, std::string_view what) {
        guard_.report(component, step, what);
    }

private:
    friend class Camera;
    friend class GameObject;
    friend class Lifecycle;
    friend class Renderer;

    void track(Component& component);
    void untrack(Component& component);
    void queueStart(Component& component);
    void runStarts();
    // One step for every started, enabled component that has it, in the order they were made.
    void runEach(Component::FrameStep step, void (*phase)(Component&));
    void runGui();
    void solveChains();
    void addCamera(Camera& camera);
    void removeCamera(Camera& camera);
    void addRenderer(Renderer& renderer);
    void removeRenderer(Renderer& renderer);
    void processDestroys();
    void compactStepLists();
    void switchSceneIfDue();
    void unload(Scene& scene);
    void routePointer();

    struct TimedDestroy {
        ObjectId target;
        double atGameSeconds;
    };

    const ProjectSettings& project_;
    const ComponentRegistry& registry_;
    Assets& assets_;
    Time time_;
    std::unique_ptr<Input> input_;
    Log log_;
    Guard guard_;
    Random random_;
    Screen screen_;
    GuiPass gui_;
    std::unique_ptr<UiSystem> uiSystem_;
    const UiQueries* ui_;
    RoutineScheduler routines_;
    std::unique_ptr<Tweens> tweens_;
    Physics2D physics_;
    std::unique_ptr<RecordingAudio> recordedAudio_;
    AudioBackend* audio_;
    Ref<Component> pressedCollider_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    // Per frame step, the components that may have something to do in it, in creation order.
    // One leaves its list when it is destroyed or its step turns out to be the default one.
    struct StepList {
        std::vector<Component*> members;
        bool hasHoles = false;
    };
    std::array<StepList, Component::frameStepCount> steps_;
    std::vector<ObjectId> startQueue_;
    OrderedList<Camera, &Component::kindSlot_> cameras_;
    OrderedList<Renderer, &Component::kindSlot_> renderers_;
    // The inverse-kinematics chains in the order they were made.
    OrderedList<CCDSolver2D, &Component::kindSlot_> chains_;
    Roster roster_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::optional<std::string> pendingScene_;
    std::uint64_t pendingSceneFrame_ = 0;
    std::filesystem::path dataFolder_;
    std::unique_ptr<Preferences> preferences_;
    bool quitRequested_ = false;
};

} // namespace platform
