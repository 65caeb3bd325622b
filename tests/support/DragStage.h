#pragma once
// A stage for the drag-and-drop tests: the rig of fixtures/drag-rig.json plus a test's own
// objects. The camera sits at (0, 0, -10) with orthographic size 5.4, so on the default
// 1920 x 1080 screen one world unit is 100 pixels and the screen's centre is the world origin.
// The background is 10 units tall: its top edge, maxHeightFromCenter, is at y = 5. Touches are
// given in world units and fed as the pixels under them; the clock is fixed at 1/60 s.

#include "TestWorld.h"

#include "core/CameraController.h"
#include "core/Interactable.h"
#include "core/ItemMover.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Json.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Vectors print as numbers in failure messages.
namespace glm {
inline void PrintTo(const vec2& v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ')';
}
inline void PrintTo(const vec3& v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
} // namespace glm

namespace drag_stage {

using namespace testing_support;

MATCHER_P(IsNear, expected, "is within 0.001 of " + ::testing::PrintToString(expected)) {
    return glm::distance(arg, expected) <= 1e-3f;
}

// "Shelf/Point 2/Apple"; "none" for no transform.
inline std::string pathOf(const Transform* transform) {
    if (!transform)
        return "none";
    return transform->parent() ? pathOf(transform->parent()) + "/" + transform->name() : transform->name();
}

inline std::filesystem::path fixtureFolder() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures";
}

inline Json readFixture(const std::string& name) {
    return readJsonFile(fixtureFolder() / name, name);
}

// What the game logs when a drop lands in an area, and when the ray under it found one.
inline const std::string dropInside = "Object is dragged inside an area";
inline const std::string rayFound = "We raycasted and get an area with points or nor..";

enum class FirstFrame { Run, Hold };

class DragStage {
public:
    // The rig, the objects of these fixture files, then `objects` (an array of scene objects).
    // With FirstFrame::Run one frame has passed, so every component has started.
    explicit DragStage(const std::vector<std::string>& fixtures = {}, const Json& objects = Json::array(),
                       FirstFrame first = FirstFrame::Run) {
        Json scene = readFixture("drag-rig.json");
        for (const std::string& name : fixtures) {
            const Json fixture = readFixture(name);
            for (const Json& object : fixture.at("objects"))
                scene["objects"].push_back(object);
        }
        for (const Json& object : objects)
            scene["objects"].push_back(object);
        world.openSceneText(scene.dump());
        if (first == FirstFrame::Run)
            world.step();
    }

    // The screen pixel over a world point, wherever the camera is.
    Vec2 pixels(Vec2 at) { return Vec2(world.engine().mainCamera()->worldToScreenPoint(Vec3(at, 0.0f))); }

    // Each of these steps one frame; finger 0 unless a test names another.
    void press(Vec2 at, int finger = 0) {
        fingers_[finger] = at;
        world.input().touchDown(finger, pixels(at));
        world.step();
    }
    void moveTo(Vec2 at, int finger = 0) {
        fingers_[finger] = at;
        world.input().touchMove(finger, pixels(at));
        world.step();
    }
    // The release routine starts in this frame.
    void lift(int finger = 0) {
        world.input().touchUp(finger, pixels(fingers_[finger]));
        world.step();
    }
    // The system takes the touch away, as a resting palm or a system gesture does.
    void cancel(int finger = 0) {
        world.input().touchCancel(finger);
        world.step();
    }
    // The three frames of the release wait: the drop has just run.
    void waitForDrop() { world.step(3); }
    void drag(Vec2 from, Vec2 to) {
        press(from);
        moveTo(to);
        lift();
        waitForDrop();
    }

    GameObject& object(const std::string& path) {
        if (GameObject* found = world.find(path))
            return *found;
        throw std::runtime_error("the stage has no object \"" + path + "\"");
    }
    Transform& transform(const std::string& path) { return object(path).transform(); }
    template <class T> T& get(const std::string& path) {
        if (T* found = object(path).getComponent<T>())
            return *found;
        throw std::runtime_error("\"" + path + "\" lacks the component asked for");
    }
    farm::Interactable& item(const std::string& path) { return get<farm::Interactable>(path); }
    farm::PlacingObjectData& area(const std::string& path) { return get<farm::PlacingObjectData>(path); }
    SpriteRenderer& sprite(const std::string& path) { return get<SpriteRenderer>(path); }

    // The sounds a farm scene gives the touches that have none of their own: an item put down on
    // the floor (place), one sent home (whoosh).
    void giveSharedDropSounds() {
        farm::SoundManager& sounds = *farm::SoundManager::instance;
        sounds.dropSound = world.assets().audioClip("sounds/place.wav");
        sounds.homeSound = world.assets().audioClip("sounds/whoosh.wav");
    }

    // A plain child that makes a point count as taken.
    void occupy(const std::string& pointPath) { world.create("Marker", &transform(pointPath)); }

    // What has been heard since `mark` (a size of the recording), one line per call:
    // "one-shot tap on Sound Manager", "play music-box looping on Radio", "stop on Juicer".
    std::vector<std::string> heardSince(std::size_t mark = 0) {
        std::vector<std::string> heard;
        const auto& entries = world.engine().recordedAudio().entries;
        for (std::size_t i = mark; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            auto* source = dynamic_cast<Component*>(Object::find(entry.source));
            const std::string on = " on " + (source ? source->gameObject().name() : std::string("?"));
            switch (entry.kind) {
            case RecordingAudio::Kind::OneShot:
                heard.push_back("one-shot " + entry.clip + on);
                break;
            case RecordingAudio::Kind::Play:
                heard.push_back("play " + entry.clip + (entry.loop ? " looping" : "") + on);
                break;
            case RecordingAudio::Kind::Stop:
                heard.push_back("stop" + on);
                break;
            }
        }
        return heard;
    }
    std::size_t soundMark() { return world.engine().recordedAudio().entries.size(); }

    TestWorld world;

private:
    std::map<int, Vec2> fingers_;
};

// Writes down every arrival an area announces, with what the point held at that moment.
class ArrivalListener final : public Component {
public:
    struct Arrival {
        std::string point;
        std::string firstChild; // empty when the point held nothing
        int frame = 0;
    };

    void listenTo(farm::PlacingObjectData& area) {
        area.OnObjectPlaced.add(this, &ArrivalListener::onPlaced);
    }

    std::vector<Arrival> arrivals;

private:
    void onPlaced(Transform& point) {
        arrivals.push_back({point.gameObject().name(),
                            point.childCount() > 0 ? point.child(0).name() : std::string(),
                            static_cast<int>(time().frameCount())});
    }
};

// Counts an item's touch events and notes where the item was when its drag ended.
class TouchEventListener final : public Component {
public:
    void listenTo(farm::Interactable& item) {
        item_ = &item;
        item.OnTouchDown.add(this, &TouchEventListener::onDown);
        item.OnTouchEnded.add(this, &TouchEventListener::onEnded);
    }

    int downs = 0;
    int ends = 0;
    // The item's parent and sorting layer when OnTouchEnded came.
    std::string parentAtEnd;
    std::string layerAtEnd;

private:
    void onDown() { ++downs; }
    void onEnded() {
        ++ends;
        Transform* parent = item_->transform().parent();
        parentAtEnd = parent ? parent->name() : "none";
        layerAtEnd = item_->getComponent<SpriteRenderer>()->sortingLayerName();
    }

    farm::Interactable* item_ = nullptr;
};

// An apple-sized item (0.9 x 0.96) at `at`, drawn at `order`; `fields` go into its Interactable.
inline Json itemObject(const std::string& name, Vec2 at, int order, const Json& fields = Json::object()) {
    Json interactable = {{"type", "Interactable"}};
    interactable.update(fields);
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "art/items/apple.svg"}, {"sortingOrder", order}},
              {{"type", "BoxCollider2D"}, {"size", {0.9, 0.96}}},
              interactable}}};
}

template <class Listener> Listener& addListener(DragStage& stage) {
    return stage.world.create("Listener").addComponent<Listener>();
}

} // namespace drag_stage
