// The farm house's characters, headless, end to end: the character bar opened by its button,
// scrolled and used to take characters back, a character seated on a chair, a mug put into a
// hand, a garment that dresses a character, and a balloon whose thread follows it. The dumps
// taken during the runs show where everything is at the moments that matter.

#include "FarmplayRun.h"
#include "Near.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;

// The camera shows 10.8 units on 1080 pixels: 100 pixels a unit, its position in the middle.
struct Pixels {
    double x, y;
};

Pixels onScreen(Vec2 world, Vec2 camera = {}) {
    return {960.0 + 100.0 * (world.x - camera.x), 540.0 + 100.0 * (world.y - camera.y)};
}

// The bar's button, at the bottom left while the bar is hidden.
constexpr Pixels barButton{140, 105};
// With the bar open the camera is 3.2 lower.
const Vec2 openBarCamera{0.0f, -3.2f};

class Script {
public:
    Script& touch(double t, const char* type, Pixels at) {
        events_.push_back({{"t", t}, {"type", type}, {"finger", 0}, {"x", at.x}, {"y", at.y}});
        return *this;
    }
    Script& tap(double t, Pixels at) { return touch(t, "down", at).touch(t + 0.1, "up", at); }
    // Moves 0.05 s apart in equal steps from `from` to `to`, the first 0.05 s after `t`.
    Script& moves(double t, Pixels from, Pixels to, int steps = 5) {
        for (int step = 1; step <= steps; ++step) {
            const double f = double(step) / steps;
            touch(t + 0.05 * step, "move", {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        return *this;
    }
    // Down at `t`, the moves, and up 0.1 s after the last.
    Script& drag(double t, Pixels from, Pixels to, int steps = 5) {
        return touch(t, "down", from).moves(t, from, to, steps).touch(t + 0.05 * steps + 0.1, "up", to);
    }
    const Json& json() const { return events_; }

private:
    Json events_ = Json::array();
};

struct FarmHouseRun {
    int status = -1;
    std::string out;
    Json dump;

    // The dump taken at t.
    const Json& at(double t) const { return dumpAt(dump, t); }
};

FarmHouseRun runFarmHouse(const Script& script, double seconds, const std::vector<double>& dumpTimes = {}) {
    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    std::vector<std::string> arguments =
        headlessArguments(folder, "4.FarmHouseScene", std::to_string(seconds), script.json(), dump);
    for (double t : dumpTimes)
        arguments.insert(arguments.end(), {"--dump-at", std::to_string(t)});
    const RunResult run = runFarmplay(folder, arguments);
    return {run.status, run.out, Json::parse(contentsOf(dump), nullptr, false)};
}

const Json& object(const Json& scene, const std::string& path) {
    for (const Json& entry : scene.at("objects"))
        if (entry.at("path") == path)
            return entry;
    ADD_FAILURE() << "no object " << path;
    static const Json none = Json::object();
    return none;
}

const Json& component(const Json& object, const std::string& type) {
    for (const Json& entry : object.at("components"))
        if (entry.at("type") == type)
            return entry;
    ADD_FAILURE() << object.value("path", "?") << " has no " << type;
    static const Json none = Json::object();
    return none;
}

Vec3 vec3(const Json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

bool within(const std::string& path, const std::string& root) {
    return path == root || path.starts_with(root + "/");
}

// Every renderer of the object and of everything switched on under it (the outfits not worn
// keep the layer they had).
std::vector<Json> renderersUnder(const Json& scene, const std::string& path) {
    std::vector<std::string> switchedOff;
    for (const Json& entry : scene.at("objects"))
        if (entry.at("active") == false)
            switchedOff.push_back(entry.at("path"));
    std::vector<Json> renderers;
    for (const Json& entry : scene.at("objects")) {
        const std::string& at = entry.at("path").get_ref<const std::string&>();
        const bool off = std::any_of(switchedOff.begin(), switchedOff.end(),
                                     [&](const std::string& root) { return within(at, root); });
        if (within(at, path) && !off)
            for (const Json& renderer : entry.at("renderers"))
                renderers.push_back(
                    {{"path", at}, {"layer", renderer.at("layer")}, {"order", renderer.at("order")}});
    }
    return renderers;
}

void expectAllOnLayer(const Json& scene, const std::string& path, const std::string& layer) {
    const std::vector<Json> renderers = renderersUnder(scene, path);
    EXPECT_FALSE(renderers.empty()) << path << " draws nothing";
    for (const Json& renderer : renderers)
        EXPECT_EQ(renderer.at("layer"), layer) << renderer.at("path");
}

int lowestOrderUnder(const Json& scene, const std::string& path) {
    int lowest = 1 << 30;
    for (const Json& renderer : renderersUnder(scene, path))
        lowest = std::min(lowest, renderer.at("order").get<int>());
    return lowest;
}

bool logged(const FarmHouseRun& run, const std::string& text) {
    const Json& log = run.dump.at("log");
    return std::any_of(log.begin(), log.end(), [&](const Json& line) { return line.at("text") == text; });
}

const std::string bar = "Main Camera/Character Bar";
std::string standingPoint(int index) {
    return bar + "/Standing Point " + std::to_string(index);
}

// A character standing in the open bar: on the point, scaled like the bar's characters, drawn
// on the bar's layer.
void expectStandingOn(const Json& scene, const std::string& character, int point) {
    SCOPED_TRACE(character + " on standing point " + std::to_string(point));
    const Json& entry = object(scene, standingPoint(point) + "/" + character);
    expectNear(vec3(entry.at("localPosition")), {}, "local position");
    expectNear(vec3(entry.at("localScale")), {0.7f, 0.7f, 1.0f}, "local scale", 1e-6f);
    expectAllOnLayer(scene, standingPoint(point) + "/" + character, "Character_Layer");
}

// The bar starts by closing for 0.8 s; its button is pressed after that, and the opening slide
// (0.8 s) is over at 2.0. The bar's own height is 3.2 units: hidden, it lies right under the view
// at local y -7; open, it is 3.2 higher and the camera 3.2 lower. Then three scrolls on the empty
// part of the bar: 14 units to the left, 1.6 back to the right, 17 units to the right; the bar
// (22.4 wide, on a view 19.2 wide) stops 1.6 either side.
TEST(FarmHouseRunTest, TheBarOpensWithTheCameraAndScrollsWithinItsLimits) {
    Script script;
    script.tap(1.0, barButton)
        .drag(2.1, {1500, 60}, {100, 60})
        .drag(2.8, {400, 60}, {560, 60}, 4)
        .drag(3.5, {100, 60}, {1800, 60});
    const FarmHouseRun run = runFarmHouse(script, 4.4, {0.9, 2.0, 2.3, 2.6, 3.3, 4.2});
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";

    const auto camera = [&](double t) { return vec3(object(run.at(t), "Main Camera").at("position")); };
    const auto barAt = [&](double t) { return vec3(object(run.at(t), bar).at("localPosition")); };
    expectNear(camera(0.9), {0.0f, 0.0f, -10.0f}, "the camera before the bar opens");
    expectNear(barAt(0.9), {0.0f, -7.0f, 10.0f}, "the hidden bar");
    expectNear(camera(2.0), {0.0f, -3.2f, -10.0f}, "the camera with the bar open");
    expectNear(barAt(2.0), {0.0f, -3.8f, 10.0f}, "the open bar");
    {
        const Json& opened = run.at(2.0);
        EXPECT_EQ(
            component(object(opened, bar), "CharacterBarController").at("fields").at("isCharacterPanelOpen"),
            true);
        EXPECT_EQ(
            component(object(opened, "Canvas/Character Bar Button"), "UiRect").at("fields").at("position"),
            Json::array({40.0, 350.0}))
            << "the button slides up with the bar";
        expectNear(vec3(object(opened, standingPoint(3) + "/Sam").at("localScale")), {0.7f, 0.7f, 0.7f},
                   "Sam grown with the opening");
    }

    const struct {
        double t;
        float barX;
        const char* what;
    } scrolls[] = {
        {2.3, -1.6f, "held far to the left"},
        {2.6, -1.6f, "let go there"},
        {3.3, 0.0f, "moved 1.6 back, as far as the finger"},
        {4.2, 1.6f, "pulled far to the right"},
    };
    for (const auto& scroll : scrolls) {
        SCOPED_TRACE(scroll.what);
        EXPECT_NEAR(barAt(scroll.t).x, scroll.barX, 1e-4f);
        expectNear(camera(scroll.t), {0.0f, -3.2f, -10.0f}, "scrolling the bar never pans the scene");
    }
}

// The bar open and scrolled to its right end (standing points at x -8, -4.8, -1.6, 1.6, ...),
// Sam is taken from point 3 and dropped wholly beyond the left edge of the scene, where there is no
// ground (the floor spans the whole scene): nothing takes him, and he goes to the free point
// nearest to where he was let go, point 0. Rosa, dropped on the bar near point 1, is seated
// there. Then Sam is dragged along the bar, over point 1, over point 2 and back over point 0:
// Rosa steps aside to open a gap under him, and Sam, let go, is seated in the gap. Last, Rosa is
// taken from point 1 and dropped beyond the right edge of the scene: she goes to point 6, the
// free point nearest to her there, neither back to her own point nor to the first free one.
TEST(FarmHouseRunTest, CharactersGoBackToTheBarAndStepAsideForADraggedOne) {
    const auto inBar = [](float x) { return onScreen({x, -7.35f}, openBarCamera); };
    Script script;
    script.tap(1.0, barButton).drag(2.1, {100, 60}, {1800, 60});
    script.drag(2.8, inBar(1.6f), onScreen({-20.0f, -2.0f}, openBarCamera), 6);
    script.drag(3.8, onScreen({-5.2f, -2.5f}, openBarCamera), onScreen({-4.8f, -6.5f}, openBarCamera));
    script.touch(5.0, "down", inBar(-8.0f))
        .moves(5.0, inBar(-8.0f), inBar(-4.8f), 4)
        .moves(5.6, inBar(-4.8f), inBar(-1.6f), 4)
        .moves(6.2, inBar(-1.6f), inBar(-8.0f), 4)
        .touch(6.8, "up", inBar(-8.0f));
    script.drag(7.3, inBar(-4.8f), onScreen({20.0f, -2.0f}, openBarCamera), 6);
    const FarmHouseRun run = runFarmHouse(script, 8.2, {3.6, 4.6, 5.55, 6.15, 6.75, 7.2});
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";

    {
        SCOPED_TRACE("Sam dropped on nothing");
        const Json& scene = run.at(3.6);
        expectStandingOn(scene, "Sam", 0);
        EXPECT_EQ(lowestOrderUnder(scene, standingPoint(0) + "/Sam"), 10) << "his starting lowest order";
        EXPECT_TRUE(logged(run, "Resetting the Character Position."));
    }
    {
        SCOPED_TRACE("Rosa dropped on the bar");
        const Json& scene = run.at(4.6);
        expectStandingOn(scene, "Rosa", 1);
        EXPECT_EQ(lowestOrderUnder(scene, standingPoint(1) + "/Rosa"), 890) << "her orders are kept";
        for (const char* hand :
             {"/Rosa/LeftArm_1/LeftArm_3/LeftHand", "/Rosa/RightArm_1/RightArm_3/RightHand"})
            EXPECT_EQ(object(scene, standingPoint(1) + hand).at("active"), false) << hand;
    }

    const struct {
        double t;
        float samX;
        int rosasPoint;
        const char* what;
    } gaps[] = {
        {5.55, -4.8f, 0, "Sam over Rosa's point 1: she steps to the free point 0"},
        {6.15, -1.6f, 0, "Sam over the free point 2: nobody moves"},
        {6.75, -8.0f, 1, "Sam back over point 0: Rosa steps to the free point 1"},
    };
    for (const auto& gap : gaps) {
        SCOPED_TRACE(gap.what);
        const Json& scene = run.at(gap.t);
        EXPECT_EQ(scene.at("touchCore").at("selectedItem"), "Sam");
        EXPECT_NEAR(vec3(object(scene, "Sam").at("position")).x, gap.samX, 1e-3f);
        const Json& rosa = object(scene, standingPoint(gap.rosasPoint) + "/Rosa");
        EXPECT_NEAR(vec3(rosa.at("localPosition")).x, 0.0f, 1e-4f) << "she has walked onto the point";
    }

    {
        SCOPED_TRACE("Sam let go over point 0");
        expectStandingOn(run.at(7.2), "Sam", 0);
        expectStandingOn(run.at(7.2), "Rosa", 1);
    }
    SCOPED_TRACE("Rosa dropped on nothing");
    expectStandingOn(run.dump, "Rosa", 6);
    expectStandingOn(run.dump, "Sam", 0);
}

// Rosa, picked up by her middle at her feet's (-5.2, -3.5), is let go with her feet at
// (-3.6, -2.0), on the left chair (770), whose one point is its seat.
TEST(FarmHouseRunTest, ACharacterDroppedOnAChairSitsOnItsSeat) {
    Script script;
    script.drag(0.5, onScreen({-5.2f, -1.5f}), onScreen({-3.6f, 0.0f}));
    const FarmHouseRun run = runFarmHouse(script, 1.6);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";

    const std::string rosa = "Left Chair/Seat/Rosa";
    const Json& seated = object(run.dump, rosa);
    expectNear(vec3(seated.at("localPosition")), {}, "on the seat");
    expectNear(vec3(seated.at("localScale")), {1.0f, 1.0f, 1.0f}, "her own scale", 1e-6f);
    expectAllOnLayer(run.dump, rosa, "Default");
    EXPECT_EQ(lowestOrderUnder(run.dump, rosa), 771) << "one above the chair";
    EXPECT_EQ(component(seated, "Animator").at("state"), "character-sit");
    EXPECT_TRUE(logged(run, "Object is dragged inside an area"));
}

// The blue mug, its foot 0.8 below the finger on the table, is let go with its foot on Lily's
// left hand at (5.54, -2.36).
TEST(FarmHouseRunTest, AMugDroppedOnAHandIsHeldAtItsHoldingPoint) {
    Script script;
    script.drag(0.5, onScreen({-1.8f, 0.2f}), onScreen({5.54f, -1.56f}));
    const FarmHouseRun run = runFarmHouse(script, 1.4);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";

    const std::string mug = "Lily/LeftArm_1/LeftArm_3/LeftHand/LeftHoldingPoint/Blue Mug";
    const Json& held = object(run.dump, mug);
    // The tween's end was taken at the drop; the idle clip has moved the hand a little since.
    expectNear(vec3(held.at("localPosition")), {}, "at the holding point", 0.05f);
    expectAllOnLayer(run.dump, mug, "Default");
}

// The folded dress (outfit 1) from the rack is let go on Lily's chest, above her hands: Lily,
// who wore her sweater (2), wears the dress, and the garment, folded as a sweater now, falls
// over 0.5 s onto the floor's line (y -4.8), in front of her feet (-3.5).
TEST(FarmHouseRunTest, AGarmentDroppedOnACharacterSwapsOutfitsAndFalls) {
    Script script;
    script.drag(0.5, onScreen({-7.6f, 1.8f}), onScreen({6.2f, -0.2f}));
    const FarmHouseRun run = runFarmHouse(script, 1.8, {0.95, 1.2});
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";

    const Json& dressed = run.at(0.95);
    const struct {
        const char* outfit;
        bool worn;
    } outfits[] = {{"Lily/Overalls", false}, {"Lily/Dress", true}, {"Lily/Sweater", false}};
    for (const auto& outfit : outfits)
        EXPECT_EQ(object(dressed, outfit.outfit).at("active"), outfit.worn) << outfit.outfit;
    EXPECT_EQ(component(object(dressed, "Lily"), "CharacterManager").at("fields").at("currentDressNumber"),
              1);
    const Json& garment = object(dressed, "Folded Dress");
    EXPECT_EQ(component(garment, "ClothAttacherObjects").at("fields").at("currentIndexHolding"), 2);
    EXPECT_EQ(component(garment, "SpriteRenderer").at("fields").at("sprite"),
              "art/characters/folded-sweater.svg");

    const float releasedY = -0.2f;
    const float fallingY = vec3(object(run.at(1.2), "Folded Dress").at("position")).y;
    EXPECT_LT(fallingY, releasedY) << "falling";
    EXPECT_GT(fallingY, -4.8f) << "still on its way";
    const Json& fallen = object(run.dump, "Folded Dress");
    EXPECT_EQ(fallen.at("parent"), nullptr);
    expectNear(vec3(fallen.at("position")), {6.2f, -4.8f, 0.0f}, "on the floor");
    expectAllOnLayer(run.dump, "Folded Dress", "Default");
}

// The red balloon, tied to the sofa at (7.95, 0), is carried from (7.6, 2.6) to (3, 1.5), where
// no hand takes it, and springs back over 0.25 s. Its thread's start stays at the tie and its end
// is at the balloon's tip (1.15 under the balloon) in every dump: while it is carried, held still,
// let go, on its way back and back home.
TEST(FarmHouseRunTest, ABalloonDroppedNowhereSpringsBackWithItsThreadFollowing) {
    Script script;
    script.drag(0.5, onScreen({7.6f, 2.6f}), onScreen({3.0f, 1.5f}), 6);
    const std::vector<double> times = {0.6, 0.7, 0.8, 0.88, 0.97, 1.02, 1.07, 1.12, 1.5};
    const FarmHouseRun run = runFarmHouse(script, 1.6, times);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.dump.is_object()) << "no readable dump";

    for (double t : times) {
        SCOPED_TRACE("at " + std::to_string(t));
        const Json& scene = run.at(t);
        const Vec3 tip = vec3(object(scene, "Red Balloon/Tip").at("position"));
        int threads = 0;
        for (const Json& entry : scene.at("objects")) {
            if (entry.at("path") != "Balloon String")
                continue;
            const Json& positions = component(entry, "PolylineRenderer").at("fields").at("positions");
            if (std::abs(vec3(positions.front()).x - 7.95f) > 1e-3f)
                continue; // the blue balloon's
            ++threads;
            expectNear(vec3(positions.front()), {7.95f, 0.0f, 0.0f}, "the thread's start, at the tie");
            expectNear(vec3(positions.back()), tip, "the thread's end, at the tip");
        }
        EXPECT_EQ(threads, 1);
    }

    const auto balloonX = [&](double t) { return vec3(object(run.at(t), "Red Balloon").at("position")).x; };
    EXPECT_NEAR(balloonX(0.88), 3.0f, 1e-3f) << "carried to the end of the drag";
    EXPECT_GT(balloonX(1.07), 3.1f) << "on its way back";
    EXPECT_LT(balloonX(1.07), 7.5f) << "on its way back";
    const Json& home = object(run.dump, "Red Balloon");
    EXPECT_EQ(home.at("parent"), nullptr);
    expectNear(vec3(home.at("position")), {7.6f, 2.6f, 0.0f}, "back where it started");
    EXPECT_EQ(home.at("renderers").at(0), Json({{"layer", "Default"}, {"order", 660}}));
}

} // namespace
