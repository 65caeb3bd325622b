#pragma once
// What the tests of the scene flow and the rewarded video share: a launch with the recording
// services, scene pieces for buttons and plain objects, and a probe that notes, in order, the
// objects that are switched off.

#include "TestWorld.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Json.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flow_stage {

using namespace testing_support;
using platform::Json;

// Notes its object's name each time the object is switched off.
class SwitchOffProbe final : public platform::Component {
public:
    static inline std::vector<std::string> switchedOff;

protected:
    void onDisable() override { switchedOff.push_back(gameObject().name()); }
};

inline void registerProbes(platform::ComponentRegistry& registry) {
    registry.add<SwitchOffProbe>("SwitchOffProbe");
    registry.addStaticsReset([] { SwitchOffProbe::switchedOff.clear(); });
}

// A plain object under the canvas that notes when it is switched off.
inline Json plainObject(const std::string& id, bool active = true) {
    return {{"id", id}, {"name", id}, {"active", active}, {"components", {{{"type", "SwitchOffProbe"}}}}};
}

// A button under the canvas with these components besides its own.
inline Json buttonObject(const std::string& id, const Json& components, const std::string& name = "") {
    Json all = Json::array(
        {{{"type", "UiRect"}, {"size", {200, 80}}}, {{"type", "UiImage"}}, {{"type", "UiButton"}}});
    for (const Json& component : components)
        all.push_back(component);
    return {{"id", id}, {"name", name.empty() ? id : name}, {"components", all}};
}

// The scene's sound player, whose button click is "click".
inline Json soundPlayer() {
    return {{"id", "sounds"},
            {"name", "Sounds"},
            {"components",
             {{{"type", "AudioSource"}, {"playOnStart", false}},
              {{"type", "SoundManager"},
               {"effectSource", "#sounds:AudioSource"},
               {"buttonClick", "sounds/click.wav"}}}}};
}

// A scene of these root objects and these objects under a canvas.
inline Json sceneOf(const Json& roots, const Json& underCanvas) {
    Json objects = roots;
    objects.push_back(
        {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", underCanvas}});
    return {{"objects", objects}};
}

class FlowTest : public ::testing::Test {
protected:
    platform::RecordingServices& recorder = platform::useRecordingServices();
    TestWorld world{registerProbes};

    platform::GameObject& object(const std::string& name) {
        platform::GameObject* found = world.find("Canvas/" + name);
        if (!found)
            found = world.find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    bool isActive(const std::string& name) { return object(name).activeSelf(); }
    void click(const std::string& name) { object(name).getComponent<platform::UiButton>()->click(); }
    float timeScale() { return world.engine().time().timeScale(); }
};

} // namespace flow_stage
