/*
 * Checks that scene files turn into live objects or fail as a whole. A registry with two test
 * components, one with many kinds of field and one that counts lifecycle calls, serves a bench
 * that opens scene text in a test world; the good-file tests then inspect the hierarchy,
 * transforms, fields and references that came out. The bad-file test opens a good scene, then a
 * broken one from a table, and expects one ContentError naming the file and the fault while the
 * earlier scene lives on. Further tests cover defaults, switched-off components, scene replacement
 * and the greatest nesting depth.
 */
#include "CaseName.h"
#include "Near.h"
#include "TestWorld.h"

#include "platform/base/Euler.h"
#include "platform/content/ContentError.h"
#include "platform/content/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// One field of every kind a scene file can fill, references included.
class Wiring final : public Component {
public:
    // References are written as "#id" in a file, and the type of the field decides what the id
    // yields: "#barn" gives the object itself here, its transform in a Ref<Transform> and its
    // renderer in a Ref<Renderer>.
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Camera> camera;
    // Refers to the test's own type, so two Wirings can point at each other and one of the two
    // references has to run forward in the file.
    Ref<Wiring> peer;
    // Typed as the base class: an object that holds a SpriteRenderer must satisfy it, so the
    // lookup has to accept derived types.
    Ref<Renderer> renderer;
    // A fault in a list is reported with its index, for example "stops[1]".
    std::vector<Ref<Transform>> stops;
    // Negative values are fine, as the farm scene's -3 shows, but a fraction or a string is
    // refused.
    int count = 0;
    float speed = 0.0f;
    std::string label;
    bool flag = false;
    Vec2 offset{0.0f};
    Color tint;
    // Written as a list of physics layer names and held as one bit per layer number.
    LayerMask mask;

protected:
    // The count lets the bad-file test prove that the earlier scene still runs after a failed
    // load.
    void update() override { ++updates; }

public:
    int updates = 0;
};

// Counts the lifecycle steps it gets.
class Steps final : public Component {
public:
    int awakes = 0;
    int enables = 0;
    int starts = 0;
    int updates = 0;

protected:
    // The tallies show how often a step ran, not in which order the steps came.
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void start() override { ++starts; }
    void update() override { ++updates; }
};

// Makes both components known under the type names that scene files use and binds the JSON keys of
// Wiring to its members. A new member needs its line here as well, because the loader treats an
// unregistered key as an error and does not skip it.
void registerWiring(ComponentRegistry& registry) {
    // No fields are registered for Steps, yet a file may still set "enabled" on it: that key
    // belongs to components in general.
    registry.add<Steps>("Steps");
    registry.add<Wiring>("Wiring")
        .field("target", &Wiring::target)
        .field("anchor", &Wiring::anchor)
        .field("camera", &Wiring::camera)
        .field("peer", &Wiring::peer)
        .field("renderer", &Wiring::renderer)
        .field("stops", &Wiring::stops)
        .field("count", &Wiring::count)
        .field("speed", &Wiring::speed)
        .field("label", &Wiring::label)
        .field("flag", &Wiring::flag)
        .field("offset", &Wiring::offset)
        .field("tint", &Wiring::tint)
        .field("mask", &Wiring::mask);
}

// The repository's content with a registry that also knows Wiring.
class WiringBench {
public:
    Engine& engine() { return world_.engine(); }
    // Ask again after open(), since a load that succeeds puts another scene in place of the one a
    // caller may still hold.
    Scene& scene() { return world_.scene(); }
    CapturingLogSink& log() { return world_.log(); }
    // Turns the arguments round: openSceneText takes the text first and the file name second. Both
    // are strings, so a mix-up would still compile.
    void open(const std::string& fileName, const std::string& json) { world_.openSceneText(json, fileName); }
    // at() throws for an index that is not there, so a scene with too few roots fails the test and
    // is not read past its end.
    GameObject& root(std::size_t index) { return scene().roots().at(index)->gameObject(); }

private:
    // The registration function is handed over at construction, so both types are known before a
    // scene is opened.
    TestWorld world_{registerWiring};
};

// The object "wiring" stands before barn, door and loft, so its references to them point forward,
// while loft's peer points back to it. The references come both plain ("#barn") and with a
// component type ("#loft:Wiring"). Several tests take their expected numbers from this text, so
// change them together.
constexpr const char* farm = R"({"objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "layer": "UI",
     "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5.4, "backgroundColor": "#336699"}]},
    {"id": "wiring", "name": "Wiring",
     "components": [{"type": "Wiring", "target": "#barn", "anchor": "#door", "camera": "#camera:Camera",
                     "peer": "#loft:Wiring", "renderer": "#barn", "stops": ["#door", "#barn", "#camera"],
                     "count": -3, "speed": 1.5, "label": "hay", "flag": true, "offset": [1, 2],
                     "tint": [1, 0, 0, 0.5], "mask": ["Water", "UI"]}]},
    {"id": "barn", "name": "Barn", "tag": "Ground", "layer": "Water",
     "transform": {"position": [2, 3], "rotation": [0, 0, 90], "scale": [2, 3]},
     "components": [{"type": "SpriteRenderer", "sprite": "art/example/farm-panorama.svg", "color": "#ff000080",
                     "sortingLayer": "Character_Layer", "sortingOrder": -5}],
     "children": [
        {"id": "door", "name": "Door", "active": false, "transform": {"position": [1, 0, 0]}},
        {"id": "loft", "name": "Loft", "components": [{"type": "Wiring", "peer": "#wiring", "target": null}]}]}
]})";

class SceneLoaderTest : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture object for each test, so each test works with its own
    // bench.
    WiringBench bench;
};

TEST_F(SceneLoaderTest, GoodFileBuildsTheHierarchyWithItsFlags) {
    bench.open("farm.json", farm);
    Scene& scene = bench.scene();
    // The scene takes its name from the file name without the extension.
    EXPECT_EQ(scene.name(), "farm");
    // An ASSERT, because the lines below fetch roots by index and make no sense if the count is
    // off.
    ASSERT_EQ(scene.roots().size(), 3u);
    GameObject& camera = bench.root(0);
    GameObject& barn = bench.root(2);
    EXPECT_EQ(camera.name(), "Main Camera");
    EXPECT_EQ(bench.root(1).name(), "Wiring");
    EXPECT_EQ(barn.name(), "Barn");
    ASSERT_EQ(barn.transform().childCount(), 2);
    GameObject& door = barn.transform().child(0).gameObject();
    GameObject& loft = barn.transform().child(1).gameObject();
    EXPECT_EQ(door.name(), "Door");
    EXPECT_EQ(loft.name(), "Loft");
    // Three roots and barn's two children; the inactive door counts too.
    EXPECT_EQ(scene.objectCount(), 5u);

    EXPECT_EQ(camera.tag(), "MainCamera");
    EXPECT_EQ(barn.tag(), "Ground");
    EXPECT_EQ(door.tag(), "Untagged");
    // Layer names turn into the project's numbers, UI into 5 and Water into 4. Door names no layer
    // and does not take over barn's: it gets 0, just as its tag is Untagged and not Ground.
    EXPECT_EQ(camera.layer(), 5);
    EXPECT_EQ(barn.layer(), 4);
    EXPECT_EQ(door.layer(), 0);
    // Door is off by its own flag. Loft, its sibling under the same parent, must not be affected
    // by that.
    EXPECT_FALSE(door.activeSelf());
    EXPECT_FALSE(door.activeInHierarchy());
    EXPECT_TRUE(loft.activeInHierarchy());
    // A good file has to load without a single line in the log.
    EXPECT_TRUE(bench.log().lines.empty());
}

TEST_F(SceneLoaderTest, GoodFileSetsTransforms) {
    bench.open("farm.json", farm);
    Transform& barn = bench.root(2).transform();
    expectNear(bench.root(0).transform().localPosition(), {0, 0, -10});
    // The file gives just [2, 3], and the depth left out is read as 0.
    expectNear(barn.localPosition(), {2, 3, 0});
    expectNear(barn.localEulerAngles(), {0, 0, 90});
    // A scale written [x, y] keeps depth at 1.
    expectNear(barn.localScale(), {2, 3, 1});
    Transform& door = barn.child(0);
    expectNear(door.localPosition(), {1, 0, 0});
    // Door sits at (1, 0) inside barn. Barn's scale (2, 3) makes that (2, 0), its turn by 90
    // degrees makes it (0, 2), and its position (2, 3) moves it to (2, 5). Applying the rotation
    // before the scale would give (2, 6).
    expectNear(door.worldPosition(), {2, 5, 0});
    // This object has no "transform" key at all, so it shows the default scale.
    expectNear(bench.root(1).transform().localScale(), {1, 1, 1});
}

TEST_F(SceneLoaderTest, GoodFileFillsComponentFields) {
    bench.open("farm.json", farm);
    const Camera* camera = bench.root(0).getComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.4f);
    // The last pair of "#336699" is blue: 0x99 is 153, and 153 / 255 is 0.6.
    EXPECT_NEAR(camera->backgroundColor.b, 0x99 / 255.0f, 1e-6f);

    const SpriteRenderer* sprite = bench.root(2).getComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->sprite, nullptr);
    EXPECT_EQ(sprite->sprite->art, "art/example/farm-panorama.svg");
    // Character_Layer is the second of the project's sorting layers, hence id 1.
    EXPECT_EQ(sprite->sortingLayer.id, 1);
    EXPECT_EQ(sprite->sortingOrder, -5);
    EXPECT_FLOAT_EQ(sprite->color.r, 1.0f);
    // A fourth pair in the colour is alpha: 0x80 is 128, which gives about 0.502 and not exactly
    // one half.
    EXPECT_NEAR(sprite->color.a, 0x80 / 255.0f, 1e-6f);

    const Wiring* wiring = bench.root(1).getComponent<Wiring>();
    ASSERT_NE(wiring, nullptr);
    EXPECT_EQ(wiring->count, -3);
    EXPECT_FLOAT_EQ(wiring->speed, 1.5f);
    EXPECT_EQ(wiring->label, "hay");
    EXPECT_TRUE(wiring->flag);
    EXPECT_EQ(wiring->offset, Vec2(1, 2));
    // An exact comparison works here because 1, 0 and 0.5 can be held in a float without rounding.
    EXPECT_EQ(wiring->tint, (Color{1, 0, 0, 0.5f}));
    // Water is layer 4 and UI is layer 5, so the mask is 16 + 32 = 48.
    EXPECT_EQ(wiring->mask, LayerMask{(1u << 4) | (1u << 5)});
}

TEST_F(SceneLoaderTest, GoodFileResolvesReferencesForwardAndBack) {
    bench.open("farm.json", farm);
    GameObject& camera = bench.root(0);
    GameObject& barn = bench.root(2);
    Transform& door = barn.transform().child(0);
    GameObject& loft = barn.transform().child(1).gameObject();
    const Wiring* wiring = bench.root(1).getComponent<Wiring>();
    ASSERT_NE(wiring, nullptr);

    EXPECT_EQ(wiring->target.get(), &barn);
    EXPECT_EQ(wiring->anchor.get(), &door);
    // The file writes "#camera:Camera", naming the component type that the field would have
    // implied anyway.
    EXPECT_EQ(wiring->camera.get(), camera.getComponent<Camera>());
    EXPECT_EQ(wiring->peer.get(), loft.getComponent<Wiring>());
    // The file says just "#barn"; the type of the field picks the SpriteRenderer on that object.
    EXPECT_EQ(wiring->renderer.get(), barn.getComponent<SpriteRenderer>());
    ASSERT_EQ(wiring->stops.size(), 3u);
    // The list keeps the order of the file. It mixes a later child, a later root and an earlier
    // root, so it covers both directions in one field.
    EXPECT_EQ(wiring->stops[0].get(), &door);
    EXPECT_EQ(wiring->stops[1].get(), &barn.transform());
    EXPECT_EQ(wiring->stops[2].get(), &camera.transform());

    const Wiring* back = loft.getComponent<Wiring>();
    ASSERT_NE(back, nullptr);
    // The two Wirings point at each other, so whichever is built first, one reference has to wait
    // until the other component exists.
    EXPECT_EQ(back->peer.get(), wiring);
    // An explicit null is allowed and leaves the reference empty.
    EXPECT_FALSE(back->target);
}

TEST_F(SceneLoaderTest, LeftOutKeysTakeTheirDefaults) {
    // The first object is a bare {}, the least a file can say about an object. The second adds
    // empty lists, which must be as good as leaving the keys out.
    bench.open("plain.json", R"({"objects": [{}, {"name": "Empty", "components": [], "children": []}]})");
    ASSERT_EQ(bench.scene().roots().size(), 2u);
    GameObject& plain = bench.root(0);
    EXPECT_EQ(plain.name(), "GameObject");
    EXPECT_EQ(plain.tag(), "Untagged");
    EXPECT_EQ(plain.layer(), 0);
    EXPECT_TRUE(plain.activeInHierarchy());
    // The one component is the Transform, which an object has without the file listing it.
    EXPECT_EQ(plain.components().size(), 1u);
    expectNear(plain.transform().localPosition(), {0, 0, 0});
    expectNear(plain.transform().localScale(), {1, 1, 1});
    expectNear(plain.transform().localEulerAngles(), {0, 0, 0});
    EXPECT_EQ(bench.root(1).transform().childCount(), 0);
}

// What only draws may start from nothing and be grown later; so may a collider's depth, which
// gives it no less size.
TEST_F(SceneLoaderTest, AScaleOf0LoadsWhereItLeavesNoColliderWithoutSize) {
    // Each object has a zero in its scale for a different reason: Milk only draws, Drum has no
    // components at all, and Tray's collider is flat only in depth. The rows
    // zeroScaleFlatteningABoxCollider and zeroHeightFlatteningACircleCollider show the scales that
    // are refused.
    bench.open("milk.json", R"({"objects": [
        {"name": "Milk", "transform": {"scale": [1, 0, 1]}, "components": [{"type": "SpriteRenderer"}]},
        {"name": "Drum", "transform": {"scale": [0, 0]}, "children": [{"name": "Surface"}]},
        {"name": "Tray", "transform": {"scale": [2, 1, 0]}, "components": [{"type": "BoxCollider2D"}]}]})");
    ASSERT_EQ(bench.scene().roots().size(), 3u);
    expectNear(bench.root(0).transform().localScale(), {1, 0, 1});
    // Two entries were written, so the depth is filled in with 1 even when both are 0.
    expectNear(bench.root(1).transform().localScale(), {0, 0, 1});
    expectNear(bench.root(2).transform().localScale(), {2, 1, 0});
}

TEST_F(SceneLoaderTest, AComponentSwitchedOffInTheFileWakesButIsNotEnabledOrStartedUntilSwitchedOn) {
    bench.open("off.json", R"({"objects": [{"name": "Cart", "components": [
        {"type": "Steps", "enabled": false}, {"type": "Steps", "enabled": true}, {"type": "Steps"}]}]})");
    const std::vector<Steps*> steps = bench.root(0).getComponents<Steps>();
    ASSERT_EQ(steps.size(), 3u);
    // Two frames, so that a step which should happen once would show a count of 2 if it were
    // repeated each frame.
    bench.engine().step(TestWorld::frame);
    bench.engine().step(TestWorld::frame);
    Steps& off = *steps[0];
    EXPECT_FALSE(off.enabled());
    EXPECT_FALSE(off.isActiveAndEnabled());
    // Being switched off does not hold back awake, only the steps after it.
    EXPECT_EQ(off.awakes, 1);
    EXPECT_EQ(off.enables, 0);
    EXPECT_EQ(off.starts, 0);
    EXPECT_EQ(off.updates, 0);
    // Writing "enabled": true and leaving the key out must come to the same thing.
    for (const Steps* on : {steps[1], steps[2]}) {
        EXPECT_TRUE(on->enabled());
        EXPECT_EQ(on->awakes, 1);
        EXPECT_EQ(on->enables, 1);
        EXPECT_EQ(on->starts, 1);
        EXPECT_EQ(on->updates, 2);
    }

    off.setEnabled(true);
    // onEnable runs within setEnabled itself, before another frame is stepped.
    EXPECT_EQ(off.enables, 1);
    EXPECT_EQ(off.starts, 0) << "started before its first frame, not at once";
    bench.engine().step(TestWorld::frame);
    // Switching on later does not wake the component a second time; start and the first update
    // then both fall into the one frame just stepped.
    EXPECT_EQ(off.awakes, 1);
    EXPECT_EQ(off.starts, 1);
    EXPECT_EQ(off.updates, 1);
}

TEST_F(SceneLoaderTest, EmptySceneReplacesThePreviousOne) {
    bench.open("farm.json", farm);
    // Held as a Ref, which can still be asked about its object after the scene has been replaced.
    Ref<GameObject> barn = bench.root(2);
    bench.open("empty.json", R"({"objects": []})");
    EXPECT_TRUE(bench.scene().roots().empty());
    EXPECT_EQ(bench.scene().name(), "empty");
    // Tests false once its object is gone, where a plain pointer would give no sign of that.
    EXPECT_FALSE(barn);
}

TEST_F(SceneLoaderTest, NameThatIsNeitherInTheCatalogueNorAFileFails) {
    // Taken just before the attempt, so that the objects already in the world are not counted
    // against it.
    const std::size_t live = Object::liveCount();
    try {
        // Goes straight to the engine, because the bench's open() would supply the text for the
        // name.
        bench.engine().openScene("Nowhere");
        // Unlike FAIL, this does not leave the function, so the live count below is checked either
        // way.
        ADD_FAILURE() << "no ContentError";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Nowhere"));
    }
    // An open that fails must leave as many live objects as there were before.
    EXPECT_EQ(Object::liveCount(), live);
}

// A bad file, and what its one message must mention besides the file's name.
struct BadFileCase {
    const char* name;
    std::string json;
    // Each of these must occur somewhere in the message, in any order. Quotes in a fragment tie it
    // to a key or a value and not to a stray word.
    std::vector<std::string> mentions;
    // Has a default, so rows that name no innocent party can leave it out. childNotAnObject uses
    // it to make sure that Door, the good child listed before the bad one, is not blamed.
    std::vector<std::string> absent = {}; // what it must not blame
};

// Prints the name alone, since one row's json is more than a million characters long.
std::ostream& operator<<(std::ostream& out, const BadFileCase& c) {
    return out << c.name;
}

// Each parameter is one bad file; the three instantiations further down share the single test
// below.
class BadSceneFileTest : public ::testing::TestWithParam<BadFileCase> {
protected:
    WiringBench bench;
};

TEST_P(BadSceneFileTest, FailsAsAWholeWithOneMessageAndLeavesNothingBehind) {
    // The scene that has to survive holds a reference to itself and a child, so the checks at the
    // end cover its references and its hierarchy as well as its existence.
    bench.open("previous.json", R"({"objects": [
        {"id": "keep", "name": "Keep", "components": [{"type": "Wiring", "label": "kept", "anchor": "#keep"}],
         "children": [{"name": "KeepChild"}]}]})");
    // Brings kept->updates to 1 before the bad file is tried, so that the frame at the end must
    // make it 2.
    bench.engine().step(TestWorld::frame);
    Scene* previous = &bench.scene();
    // A copy and not a reference; otherwise the comparison after the failed load could compare the
    // list with itself.
    const std::vector<Transform*> roots = previous->roots();
    const std::size_t objects = previous->objectCount();
    const std::size_t live = Object::liveCount();
    Wiring* kept = bench.root(0).getComponent<Wiring>();

    // Stays empty unless a ContentError is caught, so it also tells whether the file was wrongly
    // accepted.
    std::string message;
    try {
        bench.open("bad.json", GetParam().json);
    } catch (const ContentError& error) {
        message = error.what();
    }
    // Stops here if the file loaded, because kept and previous belong to the earlier scene and are
    // used again below.
    ASSERT_FALSE(message.empty()) << "the file loaded";
    EXPECT_THAT(message, HasSubstr("bad.json"));
    for (const std::string& mention : GetParam().mentions)
        EXPECT_THAT(message, HasSubstr(mention));
    for (const std::string& innocent : GetParam().absent)
        EXPECT_THAT(message, Not(HasSubstr(innocent)));

    // The address is compared, so it has to be the very same scene and not one rebuilt to look
    // like it.
    EXPECT_EQ(&bench.scene(), previous);
    EXPECT_EQ(bench.scene().roots(), roots);
    EXPECT_EQ(bench.scene().objectCount(), objects);
    // Whatever was built before the fault came to light must be gone again. This matters for rows
    // such as faultDeepInsideAfterGoodObjects, where sound objects precede the bad one.
    EXPECT_EQ(Object::liveCount(), live);
    // The text after << is evaluated only when the check fails, and then there is a first line to
    // show.
    EXPECT_TRUE(bench.log().lines.empty()) << bench.log().lines.front().text;
    EXPECT_TRUE(kept->isActiveAndEnabled());
    EXPECT_EQ(kept->anchor.get(), &bench.root(0).transform());
    bench.engine().step(TestWorld::frame);
    EXPECT_EQ(kept->updates, 2);
}

// Wraps components of an object "Cart" (id "cart") that sits next to a plain object "Shed" (id
// "shed") holding a SpriteRenderer.
std::string cartWith(const std::string& components) {
    // Shed comes first, so the reference rows have a target that exists but holds neither a Camera
    // nor a Wiring. The argument goes into the array as it is, so it may hold several components
    // separated by commas.
    return R"({"objects": [{"id": "shed", "name": "Shed", "components": [{"type": "SpriteRenderer"}]},
                           {"id": "cart", "name": "Cart", "components": [)" +
           components + "]}]}";
}

// Many rows expect this exact form, so a change in how messages name an object is followed up
// here. The rows about a different object spell out their own.
const std::string cartObject = R"(object "Cart" (id "cart"))";

// Rows about shape, types, names and references. Some are built to test where the blame falls: in
// danglingReferenceInAList the first entry is good, so the message must say "stops[1]"; in
// faultDeepInsideAfterGoodObjects Shed's reference to "#hinge" is sound, and the fault is the
// count on Hinge, three levels down. longSpritePathIsQuotedInPart puts a million letters into a
// path and expects 80 of them and an ellipsis, while a run of 81 must not occur.
std::vector<BadFileCase> badFiles() {
    return {
        BadFileCase{
            .name = "brokenJson", .json = R"({"objects": [{"name": "Cart",}]})", .mentions = {"broken JSON"}},
        BadFileCase{.name = "notAnObjectAtTheTop", .json = R"([])", .mentions = {R"({"objects": [...]})"}},
        BadFileCase{
            .name = "objectsNotAnArray", .json = R"({"objects": {}})", .mentions = {R"({"objects": [...]})"}},
        BadFileCase{.name = "extraTopLevelKey",
                    .json = R"({"objects": [], "lights": []})",
                    .mentions = {R"({"objects": [...]})"}},
        BadFileCase{.name = "objectNotAnObject",
                    .json = R"({"objects": [{"name": "Shed"}, 5]})",
                    .mentions = {"field \"objects\"", "must be a JSON object"},
                    .absent = {"Shed"}},
        BadFileCase{.name = "childNotAnObject",
                    .json = R"({"objects": [{"name": "Barn", "children": [{"name": "Door"}, []]}]})",
                    .mentions = {R"(object "Barn", field "children")", "must be a JSON object"},
                    .absent = {"Door"}},
        BadFileCase{.name = "unknownKeyOnAnObject",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "colour": "red"}]})",
                    .mentions = {cartObject, "\"colour\""}},
        BadFileCase{.name = "unknownComponentType",
                    .json = cartWith(R"({"type": "Tractor"})"),
                    .mentions = {cartObject, "Tractor", "unknown component type"}},
        BadFileCase{.name = "componentWithoutType",
                    .json = cartWith(R"({"count": 1})"),
                    .mentions = {cartObject, "\"type\""}},
        BadFileCase{.name = "unknownField",
                    .json = cartWith(R"({"type": "Wiring", "colour": 1})"),
                    .mentions = {cartObject, "Wiring", "field \"colour\"", "unknown field"}},
        BadFileCase{.name = "stringForAWholeNumber",
                    .json = cartWith(R"({"type": "Wiring", "count": "three"})"),
                    .mentions = {cartObject, "Wiring", "field \"count\"", "a whole number"}},
        BadFileCase{.name = "fractionForAWholeNumber",
                    .json = cartWith(R"({"type": "Wiring", "count": 1.5})"),
                    .mentions = {cartObject, "field \"count\""}},
        BadFileCase{.name = "booleanForANumber",
                    .json = cartWith(R"({"type": "Wiring", "speed": true})"),
                    .mentions = {cartObject, "field \"speed\"", "a number"}},
        BadFileCase{.name = "numberForAString",
                    .json = cartWith(R"({"type": "Wiring", "label": 3})"),
                    .mentions = {cartObject, "field \"label\""}},
        BadFileCase{.name = "shortVector",
                    .json = cartWith(R"({"type": "Wiring", "offset": [1]})"),
                    .mentions = {cartObject, "field \"offset\""}},
        BadFileCase{.name = "badColour",
                    .json = cartWith(R"({"type": "Wiring", "tint": "red"})"),
                    .mentions = {cartObject, "field \"tint\""}},
        BadFileCase{.name = "unknownPhysicsLayerInAMask",
                    .json = cartWith(R"({"type": "Wiring", "mask": ["Sky"]})"),
                    .mentions = {cartObject, "field \"mask\"", "Sky"}},
        BadFileCase{.name = "transformPositionTooShort",
                    .json =
                        R"({"objects": [{"id": "cart", "name": "Cart", "transform": {"position": [1]}}]})",
                    .mentions = {cartObject, "field \"position\""}},
        BadFileCase{.name = "unknownTransformKey",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "transform": {"size": [1, 1]}}]})",
                    .mentions = {cartObject, "\"size\""}},
        BadFileCase{.name = "activeNotABoolean",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "active": "yes"}]})",
                    .mentions = {cartObject, "\"active\""}},
        BadFileCase{.name = "danglingReference",
                    .json = cartWith(R"({"type": "Wiring", "target": "#nowhere"})"),
                    .mentions = {cartObject, "Wiring", "field \"target\"", "\"nowhere\""}},
        BadFileCase{.name = "danglingReferenceInAList",
                    .json = cartWith(R"({"type": "Wiring", "stops": ["#shed", "#nowhere"]})"),
                    .mentions = {cartObject, "field \"stops[1]\"", "\"nowhere\""}},
        BadFileCase{.name = "referenceWithoutHash",
                    .json = cartWith(R"({"type": "Wiring", "target": "shed"})"),
                    .mentions = {cartObject, "field \"target\""}},
        BadFileCase{.name = "referenceToAMissingComponent",
                    .json = cartWith(R"({"type": "Wiring", "camera": "#shed"})"),
                    .mentions = {cartObject, "field \"camera\"", "Camera"}},
        BadFileCase{.name = "typedReferenceToAMissingComponent",
                    .json = cartWith(R"({"type": "Wiring", "peer": "#shed:Wiring"})"),
                    .mentions = {cartObject, "field \"peer\"", "#shed", "no Wiring"}},
        BadFileCase{.name = "typedReferenceOfTheWrongType",
                    .json = cartWith(R"({"type": "Wiring", "camera": "#shed:SpriteRenderer"})"),
                    .mentions = {cartObject, "field \"camera\"", "Camera"}},
        BadFileCase{.name = "typedReferenceToAnUnknownType",
                    .json = cartWith(R"({"type": "Wiring", "peer": "#shed:Tractor"})"),
                    .mentions = {cartObject, "field \"peer\"", "Tractor"}},
        BadFileCase{.name = "componentTypeOnAnObjectField",
                    .json = cartWith(R"({"type": "Wiring", "target": "#shed:Wiring"})"),
                    .mentions = {cartObject, "field \"target\""}},
        BadFileCase{.name = "duplicateId",
                    .json =
                        R"({"objects": [{"id": "cart", "name": "Cart"}, {"id": "cart", "name": "Other"}]})",
                    .mentions = {R"(object "Other")", "\"cart\"", "twice"}},
        BadFileCase{
            .name = "duplicateIdInAChild",
            .json =
                R"({"objects": [{"id": "cart", "name": "Cart", "children": [{"id": "cart", "name": "Wheel"}]}]})",
            .mentions = {R"(object "Wheel")", "twice"}},
        BadFileCase{.name = "unknownTag",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "tag": "Tractor"}]})",
                    .mentions = {cartObject, "\"Tractor\"", "tag"}},
        BadFileCase{.name = "unknownPhysicsLayer",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "layer": "Sky"}]})",
                    .mentions = {cartObject, "\"Sky\"", "physics layer"}},
        BadFileCase{.name = "unknownSortingLayer",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sortingLayer": "Sky"})"),
                    .mentions = {cartObject, "SpriteRenderer", "field \"sortingLayer\"", "\"Sky\""}},
        BadFileCase{
            .name = "spritePathLeavingTheContentFolder",
            .json = cartWith(
                R"({"type": "SpriteRenderer", "sprite": "art/../../content/art/example/farm-panorama.svg"})"),
            .mentions = {cartObject, "field \"sprite\"", "'..'"}},
        BadFileCase{.name = "absoluteSpritePath",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sprite": ")" + contentFolder().string() +
                                     R"(/art/example/farm-panorama.svg"})"),
                    .mentions = {cartObject, "field \"sprite\"", "relative"}},
        BadFileCase{.name = "missingSpriteFile",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sprite": "art/example/none.svg"})"),
                    .mentions = {cartObject, "field \"sprite\"", "art/example/none.svg"}},
        BadFileCase{.name = "faultDeepInsideAfterGoodObjects",
                    .json = R"({"objects": [
            {"id": "shed", "name": "Shed", "components": [{"type": "Wiring", "target": "#hinge"}]},
            {"id": "barn", "name": "Barn", "children": [{"id": "door", "name": "Door", "children": [
                {"id": "hinge", "name": "Hinge", "components": [{"type": "Wiring", "count": false}]}]}]},
            {"id": "late", "name": "Late"}]})",
                    .mentions = {R"(object "Hinge" (id "hinge"))", "field \"count\""}},
        BadFileCase{.name = "unnamedObjectIsNamedByItsDefaultName",
                    .json = R"({"objects": [{"components": [{"type": "Tractor"}]}]})",
                    .mentions = {R"(object "GameObject")", "Tractor"}},
        BadFileCase{.name = "longSpritePathIsQuotedInPart",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sprite": {"art": ")" +
                                     std::string(1'000'000, 'a') + R"("}})"),
                    .mentions = {cartObject, "field \"sprite\"", "\"" + std::string(80, 'a') + "\u2026\""},
                    .absent = {std::string(81, 'a')}},
        BadFileCase{.name = "enabledNotABoolean",
                    .json = cartWith(R"({"type": "Wiring", "enabled": "no"})"),
                    .mentions = {cartObject, "Wiring", "field \"enabled\"", "true or false"}}};
}

// Numbers a scene could not mean: beyond a float, absurdly far or big, or not above zero where
// only a positive size makes sense.
std::vector<BadFileCase> badNumbers() {
    // Shared wording, so that a reworded message is mostly changed here; zeroPixelsPerUnit spells
    // out "must be above 0" itself.
    const std::string outOfRange = "out of range";
    const std::string notPositive = "must be above 0";
    // The counterpart of cartWith for transforms. The argument is what goes between the braces,
    // key included, such as "scale": [3e6, 1].
    auto cartAt = [](const std::string& transform) {
        return R"({"objects": [{"id": "cart", "name": "Cart", "transform": {)" + transform + "}}]}";
    };
    // Two kinds of excess are covered: 1e39 is beyond a float, whose largest value is about
    // 3.4e38, while -1000001 would fit and is refused by a tighter limit. The sorting orders
    // 2147483648 and -2147483649 lie one step outside 32 bits. Cut to 32 bits,
    // 18446744073709551615 would become -1 and the button argument 4294967296 would become 0, both
    // plausible values. The polygon rows separate too few points from enough points that enclose
    // no area, such as (0, 0), (1, 1) and (3, 3).
    return {
        BadFileCase{.name = "floatBeyondAFloat",
                    .json = cartWith(R"({"type": "Wiring", "speed": 1e39})"),
                    .mentions = {cartObject, "Wiring", "field \"speed\"", outOfRange}},
        BadFileCase{.name = "absurdFloat",
                    .json = cartWith(R"({"type": "Wiring", "speed": -1000001})"),
                    .mentions = {cartObject, "field \"speed\"", outOfRange}},
        BadFileCase{.name = "absurdVectorEntry",
                    .json = cartWith(R"({"type": "Wiring", "offset": [0, 2e6]})"),
                    .mentions = {cartObject, "field \"offset\"", outOfRange}},
        BadFileCase{.name = "absurdPosition",
                    .json = cartAt(R"("position": [1e7, 0, 0])"),
                    .mentions = {cartObject, "field \"position\"", outOfRange}},
        BadFileCase{.name = "positionBeyondAFloat",
                    .json = cartAt(R"("position": [0, -1e300])"),
                    .mentions = {cartObject, "field \"position\"", outOfRange}},
        BadFileCase{.name = "absurdRotation",
                    .json = cartAt(R"("rotation": [0, 0, 1e9])"),
                    .mentions = {cartObject, "field \"rotation\"", outOfRange}},
        BadFileCase{.name = "absurdScale",
                    .json = cartAt(R"("scale": [3e6, 1])"),
                    .mentions = {cartObject, "field \"scale\"", outOfRange}},
        BadFileCase{.name = "zeroScaleFlatteningABoxCollider",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "transform": {"scale": [0, 1]},
                                "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]})",
                    .mentions = {cartObject, "transform", "field \"scale\"", "a scale of 0", "touched"}},
        BadFileCase{.name = "zeroHeightFlatteningACircleCollider",
                    .json = R"({"objects": [{"id": "cart", "name": "Cart", "transform": {"scale": [1, 0, 1]},
                                "components": [{"type": "SpriteRenderer"}, {"type": "CircleCollider2D"}]}]})",
                    .mentions = {cartObject, "field \"scale\"", "a scale of 0"}},
        BadFileCase{.name = "absurdOrthographicSize",
                    .json = cartWith(R"({"type": "Camera", "orthographicSize": 5e6})"),
                    .mentions = {cartObject, "Camera", "field \"orthographicSize\"", outOfRange}},
        BadFileCase{.name = "zeroOrthographicSize",
                    .json = cartWith(R"({"type": "Camera", "orthographicSize": 0})"),
                    .mentions = {cartObject, "Camera", "field \"orthographicSize\"", notPositive}},
        BadFileCase{.name = "negativeOrthographicSize",
                    .json = cartWith(R"({"type": "Camera", "orthographicSize": -5.4})"),
                    .mentions = {cartObject, "field \"orthographicSize\"", notPositive, "-5.4"}},
        BadFileCase{.name = "zeroCircleRadius",
                    .json = cartWith(R"({"type": "CircleCollider2D", "radius": 0})"),
                    .mentions = {cartObject, "CircleCollider2D", "field \"radius\"", notPositive}},
        BadFileCase{.name = "absurdCircleRadius",
                    .json = cartWith(R"({"type": "CircleCollider2D", "radius": 1e12})"),
                    .mentions = {cartObject, "field \"radius\"", outOfRange}},
        BadFileCase{.name = "boxColliderNegativeHeight",
                    .json = cartWith(R"({"type": "BoxCollider2D", "size": [1, -1]})"),
                    .mentions = {cartObject, "BoxCollider2D", "field \"size\"", notPositive}},
        BadFileCase{.name = "absurdColliderOffset",
                    .json = cartWith(R"({"type": "BoxCollider2D", "offset": [1e8, 0]})"),
                    .mentions = {cartObject, "field \"offset\"", outOfRange}},
        BadFileCase{.name = "absurdPolygonPoint",
                    .json =
                        cartWith(R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 9e9]]})"),
                    .mentions = {cartObject, "field \"points[2]\"", outOfRange}},
        BadFileCase{.name = "zeroPixelsPerUnit",
                    .json = cartWith(R"({"type": "SpriteRenderer",
                                 "sprite": {"art": "art/example/farm-panorama.svg", "pixelsPerUnit": 0}})"),
                    .mentions = {cartObject, "field \"sprite\"", "pixelsPerUnit must be above 0"}},
        BadFileCase{.name = "pixelsPerUnitTooSmallToShow",
                    .json = cartWith(R"({"type": "SpriteRenderer",
                                 "sprite": {"art": "art/example/farm-panorama.svg", "pixelsPerUnit": 1e-30}})"),
                    .mentions = {cartObject, "field \"sprite\"", "pixelsPerUnit must be at least 0.01"}},
        BadFileCase{.name = "pixelsPerUnitJustBelowTheLeast",
                    .json = cartWith(R"({"type": "SpriteRenderer",
                                 "sprite": {"art": "art/example/farm-panorama.svg", "pixelsPerUnit": 0.0099}})"),
                    .mentions = {cartObject, "field \"sprite\"", "at least 0.01"}},
        BadFileCase{
            .name = "emptyPolygon",
            .json = cartWith(R"({"type": "PolygonCollider2D", "points": []})"),
            .mentions = {cartObject, "PolygonCollider2D", "field \"points\"", "at least 3", "found 0"}},
        BadFileCase{.name = "polygonOfTwoPoints",
                    .json = cartWith(R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1]]})"),
                    .mentions = {cartObject, "field \"points\"", "found 2"}},
        BadFileCase{.name = "polygonOnOneLine",
                    .json = cartWith(R"({"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [3, 3]]})"),
                    .mentions = {cartObject, "field \"points\"", "found 3 on one line"}},
        BadFileCase{.name = "polygonOfOnePointThrice",
                    .json = cartWith(R"({"type": "PolygonCollider2D", "points": [[2, 1], [2, 1], [2, 1]]})"),
                    .mentions = {cartObject, "field \"points\"", "on one line"}},
        BadFileCase{.name = "negativeVolume",
                    .json = cartWith(R"({"type": "AudioSource", "volume": -0.5})"),
                    .mentions = {cartObject, "AudioSource", "field \"volume\"", "0 or more", "-0.5"}},
        BadFileCase{.name = "absurdSpritePivot",
                    .json = cartWith(R"({"type": "SpriteRenderer",
                                 "sprite": {"art": "art/example/farm-panorama.svg", "pivot": [0.5, 1e7]}})"),
                    .mentions = {cartObject, "field \"sprite\"", outOfRange}},
        BadFileCase{.name = "slicedSpriteOfZeroWidth",
                    .json = cartWith(R"({"type": "SpriteRenderer", "drawMode": "sliced", "size": [0, 2]})"),
                    .mentions = {cartObject, "SpriteRenderer", "field \"size\"", notPositive}},
        BadFileCase{.name = "sortingOrderBeyond32Bits",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sortingOrder": 2147483648})"),
                    .mentions = {cartObject, "field \"sortingOrder\"", outOfRange}},
        BadFileCase{.name = "sortingOrderBelow32Bits",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sortingOrder": -2147483649})"),
                    .mentions = {cartObject, "field \"sortingOrder\"", outOfRange}},
        BadFileCase{.name = "sortingOrderThatWouldWrapToMinusOne",
                    .json = cartWith(R"({"type": "SpriteRenderer", "sortingOrder": 18446744073709551615})"),
                    .mentions = {cartObject, "field \"sortingOrder\"", outOfRange}},
        BadFileCase{.name = "zeroReferenceResolution",
                    .json = cartWith(R"({"type": "Canvas", "referenceResolution": [1920, 0]})"),
                    .mentions = {cartObject, "Canvas", "field \"referenceResolution\"", notPositive}},
        BadFileCase{.name = "zeroFontSize",
                    .json = cartWith(R"({"type": "UiText", "fontSize": 0})"),
                    .mentions = {cartObject, "UiText", "field \"fontSize\"", notPositive}},
        BadFileCase{.name = "buttonArgumentBeyond32Bits",
                    .json = cartWith(R"({"type": "UiButton", "onClickCalls": [
                                 {"target": "#shed:SpriteRenderer", "method": "Open", "argument": 4294967296}]})"),
                    .mentions = {cartObject, "UiButton", "field \"onClickCalls[0]\"", outOfRange}},
        BadFileCase{.name = "buttonArgumentBeyondAFloat",
                    .json = cartWith(R"({"type": "UiButton", "onClickCalls": [
                                 {"target": "#shed:SpriteRenderer", "method": "Open", "argument": 1e40}]})"),
                    .mentions = {cartObject, "field \"onClickCalls[0]\"", outOfRange}}};
}

// Objects nested `levels` deep, "Level 1" at the top; the deepest holds a SpriteRenderer that
// the top one's Wiring points at.
std::string nestedObjects(int levels) {
    // Meant for two levels or more: with a single level, the top object would also be the deepest
    // and get its "components" key twice.
    std::string json;
    // Writes the opening half of each object and leaves it open. Levels above the deepest end in
    // an open "children" array, into which the next round writes; the deepest ends after its
    // components.
    for (int level = 1; level <= levels; ++level)
        json += R"({"id": "level)" + std::to_string(level) + R"(", "name": "Level )" + std::to_string(level) +
                "\"" +
                (level == 1 ? R"(, "components": [{"type": "Wiring", "renderer": "#level)" +
                                  std::to_string(levels) + R"(:SpriteRenderer"}])"
                            : "") +
                (level == levels ? R"(, "components": [{"type": "SpriteRenderer"}])" : R"(, "children": [)");
    // Closes the deepest object, which has no "children" array to close.
    json += "}";
    // Closes the array and then the object for each level above the deepest. With 3 levels that is
    // two times "]}", after the single brace for level 3.
    for (int level = 1; level < levels; ++level)
        json += "]}";
    return R"({"objects": [)" + json + "]}";
}

// Instantiations of the same suite need different prefixes. The prefix also leads the test names,
// so a filter can run one table by itself.
INSTANTIATE_TEST_SUITE_P(Files, BadSceneFileTest, ::testing::ValuesIn(badFiles()), RowName());
INSTANTIATE_TEST_SUITE_P(Numbers, BadSceneFileTest, ::testing::ValuesIn(badNumbers()), RowName());
// One level past the limit. The file is built from maximumObjectDepth, but the row's name and
// texts spell out 200 and 201, so a new limit has to be written here too.
INSTANTIATE_TEST_SUITE_P(Nesting, BadSceneFileTest,
                         ::testing::Values(BadFileCase{
                             .name = "objectsNested201Deep",
                             .json = nestedObjects(maximumObjectDepth + 1),
                             .mentions = {R"(object "Level 201" (id "level201"))", "at most 200"}}),
                         RowName());

// The other side of the objectsNested201Deep row: a chain exactly at the limit must load, follow a
// move of its top, run a frame and be destroyed.
TEST_F(SceneLoaderTest, ObjectsNestedAsDeepAsAllowedLoadLiveAndGo) {
    bench.open("deep.json", nestedObjects(maximumObjectDepth));
    GameObject* deepest = &bench.root(0);
    // Starts at 1 because the root is itself a level.
    int levels = 1;
    // Each object above the deepest has exactly one child and the deepest has none, which ends the
    // walk.
    while (deepest->transform().childCount() == 1) {
        deepest = &deepest->transform().child(0).gameObject();
        ++levels;
    }
    EXPECT_EQ(levels, maximumObjectDepth);
    EXPECT_EQ(deepest->name(), "Level 200");
    EXPECT_TRUE(deepest->activeInHierarchy());
    const Wiring* top = bench.root(0).getComponent<Wiring>();
    ASSERT_NE(top, nullptr);
    // The reference is declared at level 1 and resolved at level 200, so it crosses the whole
    // chain.
    EXPECT_EQ(top->renderer.get(), deepest->getComponent<SpriteRenderer>());
    // No object in the chain sets a transform, so the levels in between add nothing and the
    // deepest must land exactly where the top was moved.
    bench.root(0).transform().setLocalPosition({1, 2, 0});
    expectNear(deepest->transform().worldPosition(), {1, 2, 0});
    // Steps a frame while the whole chain is alive, before it is destroyed.
    bench.engine().step(TestWorld::frame);
    bench.engine().destroy(bench.root(0));
    // The checks follow a further frame, by the end of which the destroyed root must be gone from
    // the scene.
    bench.engine().step(TestWorld::frame);
    EXPECT_TRUE(bench.scene().roots().empty());
    // Destroying the top must take its 199 descendants with it and leave none behind in the count.
    EXPECT_EQ(bench.scene().objectCount(), 0u);
}

} // namespace
