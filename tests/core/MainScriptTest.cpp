#include "TestWorld.h"

#include "core/MainScript.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

TEST(MainScriptTest, HalfTheBackgroundHeight) {
    TestWorld world;
    world.openSceneText(R"({"objects": [
        {"id": "bg", "name": "Background", "transform": {"scale": [1, 2]},
         "components": [{"type": "SpriteRenderer", "sprite": "art/example/farm-panorama.svg"}]},
        {"name": "Dispatcher", "components": [{"type": "MainScript", "bgTransform": "#bg"}]}]})");
    EXPECT_FLOAT_EQ(farm::MainScript::maxHeightFromCenter, 10.8f);
}

} // namespace
