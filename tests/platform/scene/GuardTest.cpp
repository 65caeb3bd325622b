// Every place the engine calls game code: what the game code throws is one error line naming the
// owner and what was running, the frame goes on, and the callbacks after it still run.

#include "TestWorld.h"

#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using namespace testing_support;

// Throws the first time the lifecycle step it is set for runs, and from everything else it
// hands the engine to call.
class Tripwire final : public Component {
public:
    // With the default empty step no lifecycle check ever matches, so such a tripwire throws only
    // when Trip, hear or one of its routines is run.
    explicit Tripwire(std::string step = {}) : step_(std::move(step)) {}

    void Trip() { throw std::runtime_error("tripped"); }
    void hear() { Trip(); }
    // The wait puts the throw in a resumed routine, after the call that started it has returned,
    // so the caller's own stack cannot catch it.
    Routine tripAfterAFrame() {
        co_await nextFrame();
        Trip();
    }
    Routine waitForATrippedCondition() {
        // The throw comes out of the condition being polled, not out of the routine's body. That
        // is why this case expects the words "routine wait condition" and not just "routine".
        co_await until([this]() -> bool {
            Trip();
            return true;
        });
    }

protected:
    void awake() override { check("awake"); }
    void onEnable() override { check("onEnable"); }
    void start() override { check("start"); }
    void update() override { check("update"); }
    void lateUpdate() override { check("lateUpdate"); }
    void fixedUpdate() override { check("fixedUpdate"); }
    void onDisable() override { check("onDisable"); }
    void onDestroy() override { check("onDestroy"); }
    void onPointerDown() override { check("onPointerDown"); }
    void onPointerDrag() override { check("onPointerDrag"); }
    void onPointerUp() override { check("onPointerUp"); }

private:
    // Disarms itself before throwing, because the test allows one error line over three frames.
    // Set for "update", it throws in the first frame, and the next two compare "update" with an
    // empty string and pass.
    void check(const std::string& step) {
        if (step == step_) {
            step_.clear();
            Trip();
        }
    }

    std::string step_;
};

// Made before the tripwire: does what a case asks in its first update, counts the late steps of
// the frames that go on, and subscribes after the tripwire wherever a case needs it.
class Bystander final : public Component {
public:
    // Runs inside a frame, during the update step. Cases use it for failures that must be provoked
    // while the engine is stepping; when empty it is skipped.
    std::function<void()> inFirstUpdate;
    int lateUpdates = 0;
    int heard = 0;

    void hear() { ++heard; }

protected:
    // The exchange empties the member before the call is made, so the action runs once even though
    // update comes every frame.
    void update() override {
        if (inFirstUpdate)
            std::exchange(inFirstUpdate, nullptr)();
    }
    void lateUpdate() override { ++lateUpdates; }
};

// The members are initialised in declaration order: the world must come first because the others
// are created in it, and the bystander comes before the tripwire's object. Farm is the parent,
// which gives the owner path "Farm/Tripwire" in the expected line.
struct GuardStage {
    TestWorld world{[](ComponentRegistry& registry) {
        // Click calls, animation events and delayed calls name their method by text, so "Trip" and
        // "Hear" must be registered here for those cases to reach the components.
        registry.add<Tripwire>("Tripwire").method("Trip", &Tripwire::Trip);
        registry.add<Bystander>("Bystander").method("Hear", &Bystander::hear);
    }};
    Bystander& bystander = world.create("Bystander").addComponent<Bystander>();
    GameObject& farm = world.create("Farm");
    GameObject& object = world.create("Tripwire", &farm.transform());
    // Null until trip() has run; the callbacks that go through it must not be called before that.
    Tripwire* tripwire = nullptr;
    Event<> ping;

    // Adding to a live object wakes the component at once, so the "awake" and "onEnable" cases
    // already throw inside addComponent. The pointer is set only if the engine keeps that
    // exception from escaping. In stage.trip().startRoutine(...) the object expression is
    // evaluated before the arguments, so they may already read the pointer.
    Tripwire& trip(const std::string& step = {}) {
        return *(tripwire = &object.addComponent<Tripwire>(step));
    }

    // A camera on the origin, and the tripwire's collider pressed in the first frame, held in
    // the second and released in the third.
    void pressForThreeFrames() {
        GameObject& camera = world.create("Main Camera");
        camera.setTag("MainCamera");
        camera.transform().setLocalPosition({0, 0, -10});
        camera.addComponent<Camera>().orthographicSize = 5.4f;
        object.addComponent<BoxCollider2D>().refresh();
        // The finger goes down before the first step and up after the second, so the release is
        // left for the third frame, which the test body runs.
        world.input().touchDown(0, {960, 540});
        world.step(2);
        world.input().touchUp(0, {960, 540});
    }
};

// The name becomes part of the test's name, where spaces are not allowed, so the words expected in
// the log are kept apart from it: "tweenStart" against "tween start".
struct GuardCase {
    const char* name;
    const char* running; // the words between the type and the owner
    std::function<void(GuardStage&)> arm;
    int heard = 0; // by the bystander, called after the tripwire
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages, not the
// raw bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* out) {
    *out << c.name;
}

class GuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, FailureIsOneLineNamingTheOwnerAndTheFrameGoesOn) {
    const GuardCase& c = GetParam();
    GuardStage stage;
    c.arm(stage);
    // Arming may already have used up frames: the pointer cases step twice, leaving 3 - 2 = 1,
    // while the others leave all three. The total must be three for the lateUpdates check below.
    const int framesBefore = static_cast<int>(stage.world.engine().time().frameCount());
    stage.world.step(3 - framesBefore);

    // Compares the whole log, so a second line of any kind fails the test too. For the "update"
    // case the one line is: Tripwire.update on "Farm/Tripwire" failed: tripped.
    EXPECT_EQ(stage.world.log().texts(), std::vector<std::string>{std::string("Tripwire.") + c.running +
                                                                  " on \"Farm/Tripwire\" failed: tripped"});
    // The bystander's late step has to run in the failing frame as well; a frame cut short by the
    // exception would leave the count at 2.
    EXPECT_EQ(stage.bystander.lateUpdates, 3);
    EXPECT_EQ(stage.bystander.heard, c.heard);
}

// The lambda keeps the bare pointer, so the name must outlive the case; the callers pass string
// literals.
GuardCase lifecycleStep(const char* name) {
    return {name, name, [name](GuardStage& stage) { stage.trip(name); }};
}

// What the tripwire's callbacks run.
std::function<void()> tripping(GuardStage& stage) {
    // Reads the pointer when called, not when made. The "tweenStart" case needs this, as it builds
    // the callback before tripwireTween has added the tripwire.
    return [&stage] { stage.tripwire->Trip(); };
}

// A tween of the tripwire, moving nothing unless told.
Tween& tripwireTween(GuardStage& stage, Tweens::Motion motion = {[] {}, [](float, bool) {}}) {
    // Adds the tripwire itself, so a case must not call trip() as well. The 0.02 second length has
    // to run out within the three frames for the onComplete case to fire.
    Tripwire& owner = stage.trip();
    return stage.world.engine().tweens().custom(owner, stage.object.objectId(), 0.02f, std::move(motion));
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, GuardTest,
    ::testing::Values(
        lifecycleStep("awake"), lifecycleStep("onEnable"), lifecycleStep("start"), lifecycleStep("update"),
        lifecycleStep("lateUpdate"), lifecycleStep("fixedUpdate"),
        GuardCase{"onDisable", "onDisable",
                  [](GuardStage& stage) {
                      stage.trip("onDisable");
                      stage.bystander.inFirstUpdate = [&stage] { stage.object.setActive(false); };
                  }},
        GuardCase{"onDestroy", "onDestroy",
                  [](GuardStage& stage) {
                      stage.trip("onDestroy");
                      // Destroying from inside an update leaves the onDestroy call to the engine's
                      // own frame, where the failure has to be caught.
                      stage.bystander.inFirstUpdate = [&stage] {
                          stage.world.engine().destroy(stage.object);
                      };
                  }},
        GuardCase{"onPointerDown", "onPointerDown",
                  [](GuardStage& stage) {
                      stage.trip("onPointerDown");
                      stage.pressForThreeFrames();
                  }},
        GuardCase{"onPointerDrag", "onPointerDrag",
                  [](GuardStage& stage) {
                      stage.trip("onPointerDrag");
                      stage.pressForThreeFrames();
                  }},
        GuardCase{"onPointerUp", "onPointerUp",
                  [](GuardStage& stage) {
                      stage.trip("onPointerUp");
                      stage.pressForThreeFrames();
                  }},
        GuardCase{"routine", "routine",
                  [](GuardStage& stage) { stage.trip().startRoutine(stage.tripwire->tripAfterAFrame()); }},
        GuardCase{
            "routineWaitCondition", "routine wait condition",
            [](GuardStage& stage) { stage.trip().startRoutine(stage.tripwire->waitForATrippedCondition()); }},
        GuardCase{"tweenStart", "tween start",
                  [](GuardStage& stage) {
                      tripwireTween(stage, {tripping(stage), [](float, bool) {}});
                  }},
        GuardCase{"tweenUpdate", "tween update",
                  [](GuardStage& stage) {
                      // Trip throws on every call, unlike the armed lifecycle steps, so the single
                      // expected log line also means the motion was called only once.
                      tripwireTween(stage, {[] {}, [&stage](float, bool) { stage.tripwire->Trip(); }});
                  }},
        GuardCase{"tweenOnStart", "tween onStart",
                  [](GuardStage& stage) { tripwireTween(stage).onStart(*stage.tripwire, tripping(stage)); }},
        GuardCase{
            "tweenOnComplete", "tween onComplete",
            [](GuardStage& stage) { tripwireTween(stage).onComplete(*stage.tripwire, tripping(stage)); }},
        GuardCase{"eventHandler", "event handler",
                  [](GuardStage& stage) {
                      // The order of subscription matters: the tripwire throws first, and the
                      // bystander's count of 1 shows that raising went on to the next handler.
                      stage.ping.add(&stage.trip(), &Tripwire::hear);
                      stage.ping.add(&stage.bystander, &Bystander::hear);
                      stage.bystander.inFirstUpdate = [&stage] { stage.ping.raise(); };
                  },
                  1},
        GuardCase{"clickCall", "click Trip",
                  [](GuardStage& stage) {
                      auto& button = stage.object.addComponent<UiButton>();
                      // The failing call stands first in the list. The expected count of 2 is made
                      // of the "Hear" call after it and the onClick handler, so both kinds of
                      // listener must survive the throw.
                      button.onClickCalls.push_back({Ref<Component>(stage.trip()), "Trip", {}});
                      button.onClickCalls.push_back({Ref<Component>(stage.bystander), "Hear", {}});
                      button.onClick.add(&stage.bystander, &Bystander::hear);
                      stage.bystander.inFirstUpdate = [&button] { button.click(); };
                  },
                  2},
        GuardCase{"animationEvent", "animation event Trip",
                  [](GuardStage& stage) {
                      stage.trip();
                      auto clip = std::make_shared<AnimationClip>();
                      clip->name = "Shake";
                      clip->length = 1.0f;
                      // Placed at time 0 of a one second clip, so it is due as soon as playing
                      // begins.
                      clip->events.push_back({0.0f, "Trip", {}});
                      stage.object.addComponent<Animator>().clips = {clip};
                  }},
        GuardCase{"delayedCall", "call Trip", [](GuardStage& stage) { stage.trip().invoke("Trip", 0.02f); }}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(GuardOwnerTest, OwnerGoneWithItsSceneIsSaidToBeDestroyed) {
    GuardStage stage;
    // The callback closes the scene that holds the tripwire before it throws, so the engine has no
    // type or path left to name when it writes the line. The stage's references to its objects are
    // dead from then on, and the test reads only the log.
    tripwireTween(stage).onComplete(*stage.tripwire, [&stage] {
        stage.world.openSceneText(R"({"objects": []})");
        throw std::runtime_error("tripped");
    });
    stage.world.step(3);
    EXPECT_EQ(stage.world.log().texts(),
              std::vector<std::string>{"tween onComplete on an object that was destroyed failed: tripped"});
}

} // namespace
