// Every kind of component the game registers is at work in the scenes a child plays (the
// catalogue, the loading screen and the templates they grow from): a kind no scene uses is dead
// code that no playthrough would ever catch breaking.

#include "TestWorld.h"

#include "flow/LoadingScene.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Json.h"
#include "platform/content/ProjectSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

void collectTypes(const Json& node, std::set<std::string>& types) {
    if (node.is_object()) {
        if (const auto type = node.find("type"); type != node.end() && type->is_string())
            types.insert(type->get<std::string>());
        for (const auto& [key, value] : node.items())
            collectTypes(value, types);
    } else if (node.is_array()) {
        for (const Json& value : node)
            collectTypes(value, types);
    }
}

TEST(EveryComponentInPlayTest, EachRegisteredKindIsUsedByAPlayedSceneOrTemplate) {
    TestWorld world;
    const ProjectSettings project = ProjectSettings::load(contentFolder() / "project.json");
    std::vector<std::string> played(farm::LoadingScene::catalogue.begin(), farm::LoadingScene::catalogue.end());
    played.emplace_back("LoadingScene");

    std::set<std::string> used;
    for (const std::string& name : played) {
        const platform::SceneEntry* entry = project.findScene(name);
        ASSERT_NE(entry, nullptr) << name << " is not in the project's catalogue";
        collectTypes(readJsonFile(contentFolder() / entry->file, entry->file), used);
    }
    for (const auto& file : std::filesystem::recursive_directory_iterator(contentFolder() / "templates"))
        if (file.path().extension() == ".json")
            collectTypes(readJsonFile(file.path(), file.path().filename().string()), used);

    std::vector<std::string> unused;
    for (const std::string& kind : world.registry().creatableNames())
        if (!used.contains(kind))
            unused.push_back(kind);
    EXPECT_THAT(unused, ::testing::IsEmpty());
}

} // namespace
