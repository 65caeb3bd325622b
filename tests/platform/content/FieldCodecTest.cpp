// Every field type written back as a scene file writes it, and read back through its codec to an
// equal value: what the dumps show is what a scene file would have to say.

#include "TestWorld.h"

#include "platform/animation/AnimationCurve.h"
#include "platform/base/Euler.h"
#include "platform/content/LoadContext.h"
#include "platform/render/Gradient.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace testing_support;

// One field of every type a codec knows.
class Every final : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    // 0.1 has no exact float form, and widened to double it is about 0.10000000149. The row
    // expects plain 0.1 back, so the writer has to give the short decimal that reads back to the
    // same float.
    float tenth = 0.0f;
    std::string label;
    Vec2 offset{0.0f};
    Vec3 point{0.0f};
    Quat turn = identityRotation();
    // Its alpha is 0x80, or 128 of 255, so the colour fits whole bytes and is expected back as a
    // hex string.
    Color exactTint;
    // 0.5 of 255 is 127.5, which no byte holds, so this colour is expected back as a list of
    // numbers; hex would change its value.
    Color fineTint;
    SortingLayer layer;
    // The file names UI before Water and the written list has Water before UI, so the order in the
    // file is not kept.
    LayerMask mask;
    // Starts as none so that "everything" has to change it.
    LayerMask all = LayerMask::none();
    std::shared_ptr<const Sprite> picture;
    // Given with its own pivot and pixelsPerUnit, so it is written as an object, where picture is
    // written as a bare path.
    std::shared_ptr<const Sprite> shapedPicture;
    std::shared_ptr<const Sprite> noPicture;
    std::shared_ptr<const Template> prefab;
    std::shared_ptr<const AudioClip> sound;
    std::shared_ptr<const AnimationClip> animation;
    DrawMode mode = DrawMode::Simple;
    Gradient fade;
    AnimationCurve ease;
    AnimationCurve plainEase;
    std::vector<Ref<Transform>> stops;
    std::vector<Ref<Transform>> noStops;
    Ref<GameObject> target;
    Ref<GameObject> nothing;
    Ref<Transform> anchor;
    Ref<Renderer> renderer;
    // Its target is destroyed before the tests run, so it is read from an id but written as null.
    Ref<Every> gone;
    std::vector<UiCall> calls;

    // The four methods do nothing because only their signatures matter: no argument, a float, an
    // int and a string are the kinds of argument the calls field writes.
    void Ring() {}
    void Ping(float) {}
    void Count(int) {}
    void Say(const std::string&) {}
};

// A base and a type built on it that hides one of the base's fields with its own.
class Crate : public Component {
public:
    float width = 1.0f;
    int slots = 0;
};

class FruitCrate final : public Crate {
public:
    std::string fruit;
    // Registered under the name "slots", so it hides the base's field in the registry, while in
    // C++ the two members have different names and both exist.
    int fruitSlots = 0;
};

// Passed to the fixture's world so that its scenes can name these types. FruitCrate names its base
// by the registered string "Crate", which is how it comes by the field "width".
void registerEvery(ComponentRegistry& registry) {
    registry.add<Crate>("Crate").field("width", &Crate::width).field("slots", &Crate::slots);
    registry.add<FruitCrate>("FruitCrate", "Crate")
        .field("fruit", &FruitCrate::fruit)
        .field("slots", &FruitCrate::fruitSlots);
    // The order here must match rows(): the registry test compares the two lists index by index,
    // so a new field needs a row at the same place.
    registry.add<Every>("Every")
        .field("flag", &Every::flag)
        .field("count", &Every::count)
        .field("speed", &Every::speed)
        .field("tenth", &Every::tenth)
        .field("label", &Every::label)
        .field("offset", &Every::offset)
        .field("point", &Every::point)
        .field("turn", &Every::turn)
        .field("exactTint", &Every::exactTint)
        .field("fineTint", &Every::fineTint)
        .field("layer", &Every::layer)
        .field("mask", &Every::mask)
        .field("all", &Every::all)
        .field("picture", &Every::picture)
        .field("shapedPicture", &Every::shapedPicture)
        .field("noPicture", &Every::noPicture)
        .field("prefab", &Every::prefab)
        .field("sound", &Every::sound)
        .field("animation", &Every::animation)
        .field("mode", &Every::mode)
        .field("fade", &Every::fade)
        .field("ease", &Every::ease)
        .field("plainEase", &Every::plainEase)
        .field("stops", &Every::stops)
        .field("noStops", &Every::noStops)
        .field("target", &Every::target)
        .field("nothing", &Every::nothing)
        .field("anchor", &Every::anchor)
        .field("renderer", &Every::renderer)
        .field("gone", &Every::gone)
        .field("calls", &Every::calls)
        .method("Ring", &Every::Ring)
        .method("Ping", &Every::Ping)
        .method("Count", &Every::Count)
        .method("Say", &Every::Say);
}

using Same = std::function<bool(const Every&, const Every&)>;

// Makes a comparison from a member pointer. It uses ==, so floats must match exactly, and shared
// pointers must point at the same object: a sprite or clip read back has to be the one already
// loaded, not an equal second one.
template <class Member> Same same(Member Every::*member) {
    return [member](const Every& a, const Every& b) { return a.*member == b.*member; };
}

// Compares the wrap modes, the interpolation and each key's four numbers exactly, with keys
// matched by position, so a different key order counts as a difference.
bool sameCurve(const AnimationCurve& a, const AnimationCurve& b) {
    // The sizes are compared before the loop because it indexes both lists by the length of the
    // first.
    if (a.interpolation != b.interpolation || a.preWrap != b.preWrap || a.postWrap != b.postWrap ||
        a.keys.size() != b.keys.size())
        return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i)
        if (a.keys[i].time != b.keys[i].time || a.keys[i].value != b.keys[i].value ||
            a.keys[i].inTangent != b.keys[i].inTangent || a.keys[i].outTangent != b.keys[i].outTangent)
            return false;
    return true;
}

// Two lists of calls are equal when they have the same length and each pair agrees on target,
// method and argument. Order counts.
bool sameCalls(const Every& a, const Every& b) {
    if (a.calls.size() != b.calls.size())
        return false;
    for (std::size_t i = 0; i < a.calls.size(); ++i)
        if (a.calls[i].target != b.calls[i].target || a.calls[i].method != b.calls[i].method ||
            a.calls[i].argument != b.calls[i].argument)
            return false;
    return true;
}

// One row feeds the whole test of a field: inFile goes into the scene text, written is the JSON
// expected back, and same compares the loaded component with the one read back.
struct Row {
    const char* field;
    std::string inFile;  // as the scene file gives it
    std::string written; // as write gives it back
    Same same;
};

const std::string panoramaArt = "art/example/farm-panorama.svg";

std::vector<Row> rows() {
    // Where a row's two texts differ, it shows the form the writer settles on: [1, 2] gains a z of
    // 0, a colour without alpha gains 1, gradient keys are sorted by time, and a curve key given
    // as an object becomes [4, 0.05, 0.5, 0]. A reference names its component type for a Renderer
    // but not for a Transform. The turn row takes the absolute dot product because q and -q are
    // the same rotation, with a small tolerance for the trip through degrees.
    return {
        {"flag", "true", "true", same(&Every::flag)},
        {"count", "-3", "-3", same(&Every::count)},
        {"speed", "1.5", "1.5", same(&Every::speed)},
        {"tenth", "0.1", "0.1", same(&Every::tenth)},
        {"label", R"("hay")", R"("hay")", same(&Every::label)},
        {"offset", "[1, -2.5]", "[1, -2.5]", same(&Every::offset)},
        {"point", "[1, 2]", "[1, 2, 0]", same(&Every::point)},
        {"turn", "[0, 0, 90]", "[0, 0, 90]",
         [](const Every& a, const Every& b) { return std::abs(glm::dot(a.turn, b.turn)) > 1.0f - 1e-6f; }},
        {"exactTint", R"("#ff000080")", R"("#ff000080")", same(&Every::exactTint)},
        {"fineTint", "[0.5, 0.25, 1]", "[0.5, 0.25, 1, 1]", same(&Every::fineTint)},
        {"layer", R"("Character_Layer")", R"("Character_Layer")", same(&Every::layer)},
        {"mask", R"(["UI", "Water"])", R"(["Water", "UI"])", same(&Every::mask)},
        {"all", R"("everything")", R"("everything")", same(&Every::all)},
        {"picture", "\"" + panoramaArt + "\"", "\"" + panoramaArt + "\"", same(&Every::picture)},
        {"shapedPicture", R"({"art": ")" + panoramaArt + R"(", "pivot": [0.5, 0], "pixelsPerUnit": 50})",
         R"({"art": ")" + panoramaArt + R"(", "pivot": [0.5, 0], "pixelsPerUnit": 50})", same(&Every::shapedPicture)},
        {"noPicture", "null", "null", same(&Every::noPicture)},
        {"prefab", R"("templates/crate.json")", R"("templates/crate.json")", same(&Every::prefab)},
        {"sound", R"("sounds/tap.wav")", R"("sounds/tap.wav")", same(&Every::sound)},
        {"animation", R"("animations/open.json")", R"("animations/open.json")", same(&Every::animation)},
        {"mode", R"("sliced")", R"("sliced")", same(&Every::mode)},
        {"fade",
         R"({"colorKeys": [{"time": 1, "color": "#0000ff"}, {"time": 0, "color": [0.5, 0.25, 1]}],
             "alphaKeys": [{"time": 0.5, "alpha": 0.25}]})",
         R"({"colorKeys": [{"time": 0, "color": [0.5, 0.25, 1, 1]}, {"time": 1, "color": "#0000ff"}],
             "alphaKeys": [{"time": 0.5, "alpha": 0.25}]})",
         same(&Every::fade)},
        {"ease",
         R"({"interpolation": "smooth", "keys": [[-1, 0], {"time": 4, "value": 0.05, "inTangent": 0.5}],
             "postWrap": "loop", "preWrap": "pingPong"})",
         R"({"interpolation": "smooth", "keys": [[-1, 0], [4, 0.05, 0.5, 0]], "preWrap": "pingPong", "postWrap": "loop"})",
         [](const Every& a, const Every& b) { return sameCurve(a.ease, b.ease); }},
        {"plainEase", R"({"keys": [[0, 1]]})", R"({"interpolation": "linear", "keys": [[0, 1]]})",
         [](const Every& a, const Every& b) { return sameCurve(a.plainEase, b.plainEase); }},
        {"stops", R"(["#point", "#shelf"])", R"(["#point", "#shelf"])", same(&Every::stops)},
        {"noStops", "[]", "[]", same(&Every::noStops)},
        {"target", R"("#barn")", R"("#barn")", same(&Every::target)},
        {"nothing", "null", "null", same(&Every::nothing)},
        {"anchor", R"("#point:Transform")", R"("#point")", same(&Every::anchor)},
        {"renderer", R"("#barn")", R"("#barn:SpriteRenderer")", same(&Every::renderer)},
        {"gone", R"("#gone:Every")", "null", same(&Every::gone)},
        {"calls",
         R"([{"target": "#probe:Every", "method": "Ring"}, {"target": "#probe:Every", "method": "Ping", "argument": 2.5},
             {"target": "#probe:Every", "method": "Count", "argument": 2},
             {"target": "#probe:Every", "method": "Say", "argument": "hi"}])",
         R"([{"target": "#probe:Every", "method": "Ring"}, {"target": "#probe:Every", "method": "Ping", "argument": 2.5},
             {"target": "#probe:Every", "method": "Count", "argument": 2},
             {"target": "#probe:Every", "method": "Say", "argument": "hi"}])",
         sameCalls},
    };
}

// A content folder with the project's settings, a picture, a sound, an animation and a template.
const std::filesystem::path& preparedAssets(const TemporaryFolder& content) {
    for (const char* file : {"project.json", "art/example/farm-panorama.svg", "sounds/tap.wav"}) {
        // copy_file does not make missing folders, so the parents are made first.
        std::filesystem::create_directories((content.path() / file).parent_path());
        std::filesystem::copy_file(contentFolder() / file, content.path() / file);
    }
    // The animation and the template are the smallest files that the "animation" and "prefab" rows
    // can name; their paths must match those rows.
    content.write("animations/open.json", R"({"name": "Open", "length": 1})");
    content.write("templates/crate.json", R"({"object": {"name": "Crate"}})");
    return content.path();
}

// Shelf with Point 1, Gone (destroyed after the load), Barn with a sprite, and Probe with every
// row's field as the file gives it.
std::string sceneOf(const std::vector<Row>& table) {
    // Each row adds a comma, its quoted name and its raw JSON, for example , "count": -3. The text
    // is spliced in straight after "type": "Every", so the leading comma is needed and string
    // values must bring their own quotes.
    std::string fields;
    for (const Row& row : table)
        fields += std::string(", \"") + row.field + "\": " + row.inFile;
    // The ids here are the ones the rows refer to, such as "#point" and "#barn". Probe's calls
    // point back at its own component through "#probe:Every".
    return R"({"objects": [
        {"id": "shelf", "name": "Shelf", "children": [{"id": "point", "name": "Point 1"}]},
        {"id": "gone", "name": "Gone", "components": [{"type": "Every"}]},
        {"id": "barn", "name": "Barn", "components": [{"type": "SpriteRenderer"}]},
        {"id": "probe", "name": "Probe", "components": [{"type": "Every")" +
           fields + "}]}]}";
}

class FieldCodecTest : public ::testing::Test {
protected:
    FieldCodecTest() {
        // All rows load in one scene, so a single value that fails to load stops every test of
        // this fixture.
        world.openSceneText(sceneOf(rows()));
        // Destroyed only after the load, so that probe's reference was resolved first and then
        // lost its target. The step follows before any test body runs.
        world.engine().destroy(*world.find("Gone"));
        world.step();
        probe = world.find("Probe")->getComponent<Every>();
    }

    // Writes one field of probe as it stands now, so a test can change the component first. The
    // name must be a registered field, as the lookup's result is used directly.
    Json written(const char* field) const {
        return world.registry().find("Every")->findField(field)->write(*probe, writing);
    }

    // Declared before world, whose initializer fills this folder and opens it. Members are
    // destroyed in reverse, so the folder also outlasts the world.
    TemporaryFolder content;
    TestWorld world{preparedAssets(content), registerEvery};
    // Built from the world's project and registry, so it must stay declared after world.
    const WriteContext writing{world.engine().project(), world.registry()};
    Every* probe = nullptr;
};

TEST_F(FieldCodecTest, WhatIsWrittenIsWhatTheFileWouldSayAndReadsBackToTheSameValue) {
    // Asserts rather than expects, because everything below dereferences probe.
    ASSERT_NE(probe, nullptr);
    ASSERT_FALSE(probe->gone) << "the target was destroyed";
    // A fresh component with default values, so a match comes from the reading wherever a row
    // differs from the default: count starts at 0 here and must become -3.
    Every& copy = world.create("Copy").addComponent<Every>();
    const ComponentType& type = *world.registry().find("Every");
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.field);
        const Json out = type.findField(row.field)->write(*probe, writing);
        // Compares parsed JSON, so spacing and line breaks in the row's text do not matter.
        EXPECT_EQ(out, Json::parse(row.written));

        // A new context for each row, so that nothing left over from one field's reading can
        // affect the next.
        LoadContext reading(world.assets(), world.engine().project(), world.registry(), "read back");
        // The ids in the written JSON mean nothing to a new context until they are registered.
        // Gone is left out because it no longer exists, and its field is written as null.
        for (const char* path : {"Shelf", "Shelf/Point 1", "Barn", "Probe"})
            reading.registerId(world.find(path)->fileId(), *world.find(path));
        type.findField(row.field)->read(copy, out, reading);
        // Must come before the comparison, so that references put off during the read have their
        // targets.
        reading.resolveDeferred();
        EXPECT_TRUE(row.same(*probe, copy)) << "read back from " << out.dump();
    }
}

TEST_F(FieldCodecTest, ObjectsMadeAtRunTimeAreWrittenByTheirPathOfNames) {
    GameObject& shelf = *world.find("Shelf");
    // Created by the test and not loaded, so it has no id from a file to be written by, unlike its
    // sibling "Point 1".
    GameObject& point = world.create("Point 2", &shelf.transform());
    point.addComponent<SpriteRenderer>();
    probe->target = &point;
    probe->anchor = &point.transform();
    probe->renderer = point.getComponent<SpriteRenderer>();
    probe->stops = {&point.transform(), &world.find("Shelf/Point 1")->transform()};
    EXPECT_EQ(written("target"), Json::parse(R"({"path": "Shelf/Point 2"})"));
    EXPECT_EQ(written("anchor"), Json::parse(R"({"path": "Shelf/Point 2"})"));
    // The field is a Ref<Renderer>, so the type of the component it holds is written next to the
    // path. The Transform reference above needs no type.
    EXPECT_EQ(written("renderer"), Json::parse(R"({"path": "Shelf/Point 2", "type": "SpriteRenderer"})"));
    // Each element picks its own form: the new object goes by path and the loaded one still by
    // "#point".
    EXPECT_EQ(written("stops"), Json::parse(R"([{"path": "Shelf/Point 2"}, "#point"])"));
}

TEST_F(FieldCodecTest, NumbersJsonCannotHoldAreWrittenAsNull) {
    probe->speed = std::numeric_limits<float>::infinity();
    // Only the element that is not a number is lost: the pair is written as [null, 1], not as
    // null.
    probe->offset = {std::numeric_limits<float>::quiet_NaN(), 1.0f};
    EXPECT_EQ(written("speed"), Json());
    EXPECT_EQ(written("offset"), Json::parse("[null, 1]"));
}

TEST_F(FieldCodecTest, TheRegistryListsEveryFieldOfATypeTheBasesFirstInRegistrationOrder) {
    const ComponentType& type = *world.registry().find("Every");
    const std::vector<const FieldInfo*> fields = type.allFields();
    // Fails when a field is registered without a row, which keeps the round trip test complete.
    ASSERT_EQ(fields.size(), rows().size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->name, rows()[i].field);

    const ComponentType& derived = *world.registry().find("FruitCrate");
    const std::vector<const FieldInfo*> inherited = derived.allFields();
    // Crate and FruitCrate register two fields each, but the hidden "slots" of the base is
    // dropped, which leaves three.
    ASSERT_EQ(inherited.size(), 3u);
    EXPECT_EQ(inherited[0]->name, "width");
    EXPECT_EQ(inherited[1]->name, "fruit");
    // Compared by address, since both fields are named "slots" and the name alone could not tell
    // them apart. It stands after "fruit", in the derived type's order, not at the base's place.
    EXPECT_EQ(inherited[2], derived.findField("slots")) << "the type's own field, not the base's it hides";
}

} // namespace
