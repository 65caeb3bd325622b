// What a scene of 100,000 objects costs to bring in and take out: loading it from its file,
// its first frame, switching away from it, quitting with it open, and destroying 100,000
// objects in one frame. The goal: each under one second. The rows of 10,000 objects show that
// the cost grows in step with the objects. Also a frame where nothing happens, with 1,000 to
// 100,000 sprites that each have a collider and no behaviour: under 5 µs at 10,000, and in step
// with the objects up to 100,000.
// And what a touch adds to a frame there: a frame with a finger pressing, dragging a field
// and lifting, beside an idle frame. The goal: within 0.1 ms of the idle frame at 100,000.

#include "TestWorld.h"

#include "platform/FrameDrawing.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace testing_support;

constexpr int rowsPerField = 9; // under each field, a root
constexpr int plotsPerRow = 10; // under each row: 100 objects a field
constexpr int objectsPerField = 1 + rowsPerField * (1 + plotsPerRow);

const char* const pictures[] = {"art/items/apple.svg", "art/items/carrot.svg", "art/items/egg.svg",
                                "art/crop-field/seed-packet-corn.svg"};

// As short as a scene file writes it: 0.1, not 0.100000.
std::string number(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// An object with a sprite; every fifth also has a collider to pick it up by, boxes and circles
// in turn. `inner` is the rest of its JSON members (children), if any.
std::string spriteObject(const std::string& name, int index, float x, float y,
                         const std::string& inner = {}) {
    std::string components = R"({"type": "SpriteRenderer", "sprite": ")" + std::string(pictures[index % 4]) +
                             R"(", "sortingOrder": )" + std::to_string(index % 7) + "}";
    if (index % 10 == 0)
        components += R"(, {"type": "BoxCollider2D", "size": [0.8, 0.8]})";
    else if (index % 10 == 5)
        components += R"(, {"type": "CircleCollider2D", "radius": 0.4, "isTrigger": true})";
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + number(x) + ", " + number(y) +
           R"(]}, "components": [)" + components + "]" + inner + "}";
}

const std::string& cameraObject() {
    static const std::string text = R"({"name": "Main Camera", "tag": "MainCamera",
        "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera", "orthographicSize": 5.4}]})";
    return text;
}

// The mixed scene: fields of rows of plots, side by side; the camera sees the first few.
std::string farmSceneText(int objects) {
    std::string out = R"({"objects": [)" + cameraObject();
    int index = 0;
    for (int f = 0; f < objects / objectsPerField; ++f) {
        std::string rows;
        for (int r = 0; r < rowsPerField; ++r) {
            std::string plots;
            for (int p = 0; p < plotsPerRow; ++p)
                plots += (p ? ", " : "") + spriteObject("Plot", ++index, float(p) - 4.5f, 0.0f);
            rows += (r ? ", " : "") +
                    spriteObject("Row", ++index, 0.0f, float(r) - 4.0f, R"(, "children": [)" + plots + "]");
        }
        out += ", " + spriteObject("Field " + std::to_string(f), ++index, 12.0f * float(f), 0.0f,
                                   R"(, "children": [)" + rows + "]");
    }
    return out + "]}";
}

// The mixed scene with a home button in the top left corner, as every farm scene has one.
std::string farmSceneWithButtonText(int objects) {
    std::string text = farmSceneText(objects);
    text.resize(text.size() - 2);
    return text + R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Home", "components": [
            {"type": "UiRect", "anchor": [0, 1], "pivot": [0, 1], "size": [160, 160]},
            {"type": "UiImage"}, {"type": "UiButton"}]}]}]})";
}

// Sprites side by side: each a root, or all children of one parent.
std::string flatSceneText(int objects, bool underOneParent) {
    std::string items;
    for (int i = 0; i < objects; ++i)
        items += (i ? ", " : "") + spriteObject("Item", i, 0.1f * float(i % 1000), 0.1f * float(i / 1000));
    if (underOneParent)
        return R"({"objects": [)" + cameraObject() + R"(, {"name": "Parent", "children": [)" + items + "]}]}";
    return R"({"objects": [)" + cameraObject() + ", " + items + "]}";
}

const std::string& smallSceneText() {
    static const std::string text =
        R"({"objects": [)" + cameraObject() + ", " + spriteObject("Apple", 1, 0, 0) + "]}";
    return text;
}

template <class Work> double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh launch with the scene file written into its folder, ready to open.
struct Launch {
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();
    std::string file;

    explicit Launch(const std::string& text) : file(world->folder().write("big.json", text).string()) {}
    void open() { world->engine().openScene(file); }
};

// Launched, with the scene open and its first frame run.
Launch running(const std::string& text) {
    Launch launch(text);
    launch.open();
    launch.world->step();
    return launch;
}

// Each runs on a fresh launch; only the step named is timed.
void loadScene(benchmark::State& state) {
    const std::string text = farmSceneText(int(state.range(0)));
    for (auto _ : state) {
        Launch launch(text);
        state.SetIterationTime(secondsOf([&] { launch.open(); }));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Starts for every component, the frame's updates, the draw list and a first physics query.
void firstFrame(benchmark::State& state) {
    const std::string text = farmSceneText(int(state.range(0)));
    for (auto _ : state) {
        Launch launch(text);
        launch.open();
        DrawList list;
        state.SetIterationTime(secondsOf([&] {
            launch.world->step();
            buildDrawList(launch.world->engine(), list);
            benchmark::DoNotOptimize(launch.world->engine().physics().overlapPointAll({0.0f, 0.0f}));
        }));
    }
}

void switchSceneAway(benchmark::State& state) {
    const std::string text = farmSceneText(int(state.range(0)));
    for (auto _ : state) {
        Launch launch = running(text);
        state.SetIterationTime(
            secondsOf([&] { launch.world->openSceneText(smallSceneText(), "small.json"); }));
    }
}

void quitWithSceneOpen(benchmark::State& state) {
    const std::string text = farmSceneText(int(state.range(0)));
    for (auto _ : state) {
        Launch launch = running(text);
        state.SetIterationTime(secondsOf([&] { launch.world.reset(); }));
    }
}

enum class Doomed { EachRoot, EachSibling, TheirParent };

// The frame that takes the objects away: destroyed one by one (roots, or children of one
// parent), or by destroying their parent.
void destroyInOneFrame(benchmark::State& state) {
    const auto doomed = static_cast<Doomed>(state.range(0));
    const std::string text = flatSceneText(int(state.range(1)), doomed != Doomed::EachRoot);
    for (auto _ : state) {
        Launch launch = running(text);
        Engine& engine = launch.world->engine();
        const auto& roots = engine.activeScene().roots();
        if (doomed == Doomed::EachRoot)
            for (std::size_t i = 1; i < roots.size(); ++i)
                engine.destroy(roots[i]->gameObject());
        else if (doomed == Doomed::EachSibling)
            for (Transform* child : roots[1]->children())
                engine.destroy(child->gameObject());
        else
            engine.destroy(roots[1]->gameObject());
        state.SetIterationTime(secondsOf([&] { launch.world->step(); }));
    }
    state.SetLabel(doomed == Doomed::EachRoot      ? "each root"
                   : doomed == Doomed::EachSibling ? "each sibling"
                                                   : "their parent");
}

// Sprites side by side, each a root with a box or circle collider, nothing that moves. Written
// tersely, so that 100,000 of them fit in a scene file.
std::string idleSceneText(int objects) {
    std::string items;
    for (int i = 0; i < objects; ++i)
        items += R"(,{"name":"I","transform":{"position":[)" + number(0.1f * float(i % 1000)) + "," +
                 number(0.1f * float(i / 1000)) + R"(]},"components":[{"type":"SpriteRenderer","sprite":")" +
                 pictures[i % 4] + R"("},{"type":")" + (i % 2 ? "CircleCollider2D" : "BoxCollider2D") +
                 R"("}]})";
    return R"({"objects": [)" + cameraObject() + items + "]}";
}

// A frame of a scene where nothing moves and nothing is touched, well after its first frames.
void idleFrame(benchmark::State& state) {
    Launch launch = running(idleSceneText(int(state.range(0))));
    launch.world->step(10);
    Engine& engine = launch.world->engine();
    for (auto _ : state)
        engine.step(TestWorld::frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Steps of the running scene with the button; the draw list has its own timings.
// With a touch, the frames go round: press, drag twice, lift; the pressed field follows the
// finger and each drag asks the physics what lies under it, as a drop does.
void frameAtScale(benchmark::State& state) {
    const bool touched = state.range(0) != 0;
    Launch launch = running(farmSceneWithButtonText(int(state.range(1))));
    Engine& engine = launch.world->engine();
    Input& input = launch.world->input();
    Transform& field = launch.world->find("Field 0")->transform();
    int frame = 0;
    for (auto _ : state) {
        if (touched) {
            const Vec2 at{400.0f + float(frame % 4) * 10.0f, 300.0f};
            switch (frame++ % 4) {
            case 0:
                input.touchDown(0, at);
                break;
            case 3:
                input.touchUp(0, at);
                break;
            default:
                input.touchMove(0, at);
                field.setLocalPosition(field.localPosition() + Vec3(0.01f, 0.0f, 0.0f));
                break;
            }
        }
        launch.world->step();
        if (touched)
            benchmark::DoNotOptimize(engine.physics().overlapPointAll({0.0f, 0.0f}));
    }
    state.SetLabel(touched ? "moving touch" : "idle");
}

constexpr int small = 10000;
constexpr int large = 100000;

BENCHMARK(loadScene)->Arg(small)->Arg(large)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrame)->Arg(small)->Arg(large)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(switchSceneAway)->Arg(small)->Arg(large)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(quitWithSceneOpen)->Arg(small)->Arg(large)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(idleFrame)->Arg(1000)->Arg(small)->Arg(large)->Unit(benchmark::kMicrosecond);
BENCHMARK(frameAtScale)->ArgsProduct({{0, 1}, {small, large}})->Unit(benchmark::kMicrosecond);
BENCHMARK(destroyInOneFrame)
    ->ArgsProduct({{int(Doomed::EachRoot), int(Doomed::EachSibling), int(Doomed::TheirParent)},
                   {small, large}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
