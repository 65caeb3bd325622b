#pragma once
// content/project.json: the sorting layers in draw order, the physics layers, the tags, the
// scene catalogue, the first scene, the app identifier and the services' settings.

#include "platform/content/JsonFwd.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SceneEntry {
    std::string name;
    std::string file; // content path
};

struct PhysicsLayer {
    std::string name;
    int number;
};

class ProjectSettings {
public:
    // Throws ContentError naming the file and the setting that is wrong.
    static ProjectSettings load(const std::filesystem::path& file);
    static ProjectSettings fromJson(const Json& settings, const std::string& label);

    const std::string& appId() const { return appId_; }
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    const std::vector<PhysicsLayer>& physicsLayers() const { return physicsLayers_; }
    const std::vector<std::string>& tags() const { return tags_; }
    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    const std::string& firstScene() const { return firstScene_; }
    // Settings the game's own parts read; null when absent.
    const Json& gameSettings() const;
    // The "services" object as the file gives it, {} when absent: the services read it themselves.
    const Json& serviceSettings() const;

    // -1 when there is no such layer.
    int sortingLayerId(std::string_view name) const;
    const std::string& sortingLayerName(int id) const;
    int physicsLayerNumber(std::string_view name) const;
    std::string physicsLayerName(int number) const;
    bool hasTag(std::string_view tag) const;
    const SceneEntry* findScene(std::string_view name) const;

private:
    std::string appId_;
    std::vector<std::string> sortingLayers_;
    std::vector<PhysicsLayer> physicsLayers_;
    std::vector<std::string> tags_;
    std::vector<SceneEntry> scenes_;
    std::string firstScene_;
    std::shared_ptr<const Json> game_;     // none when absent
    std::shared_ptr<const Json> services_; // none when absent
};

} // namespace platform
