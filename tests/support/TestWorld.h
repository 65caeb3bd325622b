#pragma once
// A fresh launch for each test: the real project settings, every behaviour of the game
// registered, the statics reset, an engine on a fixed clock with a capturing log.

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ProjectSettings.h"
#include "platform/ui/UiQueries.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using namespace platform;

// The repository's content folder.
std::filesystem::path contentFolder();

// A folder of its own for one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file (creating folders on the way) and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string bytesOf(const std::filesystem::path& file);
// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// UI answers a test controls: rectangles in screen pixels that count as widgets.
class FakeUi final : public UiQueries {
public:
    struct Rect {
        Vec2 min;
        Vec2 max;
    };
    bool widgetUnder(Vec2 position) const override;
    bool hasSelection() const override { return selection; }
    bool popupUp() const override { return popup; }

    std::vector<Rect> widgets;
    bool selection = false;
    bool popup = false;
};

class TestWorld {
public:
    static constexpr float frame = 1.0f / 60.0f;

    // Registers a test's own component types next to the game's.
    using Registration = std::function<void(ComponentRegistry&)>;

    // `content` is the folder holding project.json and the assets.
    explicit TestWorld(const std::filesystem::path& content = contentFolder(),
                       const Registration& extraTypes = {});
    explicit TestWorld(const Registration& extraTypes) : TestWorld(contentFolder(), extraTypes) {}
    ~TestWorld();

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->activeScene(); }
    Input& input() { return engine_->input(); }
    CapturingLogSink& log() { return log_; }
    FakeUi& ui() { return ui_; }
    const ComponentRegistry& registry() const { return registry_; }
    Assets& assets() { return assets_; }

    // A new live object in the active scene.
    GameObject& create(const std::string& name, Transform* parent = nullptr);
    // Steps whole frames of `dt` real seconds.
    void step(int frames = 1, float dt = frame);
    // Steps frames of `dt` until `seconds` have passed.
    void run(float seconds, float dt = frame);

    // Opens a scene file written from this JSON text; throws ContentError like any bad file.
    void openSceneText(const std::string& json, const std::string& fileName = "scene.json");
    // The object at this path of names ("Parent/Child"), or null.
    GameObject* find(const std::string& path);
    const TemporaryFolder& folder() const { return folder_; }

private:
    ProjectSettings project_;
    ComponentRegistry registry_;
    Assets assets_;
    CapturingLogSink log_;
    FakeUi ui_;
    TemporaryFolder folder_;
    std::unique_ptr<Engine> engine_;
};

} // namespace testing_support
