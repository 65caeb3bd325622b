/*
 * Checks templates, JSON files holding one object tree, from reading to copying. TemplateBench
 * runs an engine over a temporary content folder: tests write files there, open scenes that name a
 * template, or instantiate one directly. The Part components of a copy point at each other, which
 * shows whether "#id" references were resolved inside that copy. Bad templates must end in a
 * ContentError, and comparing Object::liveCount before and after shows that no half-built objects
 * remain.
 */
#include "CaseName.h"
#include "Near.h"
#include "TestWorld.h"

#include "platform/content/ContentError.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// Keeps a template and where its copies go, as the game's spawners do.
class Spawner final : public Component {
public:
    // Shared with the assets: a later templateAt for the same path gives the same instance, as the
    // test with the self-naming template checks.
    std::shared_ptr<const Template> prefab;
    Ref<Transform> spot;
};

// A piece of a template that points at other pieces of it.
class Part final : public Component {
public:
    // The three fields want an object, a transform and a component, so one "#id" notation has to
    // lead to three kinds of target.
    Ref<GameObject> whole;
    Ref<Transform> wheel;
    Ref<Part> partner;
    // Counters instead of flags, so that a callback run twice shows up as well.
    int awakes = 0;
    int starts = 0;
    int updates = 0;

protected:
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void update() override { ++updates; }
};

// The cart refers forward to a wheel that is described after it, and the wheel refers back.
// "#wheel:Part" names the component type while "#cart" leaves it to the field's type; both forms
// must work. The scale has two numbers, and the copy is expected to have 1 for z.
constexpr const char* cartTemplate = R"({"object": {
    "id": "cart", "name": "Cart",
    "transform": {"position": [1, 2, 0], "rotation": [0, 0, 30], "scale": [2, 2]},
    "components": [{"type": "Part", "wheel": "#wheel", "partner": "#wheel:Part"}],
    "children": [{"id": "wheel", "name": "Wheel", "transform": {"position": [0.5, 0, 0]},
                  "components": [{"type": "Part", "whole": "#cart", "partner": "#cart"}]}]}})";

// A content folder of the test's own: the project's settings, a cart template and whatever a
// test adds.
const std::filesystem::path& preparedTemplates(const TemporaryFolder& content) {
    std::filesystem::copy_file(contentFolder() / "project.json", content.path() / "project.json");
    content.write("templates/cart.json", cartTemplate);
    return content.path();
}

// These names are the type and field keys of the JSON in this file and also appear in the expected
// error messages, so renaming one means changing them together.
void registerTemplateParts(ComponentRegistry& registry) {
    registry.add<Spawner>("Spawner").field("prefab", &Spawner::prefab).field("spot", &Spawner::spot);
    registry.add<Part>("Part")
        .field("whole", &Part::whole)
        .field("wheel", &Part::wheel)
        .field("partner", &Part::partner);
}

// An engine over that folder whose registry knows Spawner and Part.
class TemplateBench {
public:
    explicit TemplateBench(const std::filesystem::path& content)
        : content_(content), world_(content, registerTemplateParts) {}

    Engine& engine() { return world_.engine(); }
    Assets& assets() { return world_.assets(); }
    CapturingLogSink& log() { return world_.log(); }
    Scene& scene() { return world_.scene(); }
    // Creates the missing folders first, since an output stream does not. The stream is a
    // temporary, so the file is closed, and its text written out, before the method returns.
    void write(const std::string& contentPath, const std::string& text) const {
        std::filesystem::create_directories((content_ / contentPath).parent_path());
        std::ofstream(content_ / contentPath) << text;
    }
    // Opens the scene by its full path, so a test scene needs no entry in the project's scene
    // list. A ContentError passes through to the caller.
    void open(const std::string& contentPath, const std::string& json) {
        write(contentPath, json);
        engine().openScene((content_ / contentPath).string());
    }
    // Without a parent the copy becomes a root of the active scene. The pointer from templateAt
    // lives until the end of the full expression, so the template outlasts the copying.
    GameObject& instantiate(const std::string& templatePath, Transform* parent = nullptr) {
        return engine().instantiate(*assets().templateAt(templatePath), parent);
    }

private:
    std::filesystem::path content_;
    TestWorld world_;
};

// Throws when the component is missing, so a test fails with the object's name instead of
// dereferencing null.
Part& partOf(GameObject& object) {
    Part* part = object.getComponent<Part>();
    if (!part)
        throw std::logic_error("no Part on " + object.name());
    return *part;
}

// Relies on the cart template having the wheel as its first child.
GameObject& wheelOf(GameObject& cart) {
    return cart.transform().child(0).gameObject();
}

// Every reference of the copy stays inside the copy.
void expectWiredToItself(GameObject& cart) {
    // Protects child(0) in wheelOf. A failed ASSERT leaves this helper but not the test that
    // called it.
    ASSERT_EQ(cart.transform().childCount(), 1);
    GameObject& wheel = wheelOf(cart);
    // The expected targets are reached by walking this copy, so a reference into another copy
    // would not match.
    EXPECT_EQ(partOf(cart).wheel.get(), &wheel.transform());
    EXPECT_EQ(partOf(cart).partner.get(), &partOf(wheel));
    EXPECT_EQ(partOf(wheel).whole.get(), &cart);
    EXPECT_EQ(partOf(wheel).partner.get(), &partOf(cart));
}

class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() : bench(preparedTemplates(content)) {}

    // Declared before bench, which reads the folder while it is constructed. Destruction runs the
    // other way round, so the engine goes before its files.
    TemporaryFolder content;
    TemplateBench bench;
};

TEST_F(TemplateTest, CopyGoesLastUnderTheParentKeepingTheTemplatesLocalPlacement) {
    GameObject& yard = bench.scene().createObject("Yard");
    yard.transform().setLocalPosition({10, 0, 0});
    yard.transform().setLocalEulerAngles({0, 0, 90});
    // Takes sibling index 0, so that index 1 for the cart really means last.
    bench.scene().createObject("Fence", &yard.transform());

    GameObject& cart = bench.instantiate("templates/cart.json", &yard.transform());
    EXPECT_EQ(cart.name(), "Cart");
    EXPECT_EQ(cart.transform().parent(), &yard.transform());
    EXPECT_EQ(cart.transform().siblingIndex(), 1);
    expectNear(cart.transform().localPosition(), {1, 2, 0});
    expectNear(cart.transform().localEulerAngles(), {0, 0, 30});
    expectNear(cart.transform().localScale(), {2, 2, 1});
    // The yard's quarter turn takes the local (1, 2, 0) to (-2, 1, 0), and its position adds 10 to
    // x: (8, 1, 0).
    expectNear(cart.transform().worldPosition(), {8, 1, 0});
    expectNear(wheelOf(cart).transform().localPosition(), {0.5f, 0, 0});
    EXPECT_EQ(&cart.scene(), &bench.scene());
}

TEST_F(TemplateTest, CopyWithoutAParentIsTheLastRootOfTheActiveScene) {
    bench.scene().createObject("Yard");
    GameObject& cart = bench.instantiate("templates/cart.json");
    ASSERT_EQ(bench.scene().roots().size(), 2u);
    EXPECT_EQ(bench.scene().roots().back(), &cart.transform());
    // With no parent above it, the template's local position is the world position.
    expectNear(cart.transform().worldPosition(), {1, 2, 0});
}

TEST_F(TemplateTest, ReferencesInsideTheCopyPointAtTheCopy) {
    GameObject& cart = bench.instantiate("templates/cart.json");
    expectWiredToItself(cart);
}

TEST_F(TemplateTest, TwoCopiesAreIndependent) {
    GameObject& first = bench.instantiate("templates/cart.json");
    GameObject& second = bench.instantiate("templates/cart.json");
    ASSERT_NE(&first, &second);
    expectWiredToItself(first);
    expectWiredToItself(second);

    // Moving one wheel must not reach the other copy through anything the two might share.
    wheelOf(first).transform().setLocalPosition({9, 9, 0});
    expectNear(wheelOf(second).transform().localPosition(), {0.5f, 0, 0});

    // Points at a component on the child, so it shows that destroying the root takes the whole
    // copy along.
    Ref<Part> firstWheel = partOf(wheelOf(first));
    bench.engine().destroy(first);
    // The result of destroy is looked at after a step, when the destruction has been carried out.
    bench.engine().step(TestWorld::frame);
    EXPECT_FALSE(firstWheel);
    expectWiredToItself(second);
}

TEST_F(TemplateTest, CopyWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& cart = bench.instantiate("templates/cart.json");
    // No step has run yet: awake took place inside instantiate, for the child as well as for the
    // root.
    EXPECT_EQ(partOf(cart).awakes, 1);
    EXPECT_EQ(partOf(wheelOf(cart)).awakes, 1);
    EXPECT_TRUE(partOf(wheelOf(cart)).isActiveAndEnabled());
    bench.engine().step(TestWorld::frame);
    EXPECT_EQ(partOf(cart).starts, 1);
    EXPECT_EQ(partOf(cart).updates, 1);
}

TEST_F(TemplateTest, CopyUnderASwitchedOffParentWaitsToWake) {
    GameObject& shed = bench.scene().createObject("Shed");
    shed.setActive(false);
    GameObject& cart = bench.instantiate("templates/cart.json", &shed.transform());
    // The copy exists with its components, but awake is held back while a parent is switched off.
    EXPECT_EQ(partOf(cart).awakes, 0);
    EXPECT_FALSE(cart.activeInHierarchy());
    // Switching the parent on wakes the copy within this call; no step is needed.
    shed.setActive(true);
    EXPECT_EQ(partOf(cart).awakes, 1);
    EXPECT_EQ(partOf(wheelOf(cart)).awakes, 1);
}

TEST_F(TemplateTest, SceneNamingATemplateLoadsWithoutLeftoversAndCopiesFromIt) {
    // Taken before the scene is opened, so that objects built while checking the template would
    // show in the difference.
    const std::size_t live = Object::liveCount();
    bench.open("scenes/yard.json", R"({"objects": [
        {"id": "spawner", "name": "Spawner",
         "components": [{"type": "Spawner", "prefab": "templates/cart.json", "spot": "#spot"}]},
        {"id": "spot", "name": "Spot", "transform": {"position": [5, 0, 0]}}]})");
    // Two objects, two transforms, one spawner: the check of the template left nothing behind.
    EXPECT_EQ(Object::liveCount(), live + 5);
    EXPECT_EQ(bench.scene().objectCount(), 2u);

    Spawner* spawner = bench.scene().roots().front()->gameObject().getComponent<Spawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->prefab, nullptr);
    // Copies under the spot at (5, 0, 0); with the template's own (1, 2, 0) the cart ends up at
    // (6, 2, 0).
    GameObject& cart = bench.engine().instantiate(*spawner->prefab, spawner->spot.get());
    expectWiredToItself(cart);
    expectNear(cart.transform().worldPosition(), {6, 2, 0});
    EXPECT_TRUE(bench.log().lines.empty());
}

TEST_F(TemplateTest, TemplateNamingItselfIsCheckedOnceAndCopiesOneLevel) {
    // The template's spawner names the very file it stands in, so a check that followed such names
    // without remembering them would not end.
    bench.write("templates/nest.json", R"({"object": {"name": "Nest",
        "components": [{"type": "Spawner", "prefab": "templates/nest.json"}]}})");
    bench.open("scenes/nest.json", R"({"objects": [{"name": "Tree",
        "components": [{"type": "Spawner", "prefab": "templates/nest.json"}]}]})");
    GameObject& nest = bench.instantiate("templates/nest.json");
    // The inner name is kept as a field value and does not produce a nested copy.
    EXPECT_EQ(nest.transform().childCount(), 0);
    // Comparing shared pointers compares addresses: the copy's field and the assets hold one and
    // the same template.
    EXPECT_EQ(nest.getComponent<Spawner>()->prefab, bench.assets().templateAt("templates/nest.json"));
}

// What the scene names as its template, what lies in that file, and what the one message must
// mention.
struct BadTemplateCase {
    const char* name;
    // Path the spawner's prefab field gets; it may point at a file that is not there.
    std::string named;
    std::string text; // written at templates/bad.json when not empty
    // Each of these must occur somewhere in the message; their order does not matter.
    std::vector<std::string> mentions;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const BadTemplateCase& c) {
    return out << c.name;
}

class BadTemplateTest : public ::testing::TestWithParam<BadTemplateCase> {
protected:
    BadTemplateTest() : bench(preparedTemplates(content)) {}

    // Opens a scene whose spawner names the case's template; the message, or empty when it loaded.
    std::string openSceneNamingIt() {
        try {
            // The path is pasted into the JSON as it is, so a row's path must not contain
            // characters that need escaping there. The id "spot" is present for the row that
            // refers to the scene from inside the template.
            bench.open("scenes/bad.json", R"({"objects": [{"id": "spot", "name": "Spot"},
                {"id": "spawner", "name": "Spawner", "components": [{"type": "Spawner", "prefab": ")" +
                                              GetParam().named + R"("}]}]})");
        } catch (const ContentError& error) {
            // Another exception type is not caught here and fails the test.
            return error.what();
        }
        // Empty stands for a successful load, which is why both tests below insist on a message.
        return {};
    }

    TemporaryFolder content;
    TemplateBench bench;
};

TEST_P(BadTemplateTest, SceneNamingItFailsWithOneMessageAndLeavesNothingBehind) {
    // Rows without text write no file, since their path leads elsewhere.
    if (!GetParam().text.empty())
        bench.write("templates/bad.json", GetParam().text);
    // A good scene comes first, so there is something the failed load could wrongly replace or
    // damage.
    bench.open("scenes/before.json",
               R"({"objects": [{"name": "Before", "components": [{"type": "Part"}]}]})");
    Scene* previous = &bench.scene();
    const std::size_t live = Object::liveCount();

    const std::string message = openSceneNamingIt();
    ASSERT_FALSE(message.empty()) << "the scene loaded";
    for (const std::string& mention : GetParam().mentions)
        EXPECT_THAT(message, HasSubstr(mention));
    EXPECT_EQ(&bench.scene(), previous);
    EXPECT_EQ(bench.scene().objectCount(), 1u);
    EXPECT_EQ(Object::liveCount(), live);
    // openScene reports by throwing, and the same problem must not turn up in the log too.
    EXPECT_TRUE(bench.log().lines.empty());
}

TEST_P(BadTemplateTest, SceneNamingItFailsEveryTime) {
    if (!GetParam().text.empty())
        bench.write("templates/bad.json", GetParam().text);
    EXPECT_FALSE(openSceneNamingIt().empty()) << "the first load";
    // A template that failed once must not pass as already checked the second time.
    EXPECT_FALSE(openSceneNamingIt().empty()) << "the second load";
}

const std::string badPath = "templates/bad.json";
// The place in the scene that named the template, matching the scene text in openSceneNamingIt. It
// is expected where the template cannot be found or parsed, because then there is no object inside
// it to point at.
const std::string spawnerField = R"(object "Spawner" (id "spawner"), Spawner, field "prefab")";

// The rows go from text that does not parse, through a wrong outer shape and mistakes inside the
// object, to paths that give no usable file. In "referenceToTheNamingScene" the id exists in the
// scene but not in the template, and it must still be refused, since a template resolves
// references within itself. In "duplicateId" the message names the wheel, the second object to use
// the id.
std::vector<BadTemplateCase> badTemplates() {
    return {
        BadTemplateCase{.name = "brokenJson",
                        .named = badPath,
                        .text = R"({"object": {"name": "Cart",}})",
                        .mentions = {badPath, "broken JSON", spawnerField}},
        BadTemplateCase{.name = "sceneShapeInsteadOfTemplate",
                        .named = badPath,
                        .text = R"({"objects": [{"name": "Cart"}]})",
                        .mentions = {badPath, R"({"object": {...}})"}},
        BadTemplateCase{.name = "extraTopLevelKey",
                        .named = badPath,
                        .text = R"({"object": {"name": "Cart"}, "more": 1})",
                        .mentions = {badPath, R"({"object": {...}})"}},
        BadTemplateCase{
            .name = "unknownComponentType",
            .named = badPath,
            .text = R"({"object": {"id": "cart", "name": "Cart", "components": [{"type": "Tractor"}]}})",
            .mentions = {badPath, R"(object "Cart" (id "cart"))", "Tractor"}},
        BadTemplateCase{.name = "unknownFieldInAChild",
                        .named = badPath,
                        .text = R"({"object": {"name": "Cart", "children": [
                            {"name": "Wheel", "components": [{"type": "Part", "spokes": 8}]}]}})",
                        .mentions = {badPath, R"(object "Wheel")", "field \"spokes\""}},
        BadTemplateCase{
            .name = "danglingReference",
            .named = badPath,
            .text = R"({"object": {"name": "Cart", "components": [{"type": "Part", "wheel": "#wheel"}]}})",
            .mentions = {badPath, R"(object "Cart")", "field \"wheel\"", "\"wheel\""}},
        BadTemplateCase{
            .name = "referenceToTheNamingScene",
            .named = badPath,
            .text = R"({"object": {"name": "Cart", "components": [{"type": "Part", "wheel": "#spot"}]}})",
            .mentions = {badPath, R"(object "Cart")", "field \"wheel\"", "\"spot\""}},
        BadTemplateCase{
            .name = "duplicateId",
            .named = badPath,
            .text =
                R"({"object": {"id": "cart", "name": "Cart", "children": [{"id": "cart", "name": "Wheel"}]}})",
            .mentions = {badPath, R"(object "Wheel")", "twice"}},
        BadTemplateCase{.name = "unknownTag",
                        .named = badPath,
                        .text = R"({"object": {"name": "Cart", "tag": "Tractor"}})",
                        .mentions = {badPath, R"(object "Cart")", "\"Tractor\""}},
        BadTemplateCase{.name = "missingFile",
                        .named = "templates/none.json",
                        .text = "",
                        .mentions = {"templates/none.json", spawnerField}},
        BadTemplateCase{.name = "pathLeavingTheContentFolder",
                        .named = "../project.json",
                        .text = "",
                        .mentions = {"../project.json", spawnerField}},
    };
}

// Each row runs through both TEST_P bodies above, so the eleven rows make twenty-two tests.
INSTANTIATE_TEST_SUITE_P(Templates, BadTemplateTest, ::testing::ValuesIn(badTemplates()), RowName());

TEST_F(TemplateTest, InstantiatingABadTemplateThrowsAndLeavesNothingBehind) {
    // The wheel is valid and stands before the axle with the dangling reference, so an earlier
    // sibling must not be left behind either.
    bench.write("templates/bad.json", R"({"object": {"name": "Cart", "children": [
        {"name": "Wheel", "components": [{"type": "Part"}]},
        {"name": "Axle", "components": [{"type": "Part", "partner": "#nowhere"}]}]}})");
    GameObject& yard = bench.scene().createObject("Yard");
    // Counted after the yard is made, so the yard is part of the number that must stay the same.
    const std::size_t live = Object::liveCount();

    EXPECT_THROW(bench.instantiate("templates/bad.json", &yard.transform()), ContentError);
    EXPECT_EQ(Object::liveCount(), live);
    EXPECT_EQ(yard.transform().childCount(), 0);
    EXPECT_EQ(bench.scene().objectCount(), 1u);
}

} // namespace
