// The UI keeps its canvases as they come and go, in the order a walk of the objects finds them:
// that order decides which canvas is on top, so it must not drift from the walk whatever moves.

#include "TestWorld.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The order to compare against, found afresh by a full search on each call. The pointers become
// pointers to const so that the list compares directly with the one the UI keeps, element by
// element and in order.
std::vector<const Canvas*> canvasesByWalk(const Engine& engine) {
    const std::vector<Canvas*> found = engine.findObjectsOfType<Canvas>();
    return {found.begin(), found.end()};
}

TEST(UiCanvasesTest, TheCanvasesFollowTheWalkOfTheObjectsThroughEveryChange) {
    TestWorld world;
    Engine& engine = world.engine();
    GameObject& first = world.create("First");
    first.addComponent<Canvas>();
    GameObject& holder = world.create("Holder");
    GameObject& nested = world.create("Nested", &holder.transform());
    nested.addComponent<Canvas>();
    GameObject& hidden = world.create("Hidden");
    // Switched off before it gets its canvas, so this canvas joins while its object is inactive.
    hidden.setActive(false);
    hidden.addComponent<Canvas>();
    GameObject& twice = world.create("Twice", &nested.transform());
    twice.addComponent<Canvas>();
    twice.addComponent<Canvas>();
    GameObject& kept = world.create("Kept");
    kept.addComponent<Canvas>();
    engine.dontDestroyOnLoad(kept);
    world.step();

    // The changes build on one another in a single world, so their order matters. First is moved
    // under Twice, which sits under Nested; destroying Nested later therefore takes four canvases
    // at once: its own, First's and both of Twice's. Only those of Late and Kept are left for the
    // scene switch.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"as made", [] {}},
        {"a root moved under a later one", [&] { first.transform().setParent(&twice.transform()); }},
        {"a child moved out to the roots", [&] { nested.transform().setParent(nullptr); }},
        {"a hidden one switched on", [&] { hidden.setActive(true); }},
        {"a parent switched off", [&] { nested.setActive(false); }},
        {"a canvas disabled, its object still on", [&] { hidden.getComponent<Canvas>()->setEnabled(false); }},
        {"one made while running", [&] { world.create("Late", &holder.transform()).addComponent<Canvas>(); }},
        {"a parent switched on again", [&] { nested.setActive(true); }},
        {"one destroyed with its object", [&] { engine.destroy(hidden); }},
        {"a whole subtree destroyed", [&] { engine.destroy(nested); }},
        {"the scene switched",
         [&] {
             world.openSceneText(R"({"objects": [
             {"name": "New", "components": [{"type": "Canvas"}]}]})");
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        // The lists are compared after a whole frame, not straight after the change.
        world.step();
        EXPECT_EQ(engine.uiSystem().canvases(), canvasesByWalk(engine));
    }
    // Guards against both lists agreeing on a wrong answer: Late goes with the old scene, Kept
    // survives it.
    EXPECT_EQ(engine.uiSystem().canvases().size(), 2u) << "the new scene's and the kept one";
}

class CanvasClickCount final : public Component {
public:
    int clicks = 0;
    void count() { ++clicks; }
};

TEST(UiCanvasesTest, TheButtonOfTheCanvasLastInTheWalkTakesTheClick) {
    TestWorld world;
    GameObject& below = world.create("Below");
    GameObject& above = world.create("Above");
    // A button over the whole screen on a canvas of its own.
    auto canvasWithButton = [&](GameObject& parent) -> CanvasClickCount& {
        GameObject& canvas = world.create("Canvas", &parent.transform());
        canvas.addComponent<Canvas>();
        GameObject& button = world.create("Button", &canvas.transform());
        button.addComponent<UiRect>().size = {4000.0f, 4000.0f};
        auto& counter = button.addComponent<CanvasClickCount>();
        // The counter sits on the button that calls it, so the two live and die together.
        button.addComponent<UiButton>().onClick.add(&counter, &CanvasClickCount::count);
        return counter;
    };
    const CanvasClickCount& lower = canvasWithButton(below);
    const CanvasClickCount& upper = canvasWithButton(above);
    world.step();
    // Press and release each get a frame of their own, at the same point, which both buttons
    // cover.
    auto tap = [&] {
        world.input().touchDown(0, {500, 500});
        world.step();
        world.input().touchUp(0, {500, 500});
        world.step();
    };

    // Above was created after Below, so its canvas comes later in the walk and lies on top.
    tap();
    EXPECT_EQ(upper.clicks, 1);
    EXPECT_EQ(lower.clicks, 0);

    // Moved after the other in the walk, the lower canvas is now on top.
    lower.transform().parent()->setParent(&above.transform());
    // The counter's parent is its canvas. Under Above it follows the canvas already there, so the
    // walk now ends with it and the two buttons trade places.
    tap();
    EXPECT_EQ(upper.clicks, 1);
    EXPECT_EQ(lower.clicks, 1);
}

} // namespace
