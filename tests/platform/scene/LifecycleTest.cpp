/*
 * Checks when the engine calls a component's lifecycle steps: on adding, switching on and off,
 * moving in the tree, destroying, throwing, and loading a scene from text. Small components write
 * "label.step" entries into one static list, Journal::entries; a test arranges objects in a
 * TestWorld, steps frames and compares that list with the exact order it expects. Since the list
 * outlives each world, the fixtures clear it before a test, and takeEntries empties it between
 * phases so that a later check sees only what happened since. Scene files go through FileBench,
 * whose registry knows Journal.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/animation/Ease.h"
#include "platform/animation/Tweens.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Writes every lifecycle step it receives into a shared journal.
class Journal final : public Component {
public:
    // Shared by the other helper components too, so that steps of different types land in one
    // sequence and their order can be compared.
    static std::vector<std::string> entries;
    // Stays "?" in whatever is written before a label is set. Adding a journal without a name to a
    // live object therefore records "?.awake" and "?.onEnable".
    std::string label = "?";
    Ref<Journal> peer;
    // What awake could see of the file it came from.
    std::string peerSeenInAwake;
    std::size_t journalsSeenInAwake = 0;

    Journal() = default;
    // Sets the label before the engine can call awake, so the first entries already carry it.
    explicit Journal(std::string name) : label(std::move(name)) {}

protected:
    // Looks at the peer and counts the journals at the moment of waking, since a look taken after
    // loading could not tell whether they were there in time. Without a peer the text is
    // "nothing".
    void awake() override {
        peerSeenInAwake =
            peer ? peer->label + " with " + std::to_string(peer->transform().childCount()) + " children"
                 : "nothing";
        journalsSeenInAwake = engine().findObjectsOfType<Journal>().size();
        entries.push_back(label + ".awake");
    }
    void onEnable() override { entries.push_back(label + ".onEnable"); }
    void start() override { entries.push_back(label + ".start"); }
    void update() override { entries.push_back(label + ".update"); }
    void onDisable() override { entries.push_back(label + ".onDisable"); }
    void onDestroy() override { entries.push_back(label + ".onDestroy"); }
};
std::vector<std::string> Journal::entries;

// The per-frame steps, physics steps included.
class Stepper final : public Component {
protected:
    void start() override { Journal::entries.push_back("start"); }
    void fixedUpdate() override { Journal::entries.push_back("fixedUpdate"); }
    void update() override { Journal::entries.push_back("update"); }
};

// Notes, in its late step, where its object is.
class LateWatcher final : public Component {
public:
    // One entry per late step, to be compared with the positions read after each frame.
    std::vector<float> seenX;

protected:
    void update() override { Journal::entries.push_back("update"); }
    void lateUpdate() override {
        Journal::entries.push_back("lateUpdate");
        seenX.push_back(transform().worldPosition().x);
    }
};

// Throws from one chosen step.
class Faulty final : public Component {
public:
    explicit Faulty(std::string step) : failing(std::move(step)) {}
    // Compared with fixed texts in awake and update; a value that matches none of them never
    // throws.
    std::string failing;

protected:
    void awake() override {
        if (failing == "awake")
            throw std::runtime_error("broken in awake");
    }
    void update() override {
        // Written before the throw, so the journal shows that the step was reached. Nothing is
        // disarmed here: the component throws again in every frame in which it is updated.
        Journal::entries.push_back("faulty.update");
        if (failing == "update")
            throw std::runtime_error("boom");
        // An int does not derive from std::exception, so a handler for that type alone would let
        // it through.
        if (failing == "update, not a std::exception")
            throw 42;
    }
};

// In its first update, destroys its target and notes whether the target is still reachable.
class Destroyer final : public Component {
public:
    Ref<GameObject> target;
    Ref<GameObject> targetsChild;
    Ref<Journal> targetsJournal;
    // Empty until the first update has run, which also makes it the guard against destroying a
    // second time.
    std::optional<bool> reachableRightAfter;

protected:
    void update() override {
        if (reachableRightAfter)
            return;
        engine().destroy(*target);
        // Read straight after the destroy call, in the same update, so it is true only if the
        // target, its child and its journal can all still be reached then.
        reachableRightAfter = target && targetsChild && targetsJournal;
    }
};

// In its first update, adds a journal to its own object.
class Adder final : public Component {
public:
    // Null until the journal has been added; update tests it so that only one is ever added.
    Journal* added = nullptr;

protected:
    void update() override {
        if (added)
            return;
        // Adding wakes the journal inside this call, so its awake and onEnable entries come before
        // "added".
        added = &gameObject().addComponent<Journal>("late");
        Journal::entries.push_back("added");
    }
};

// Has one of the frame's steps of its own, and notes it under its label.
class StepTeller : public Component {
public:
    explicit StepTeller(std::string name) : label(std::move(name)) {}
    std::string label;

protected:
    // Joins label and step with a dot, the same form Journal uses: label "early" in update gives
    // "early.update".
    void note(const std::string& step) const { Journal::entries.push_back(label + "." + step); }
};
class FixedTeller final : public StepTeller {
public:
    using StepTeller::StepTeller;

protected:
    void fixedUpdate() override { note("fixedUpdate"); }
};
class UpdateTeller final : public StepTeller {
public:
    using StepTeller::StepTeller;

protected:
    void update() override { note("update"); }
};
class LateTeller final : public StepTeller {
public:
    using StepTeller::StepTeller;

protected:
    void lateUpdate() override { note("lateUpdate"); }
};
class GuiTeller final : public StepTeller {
public:
    using StepTeller::StepTeller;

protected:
    void onGui() override { note("onGui"); }
};
// None of the frame's steps: a sprite or a collider as far as the frame loop goes.
class Stepless final : public Component {};

// In its update, destroys its target at once, as a kept object replaced by a new one is.
class ImmediateRemover final : public Component {
public:
    // Empty until a test sets it, which lets a normal frame be checked first. Once the object is
    // gone the reference tests false, so later updates do nothing.
    Ref<GameObject> target;

protected:
    void update() override {
        if (target)
            engine().destroyImmediate(*target);
    }
};

// Counts lines, not occurrences, and matches any part of the text, so callers need not spell out
// the whole message. Lines of other levels are ignored.
std::size_t errorsContaining(const CapturingLogSink& log, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(log.lines.begin(), log.lines.end(), [&](const LogLine& line) {
            return line.level == LogLevel::Error && line.text.find(text) != std::string::npos;
        }));
}

class LifecycleTest : public ::testing::Test {
protected:
    // The journal is static, so without this a test would start with the entries of the one before
    // it.
    void SetUp() override { Journal::entries.clear(); }

    // Passes the label through the constructor, so that even the awake entry is named.
    Journal& journal(GameObject& object, std::string label) {
        return object.addComponent<Journal>(std::move(label));
    }
    // Hands over the entries and leaves the list empty, so the next check covers only what
    // follows. Tests also call it just to throw away the entries of their setup.
    std::vector<std::string> takeEntries() { return std::exchange(Journal::entries, {}); }

    TestWorld world;
};

TEST_F(LifecycleTest, StepsRunInOrderOnceEach) {
    GameObject& object = world.create("A");
    // The label is set after addComponent has returned, too late for awake and onEnable, which are
    // therefore expected as "?".
    object.addComponent<Journal>().label = "a";
    world.step(2);
    // Called between frames, this only marks the object: the next step still gives it a third
    // update before onDisable and onDestroy.
    world.engine().destroy(object);
    world.step();
    EXPECT_THAT(Journal::entries, ElementsAre("?.awake", "?.onEnable", "a.start", "a.update", "a.update",
                                              "a.update", "a.onDisable", "a.onDestroy"));
}

TEST_F(LifecycleTest, EveryNewComponentStartsBeforeAnyUpdate) {
    journal(world.create("A"), "a");
    journal(world.create("B"), "b");
    EXPECT_THAT(takeEntries(), ElementsAre("a.awake", "a.onEnable", "b.awake", "b.onEnable"));

    // Both starts come before the first update, so an update may rely on the other components
    // having started.
    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("a.start", "b.start", "a.update", "b.update"));
}

TEST_F(LifecycleTest, StartPrecedesTheFirstPhysicsStep) {
    world.create("A").addComponent<Stepper>();
    // Steps of 0.02 seconds are expected to give one physics step per frame, which makes the
    // pattern exact. Start comes once, ahead of the first of them.
    world.step(2, 0.02f);
    EXPECT_THAT(Journal::entries, ElementsAre("start", "fixedUpdate", "update", "fixedUpdate", "update"));
}

// A thread's end must be where a sliding item is drawn, not where it was before the slide's step.
TEST_F(LifecycleTest, LateUpdateFollowsUpdateAndSeesWhereTheFramesTweenLeftThings) {
    GameObject& object = world.create("A");
    auto& watcher = object.addComponent<LateWatcher>();
    // The linear slide covers 4 units in four frames, about one unit a frame. Only three frames
    // are run, so the object is still moving in each of them, and a late step that ran before the
    // tween would see an old position.
    world.engine().tweens().moveX(object.transform(), 4.0f, 4 * TestWorld::frame).setEase(Ease::Linear);
    std::vector<float> actualX;
    for (int frame = 0; frame < 3; ++frame) {
        world.step();
        // Read after the frame has ended; the late step must have seen exactly these values.
        actualX.push_back(object.transform().worldPosition().x);
    }
    EXPECT_THAT(Journal::entries,
                ElementsAre("update", "lateUpdate", "update", "lateUpdate", "update", "lateUpdate"));
    EXPECT_EQ(watcher.seenX, actualX);
    EXPECT_GT(actualX.front(), 0.0f) << "the tween moved the object in the first frame";
}

// The frame passes over components with nothing to do in a step; those with something keep
// their turn in creation order, frame after frame, however they are switched off and on.
TEST_F(LifecycleTest, EachFrameStepReachesItsComponentsInCreationOrderFrameAfterFrame) {
    // The components are added out of step order on purpose: the late one comes before the update
    // ones, and "fixed" and "later" come after other objects were made. The expected list is
    // sorted by step first and by creation only within a step.
    GameObject& first = world.create("First");
    first.addComponent<Stepless>();
    first.addComponent<LateTeller>("late");
    auto& early = first.addComponent<UpdateTeller>("early");
    world.create("Sprite").addComponent<Stepless>();
    world.create("Overlay").addComponent<GuiTeller>("gui");
    first.addComponent<FixedTeller>("fixed");
    first.addComponent<UpdateTeller>("later");
    const std::vector<std::string> frame{"fixed.fixedUpdate", "early.update", "later.update",
                                         "late.lateUpdate", "gui.onGui"};
    // Repeated to show that the order does not drift from one frame to the next.
    for (int i = 0; i < 3; ++i) {
        world.step(1, 0.02f);
        EXPECT_EQ(takeEntries(), frame) << "frame " << i;
    }

    early.setEnabled(false);
    world.step(1, 0.02f);
    EXPECT_THAT(takeEntries(),
                ElementsAre("fixed.fixedUpdate", "later.update", "late.lateUpdate", "gui.onGui"));
    // Back in its old place before "later"; a list that put re-enabled components at the end would
    // give "later" first.
    early.setEnabled(true);
    world.step(1, 0.02f);
    EXPECT_EQ(takeEntries(), frame);

    first.setActive(false);
    world.step(1, 0.02f);
    EXPECT_THAT(takeEntries(), ElementsAre("gui.onGui"));
    // Both update components of this object return ahead of the newcomer, which was created after
    // them, although it is added while they have only just come back.
    first.setActive(true);
    world.create("Newcomer").addComponent<UpdateTeller>("newcomer");
    world.step(1, 0.02f);
    EXPECT_THAT(takeEntries(), ElementsAre("fixed.fixedUpdate", "early.update", "later.update",
                                           "newcomer.update", "late.lateUpdate", "gui.onGui"));
}

// Destroyed now by one before it in the same step, a component gets no step of the frame after.
TEST_F(LifecycleTest, ComponentDestroyedNowByAnEarlierOneGetsNoFurtherStep) {
    // Made first, so that its update runs before the doomed object's in the same frame.
    auto& remover = world.create("Remover").addComponent<ImmediateRemover>();
    GameObject& doomed = world.create("Doomed");
    doomed.addComponent<Stepless>();
    doomed.addComponent<UpdateTeller>("doomed");
    doomed.addComponent<LateTeller>("doomed");
    world.create("After").addComponent<UpdateTeller>("after");
    world.step();
    // The plain frame for comparison, with no target set: the doomed object gets both its update
    // and its late step.
    EXPECT_THAT(takeEntries(), ElementsAre("doomed.update", "after.update", "doomed.lateUpdate"));

    // In the next frame the object is removed before its own update, and neither that nor its late
    // step may run. The second frame shows that nothing stale is left behind. The reference
    // "doomed" must not be used after this.
    remover.target = &doomed;
    world.step(2);
    EXPECT_THAT(takeEntries(), ElementsAre("after.update", "after.update"));
}

TEST_F(LifecycleTest, ObjectCreatedSwitchedOffWakesOnlyWhenFirstSwitchedOn) {
    GameObject& object = world.create("Off");
    object.setActive(false);
    // The object is already off when the journal is added, so adding it wakes nothing. The child
    // is on by itself but lies below the object and has to wait as well.
    journal(object, "off");
    GameObject& child = world.create("Child", &object.transform());
    journal(child, "child");
    world.step(3);
    EXPECT_THAT(Journal::entries, IsEmpty());
    EXPECT_FALSE(child.activeInHierarchy());

    object.setActive(true);
    // Going down the tree, a component gets awake and onEnable together before the next one is
    // woken. Start still waits for the next frame.
    EXPECT_THAT(takeEntries(), ElementsAre("off.awake", "off.onEnable", "child.awake", "child.onEnable"));
    EXPECT_TRUE(child.activeInHierarchy());
    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("off.start", "child.start", "off.update", "child.update"));
}

TEST_F(LifecycleTest, SwitchingParentOffDisablesEnabledComponentsBelowIt) {
    GameObject& parent = world.create("Parent");
    GameObject& child = world.create("Child", &parent.transform());
    GameObject& grandchild = world.create("Grandchild", &child.transform());
    journal(parent, "p");
    journal(child, "c");
    journal(grandchild, "g");
    // Disabled by itself before the parent is touched. It must be missing from the lists below
    // both when the parent goes off and when it comes back.
    journal(child, "resting").setEnabled(false);
    world.step();
    takeEntries();

    parent.setActive(false);
    EXPECT_THAT(takeEntries(), ElementsAre("p.onDisable", "c.onDisable", "g.onDisable"));
    // Switching the parent changes what the grandchild is in effect, not its own switch. That kept
    // switch is what lets it come back with the parent.
    EXPECT_FALSE(grandchild.activeInHierarchy());
    EXPECT_TRUE(grandchild.activeSelf());
    EXPECT_FALSE(child.getComponent<Journal>()->isActiveAndEnabled());
    world.step();
    EXPECT_THAT(Journal::entries, IsEmpty());

    // Back on: onEnable again, no second awake or start; the disabled component stays quiet.
    parent.setActive(true);
    EXPECT_THAT(takeEntries(), ElementsAre("p.onEnable", "c.onEnable", "g.onEnable"));
    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("p.update", "c.update", "g.update"));
}

TEST_F(LifecycleTest, ChildSwitchedOffByItselfStaysOffWhenParentReturns) {
    GameObject& parent = world.create("Parent");
    GameObject& child = world.create("Child", &parent.transform());
    journal(child, "c");
    // The child's own switch goes off before the parent's, so turning the parent on again must not
    // bring the child back.
    child.setActive(false);
    parent.setActive(false);
    takeEntries();

    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_THAT(Journal::entries, IsEmpty());
}

TEST_F(LifecycleTest, DisablingAComponentRunsOnDisableOnlyAndStartStaysDone) {
    GameObject& object = world.create("A");
    Journal& a = journal(object, "a");
    journal(object, "neighbour");
    world.step();
    takeEntries();

    // Only this component goes quiet; its object stays active and the neighbour keeps updating.
    a.setEnabled(false);
    EXPECT_THAT(takeEntries(), ElementsAre("a.onDisable"));
    EXPECT_FALSE(a.isActiveAndEnabled());
    EXPECT_TRUE(object.activeInHierarchy());
    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("neighbour.update"));

    a.setEnabled(true);
    EXPECT_THAT(takeEntries(), ElementsAre("a.onEnable"));
    world.step();
    // No second "a.start", and "a" is updated before its neighbour again, as created.
    EXPECT_THAT(takeEntries(), ElementsAre("a.update", "neighbour.update"));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsFirstFrameStartsOnceEnabled) {
    Journal& a = journal(world.create("A"), "a");
    a.setEnabled(false);
    world.step(2);
    // Adding woke and enabled it at once, hence the onEnable and onDisable pair, but start is held
    // back because it was disabled by the time the frame ran.
    EXPECT_THAT(takeEntries(), ElementsAre("a.awake", "a.onEnable", "a.onDisable"));

    a.setEnabled(true);
    world.step(2);
    // Start comes once, in the first frame in which the component is enabled, and before that
    // frame's update.
    EXPECT_THAT(takeEntries(), ElementsAre("a.onEnable", "a.start", "a.update", "a.update"));
}

TEST_F(LifecycleTest, EnablingOnASwitchedOffObjectWaitsForTheObject) {
    GameObject& object = world.create("A");
    Journal& a = journal(object, "a");
    a.setEnabled(false);
    object.setActive(false);
    takeEntries();

    // The component's own switch is on now, but the object is off, so onEnable has to wait until
    // both are on.
    a.setEnabled(true);
    EXPECT_THAT(Journal::entries, IsEmpty());
    object.setActive(true);
    EXPECT_THAT(takeEntries(), ElementsAre("a.onEnable"));
}

TEST_F(LifecycleTest, ComponentAddedToALiveObjectWakesAtOnce) {
    GameObject& object = world.create("A");
    journal(object, "a");
    // No frame has been stepped yet: waking belongs to the add call, not to the frame.
    EXPECT_THAT(takeEntries(), ElementsAre("a.awake", "a.onEnable"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    world.create("A").addComponent<Adder>();
    world.step();
    // The journal was added after this frame's starts had run, so it gets neither start nor update
    // until the next frame.
    EXPECT_THAT(takeEntries(), ElementsAre("late.awake", "late.onEnable", "added"));
    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("late.start", "late.update"));
}

TEST_F(LifecycleTest, MovingUnderASwitchedOffParentDisablesAndMovingBackEnables) {
    GameObject& off = world.create("Off");
    off.setActive(false);
    GameObject& mover = world.create("Mover");
    journal(mover, "m");
    world.step();
    takeEntries();

    // Moving below an inactive parent counts as being switched off, and the callback comes during
    // the move, without waiting for a frame.
    mover.transform().setParent(&off.transform());
    EXPECT_FALSE(mover.activeInHierarchy());
    EXPECT_THAT(takeEntries(), ElementsAre("m.onDisable"));
    // A null parent makes the object a root again, where only its own switch decides whether it is
    // active.
    mover.transform().setParent(nullptr);
    EXPECT_TRUE(mover.activeInHierarchy());
    EXPECT_THAT(takeEntries(), ElementsAre("m.onEnable"));
}

TEST_F(LifecycleTest, ComponentNeverSwitchedOnWakesWhenMovedUnderALiveParent) {
    GameObject& off = world.create("Off");
    off.setActive(false);
    GameObject& waiting = world.create("Waiting", &off.transform());
    journal(waiting, "w");
    EXPECT_THAT(Journal::entries, IsEmpty());

    // The move is what makes it active for the first time, so it must give awake as well as
    // onEnable, not onEnable alone.
    waiting.transform().setParent(nullptr);
    EXPECT_THAT(takeEntries(), ElementsAre("w.awake", "w.onEnable"));
}

TEST_F(LifecycleTest, DestroyedObjectStaysReachableUntilTheEndOfTheFrame) {
    GameObject& target = world.create("Target");
    GameObject& child = world.create("Child", &target.transform());
    Destroyer& destroyer = world.create("Destroyer").addComponent<Destroyer>();
    // Made after the destroyer, so it updates after the destroy call in the same frame.
    Journal& doomed = journal(target, "t");
    destroyer.target = target;
    destroyer.targetsChild = child;
    destroyer.targetsJournal = doomed;
    // Watches a transform the destroyer does not hold, so that the child's own components are
    // covered by the checks at the end too.
    Ref<Transform> childTransform = child.transform();
    takeEntries();

    world.step();
    EXPECT_EQ(destroyer.reachableRightAfter, true);
    // The update after the destroy call still runs, and the callbacks follow within the same
    // frame.
    EXPECT_THAT(takeEntries(), ElementsAre("t.start", "t.update", "t.onDisable", "t.onDestroy"));
    // References turn false once their object is gone, so they may be tested at this point where a
    // plain pointer could not.
    EXPECT_FALSE(destroyer.target);
    EXPECT_FALSE(destroyer.targetsChild);
    EXPECT_FALSE(destroyer.targetsJournal);
    EXPECT_FALSE(childTransform);
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysEveryComponentOfTheSubtree) {
    GameObject& parent = world.create("Parent");
    GameObject& child = world.create("Child", &parent.transform());
    journal(parent, "p");
    journal(child, "c");
    world.step();
    takeEntries();
    // Taken after the setup, so the difference below counts only what the destroy frees.
    const std::size_t liveBefore = Object::liveCount();

    world.engine().destroy(parent);
    EXPECT_THAT(Journal::entries, IsEmpty());
    world.step();
    const std::vector<std::string> entries = takeEntries();
    // The order between parent and child is left open; only the order within each of the two is
    // checked below.
    EXPECT_THAT(entries, UnorderedElementsAre("p.update", "c.update", "p.onDisable", "c.onDisable",
                                              "p.onDestroy", "c.onDestroy"));
    // Gives an iterator into the copied list; comparing two of them compares the places of the
    // entries. The match above has already checked that each entry is there.
    auto at = [&](const std::string& entry) { return std::find(entries.begin(), entries.end(), entry); };
    EXPECT_LT(at("p.update"), at("p.onDisable"));
    EXPECT_LT(at("c.update"), at("c.onDisable"));
    EXPECT_LT(at("p.onDisable"), at("p.onDestroy"));
    EXPECT_LT(at("c.onDisable"), at("c.onDestroy"));
    // Two objects, two transforms, two journals.
    EXPECT_EQ(Object::liveCount(), liveBefore - 6);
    EXPECT_TRUE(world.scene().roots().empty());
}

TEST_F(LifecycleTest, DestroyingTheSameThingsTwiceRunsTheCallbacksOnce) {
    GameObject& parent = world.create("Parent");
    GameObject& child = world.create("Child", &parent.transform());
    journal(parent, "p");
    Journal& c = journal(child, "c");
    world.step();
    takeEntries();

    // The same subtree is asked for four times before the frame ends: the child alone, the parent
    // that contains it twice, and the child's component. The callbacks must still come once.
    world.engine().destroy(child);
    world.engine().destroy(parent);
    world.engine().destroy(parent);
    world.engine().destroy(c);
    world.step();
    // A second frame, to catch a request still left in the queue after the objects have gone.
    world.step();
    const std::vector<std::string> entries = takeEntries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "p.onDestroy"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "c.onDestroy"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "c.onDisable"), 1);
    // No line of any level is allowed: repeated destroys are accepted quietly, not reported.
    EXPECT_EQ(world.log().lines.size(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObjectAndNeighbours) {
    GameObject& object = world.create("A");
    Journal& doomed = journal(object, "doomed");
    Journal& neighbour = journal(object, "neighbour");
    world.step();
    takeEntries();
    Ref<Journal> doomedRef = doomed;

    world.engine().destroy(doomed);
    world.step();
    // The doomed component still has its update in the frame that removes it, and only its own
    // callbacks run.
    EXPECT_THAT(takeEntries(),
                ElementsAre("doomed.update", "neighbour.update", "doomed.onDisable", "doomed.onDestroy"));
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(object.getComponent<Journal>(), &neighbour);
    EXPECT_EQ(object.components().size(), 2u); // the transform and the neighbour
    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("neighbour.update"));
}

TEST_F(LifecycleTest, TransformCannotBeDestroyedOnItsOwn) {
    GameObject& object = world.create("A");
    journal(object, "a");
    Ref<Transform> transform = object.transform();
    takeEntries();

    world.engine().destroy(object.transform());
    world.step();
    // The request is refused with one error line, and the object goes on as if nothing had been
    // asked.
    EXPECT_EQ(errorsContaining(world.log(), "transform cannot be destroyed"), 1u);
    EXPECT_TRUE(transform);
    EXPECT_THAT(takeEntries(), ElementsAre("a.start", "a.update"));
}

TEST_F(LifecycleTest, ObjectThatNeverWokeIsDestroyedWithoutCallbacks) {
    GameObject& object = world.create("Off");
    object.setActive(false);
    journal(object, "off");
    Ref<GameObject> ref = object;

    world.engine().destroy(object);
    world.step();
    // The object is really removed; the silence below comes from its journal never having been
    // woken, so it has nothing to undo.
    EXPECT_FALSE(ref);
    EXPECT_THAT(Journal::entries, IsEmpty());
}

TEST_F(LifecycleTest, ExceptionInUpdateIsReportedAndTheFrameGoesOn) {
    GameObject& broken = world.create("Broken");
    broken.addComponent<Faulty>("update");
    journal(broken, "after");
    journal(world.create("Other"), "other");
    takeEntries();

    world.step(2);
    // The start entries come first for both journals. The component that threw is updated again in
    // the second frame, so a failure does not switch it off, and both later components still have
    // their turn.
    EXPECT_THAT(takeEntries(), ElementsAre("after.start", "other.start", "faulty.update", "after.update",
                                           "other.update", "faulty.update", "after.update", "other.update"));
    EXPECT_EQ(errorsContaining(world.log(), "update on \"Broken\" failed: boom"), 2u);
}

TEST_F(LifecycleTest, ThrowOfAnyTypeIsReportedAndTheFrameGoesOn) {
    world.create("Broken").addComponent<Faulty>("update, not a std::exception");
    journal(world.create("Other"), "other");
    takeEntries();

    world.step();
    EXPECT_THAT(takeEntries(), ElementsAre("other.start", "faulty.update", "other.update"));
    // An int carries no message, so only the part up to "failed" is checked.
    EXPECT_EQ(errorsContaining(world.log(), "update on \"Broken\" failed"), 1u);
}

TEST_F(LifecycleTest, ExceptionInAwakeIsReportedAndTheOtherComponentsWake) {
    GameObject& object = world.create("Broken");
    // The exception must not leave addComponent, or the test would end here. The journal added
    // next to it wakes as usual.
    object.addComponent<Faulty>("awake");
    journal(object, "after");
    EXPECT_THAT(takeEntries(), ElementsAre("after.awake", "after.onEnable"));
    EXPECT_EQ(errorsContaining(world.log(), "awake on \"Broken\" failed: broken in awake"), 1u);
}

// A destroy after a delay waits in game time.
struct DelayCase {
    const char* name;
    // Game seconds per real second; at 0 game time stands still and the delay never runs out.
    float timeScale;
    float delay;
    float stillThereAfter;              // real seconds
    std::optional<float> goneAfterMore; // further real seconds; never when empty
};

class DelayedDestroyTest : public ::testing::TestWithParam<DelayCase> {
protected:
    void SetUp() override { Journal::entries.clear(); }
    TestWorld world;
};

TEST_P(DelayedDestroyTest, HappensOnceTheDelayHasPassedInGameTime) {
    const DelayCase& c = GetParam();
    GameObject& object = world.create("Doomed");
    object.addComponent<Journal>("d");
    Ref<GameObject> ref = object;
    world.engine().time().setTimeScale(c.timeScale);

    // The delay is in game seconds while the runs below are in real ones. At half speed 0.5 game
    // seconds take 0.5 / 0.5 = 1.0 real second, so the object is there after 0.9 and gone after
    // 0.9 + 0.2 = 1.1.
    world.engine().destroy(object, c.delay);
    world.run(c.stillThereAfter);
    EXPECT_TRUE(ref);
    // Without a second time the case ends here, having shown only that the object is still there:
    // the stopped clock after 10 real seconds.
    if (!c.goneAfterMore)
        return;
    world.run(*c.goneAfterMore);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Journal::entries.back(), "d.onDestroy");
}

// The times lie on both sides of the due moment with some room, so the result does not hang on one
// exact frame. At double speed a delay of 1.0 is due after 1.0 / 2 = 0.5 real seconds, between
// 0.45 and 0.55.
INSTANTIATE_TEST_SUITE_P(Delays, DelayedDestroyTest,
                         ::testing::Values(DelayCase{.name = "fullSpeed",
                                                     .timeScale = 1.0f,
                                                     .delay = 0.5f,
                                                     .stillThereAfter = 0.45f,
                                                     .goneAfterMore = 0.1f},
                                           DelayCase{.name = "halfSpeed",
                                                     .timeScale = 0.5f,
                                                     .delay = 0.5f,
                                                     .stillThereAfter = 0.9f,
                                                     .goneAfterMore = 0.2f},
                                           DelayCase{.name = "doubleSpeed",
                                                     .timeScale = 2.0f,
                                                     .delay = 1.0f,
                                                     .stillThereAfter = 0.45f,
                                                     .goneAfterMore = 0.1f},
                                           DelayCase{.name = "stopped",
                                                     .timeScale = 0.0f,
                                                     .delay = 0.5f,
                                                     .stillThereAfter = 10.0f,
                                                     .goneAfterMore = std::nullopt}),
                         RowName());

// Scene files carry journals here, so the engine gets a registry that knows them.
class FileBench {
public:
    Engine& engine() { return world_.engine(); }
    void open(const std::string& json) { world_.openSceneText(json); }
    // Roots are counted in file order from 0; at() throws for an index that is too high, so a
    // scene that failed to load shows up as a failed test.
    GameObject& root(std::size_t index) { return engine().activeScene().roots().at(index)->gameObject(); }

private:
    // The texts are the type and key names used in the scene files below: "label" fills the label
    // and "peer" the reference to another journal.
    TestWorld world_{[](ComponentRegistry& registry) {
        registry.add<Journal>("Journal").field("label", &Journal::label).field("peer", &Journal::peer);
    }};
};

class SceneLoadLifecycleTest : public ::testing::Test {
protected:
    // Clears the shared list, which tests of the other fixtures in this program may have filled.
    void SetUp() override { Journal::entries.clear(); }
    std::vector<std::string> takeEntries() { return std::exchange(Journal::entries, {}); }
    FileBench bench;
};

TEST_F(SceneLoadLifecycleTest, WakesInDepthFirstFileOrderAndStartsAllBeforeAnyUpdate) {
    bench.open(R"({"objects": [
        {"name": "A", "components": [{"type": "Journal", "label": "a"}, {"type": "Journal", "label": "a2"}],
         "children": [
            {"name": "A1", "components": [{"type": "Journal", "label": "a1"}],
             "children": [{"name": "A1x", "components": [{"type": "Journal", "label": "a1x"}]}]},
            {"name": "A2", "components": [{"type": "Journal", "label": "a2child"}]}]},
        {"name": "B", "components": [{"type": "Journal", "label": "b"}]}]})");
    // Depth first means both components of A, then A1 with its child A1x, then A2, and B last. The
    // labels are the ones from the file and not "?", so the fields are filled in before awake.
    EXPECT_THAT(takeEntries(), ElementsAre("a.awake", "a.onEnable", "a2.awake", "a2.onEnable", "a1.awake",
                                           "a1.onEnable", "a1x.awake", "a1x.onEnable", "a2child.awake",
                                           "a2child.onEnable", "b.awake", "b.onEnable"));

    bench.engine().step(TestWorld::frame);
    // Start and update follow the same depth-first order, with the last start before the first
    // update.
    EXPECT_THAT(takeEntries(), ElementsAre("a.start", "a2.start", "a1.start", "a1x.start", "a2child.start",
                                           "b.start", "a.update", "a2.update", "a1.update", "a1x.update",
                                           "a2child.update", "b.update"));
}

TEST_F(SceneLoadLifecycleTest, AwakeFindsObjectsDeclaredLaterInTheFile) {
    // "Early" comes first and refers to "#late", an id that the file declares only after it.
    bench.open(R"({"objects": [
        {"name": "Early", "components": [{"type": "Journal", "label": "early", "peer": "#late"}]},
        {"id": "late", "name": "Late", "components": [{"type": "Journal", "label": "late"}],
         "children": [{"name": "Below", "components": [{"type": "Journal", "label": "below"}]}]}]})");
    const Journal* early = bench.root(0).getComponent<Journal>();
    ASSERT_NE(early, nullptr);
    // The peer already has its label and its child when the first awake runs, and the count of 3
    // below includes "below", the last journal in the file. So the whole tree must be built and
    // linked before any component wakes.
    EXPECT_EQ(early->peerSeenInAwake, "late with 1 children");
    EXPECT_EQ(early->journalsSeenInAwake, 3u);
}

TEST_F(SceneLoadLifecycleTest, ObjectSwitchedOffInTheFileWakesWhenFirstSwitchedOn) {
    bench.open(R"({"objects": [
        {"name": "On", "components": [{"type": "Journal", "label": "on"}]},
        {"name": "Off", "active": false, "components": [{"type": "Journal", "label": "off"}],
         "children": [{"name": "Below", "components": [{"type": "Journal", "label": "below"}]}]}]})");
    EXPECT_THAT(takeEntries(), ElementsAre("on.awake", "on.onEnable"));
    GameObject& off = bench.root(1);
    EXPECT_FALSE(off.activeSelf());
    // "Below" is on in its own right and inactive only because of its parent, so switching the
    // parent on is enough to wake it.
    EXPECT_FALSE(off.transform().child(0).gameObject().activeInHierarchy());
    EXPECT_TRUE(off.transform().child(0).gameObject().activeSelf());
    bench.engine().step(TestWorld::frame);
    EXPECT_THAT(takeEntries(), ElementsAre("on.start", "on.update"));

    off.setActive(true);
    // Waking late follows the same order as loading: the parent's awake and onEnable, then the
    // child's.
    EXPECT_THAT(takeEntries(), ElementsAre("off.awake", "off.onEnable", "below.awake", "below.onEnable"));
}

} // namespace
