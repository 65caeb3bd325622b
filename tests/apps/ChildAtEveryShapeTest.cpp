// A child childPlays each farm scene at a tablet's 4:3, a laptop's 16:9 and a phone's 20:9, headless:
// drops onto characters and furniture, into the air, past the world's edges and onto machines,
// with pans to both ends. The script aims in world units, so it touches the same things at every
// shape. Afterwards nothing the child handled may be lost: every item and character is drawn above
// what it rests on, within the camera's reach, at a sane scale, not left on the drag layer, and the
// log has no warning.

#include "CaseName.h"
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;
using platform::Json;

struct ScreenShape {
    const char* name;
    int width;
    int height;
};

const ScreenShape screenShapes[] = {{"4x3", 1024, 768}, {"16x9", 1920, 1080}, {"20x9", 2400, 1080}};

// What the child does, one gesture after another; the script builder gives each its time.
struct ChildGesture {
    enum class Kind { Drag, Tap, TapUi, PanToLeftEnd, PanToRightEnd, Wait } kind;
    Vec2 from{0.0f};
    Vec2 to{0.0f};
    const char* ui = nullptr; // a button of the canvas, by path
    double seconds = 0.0;     // for a wait
};

ChildGesture childDrag(Vec2 from, Vec2 to) {
    return {.kind = ChildGesture::Kind::Drag, .from = from, .to = to};
}
ChildGesture childTap(Vec2 at) {
    return {.kind = ChildGesture::Kind::Tap, .from = at, .to = at};
}
ChildGesture childTapUi(const char* path) {
    return {.kind = ChildGesture::Kind::TapUi, .ui = path};
}
ChildGesture childWait(double seconds) {
    return {.kind = ChildGesture::Kind::Wait, .seconds = seconds};
}
const ChildGesture panToLeftEnd{.kind = ChildGesture::Kind::PanToLeftEnd};
const ChildGesture panToRightEnd{.kind = ChildGesture::Kind::PanToRightEnd};

struct ChildAtPlay {
    const char* scene;
    std::vector<ChildGesture> gestures;
    std::vector<const char*> moved; // names of what the gestures must have carried away
};

// The scenes' layouts at 16:9 are in their files; every target lies in the view that the gesture
// before it leaves at every shape (the opening view is at least 14.4 units wide, and so is each end).
const ChildAtPlay childPlays[] = {
    {"3.CropFieldScene",
     {panToLeftEnd, childDrag({-8.0f, 0.8f}, {-12.0f, -2.5f}), // the cabbage seeds onto Tom
      childDrag({-6.0f, 0.8f}, {-14.0f, 3.5f}),                // the carrot seeds into the air
      childDrag({-8.0f, -1.7f}, {-17.9f, -5.2f}), // the corn seeds past the left edge, at the bottom
      childTapUi("Canvas/Character Bar Button"),
      childDrag({0.0f, -8.0f}, {-10.0f, -3.0f}), // Lily out of the bar
      childTapUi("Canvas/Character Bar Button"), panToRightEnd,
      childDrag({10.6f, -4.6f}, {18.6f, -5.2f}), // the broom past the right edge
      childDrag({6.5f, -0.9f}, {8.4f, -3.9f})},  // whatever lies on the table, into the basket
     {"CabbageSeed", "CarrotSeed", "CornSeed", "Lily", "Broom"}},
    {"4.FarmHouseScene",
     {childDrag({0.0f, -0.6f}, {-5.2f, -2.8f}), // the pie onto Rosa
      childDrag({-1.8f, -0.6f}, {-6.5f, 2.5f}), // the blue mug into the air
      childDrag({6.2f, -2.8f}, {1.0f, 1.5f}),   // Lily into the air above the table
      childTapUi("Canvas/Character Bar Button"),
      childDrag({0.0f, -8.0f}, {3.6f, -2.0f}), // Sam onto the right chair
      childTapUi("Canvas/Character Bar Button"), panToLeftEnd,
      childDrag({-14.3f, 0.3f}, {-5.2f, -4.0f}),               // the dress onto Rosa's legs
      childDrag({-12.3f, 0.3f}, {-5.2f, -3.6f}),               // and the sweater, which takes the dress off
      childTap({-10.3f, -3.1f}),                               // the toy box opens
      childDrag({-13.4f, -4.2f}, {-9.3f, -3.1f}),              // an egg from the basket into it
      childDrag({-9.6f, -0.4f}, {-17.9f, 4.9f}),               // the overalls past the left edge
      panToRightEnd, childDrag({15.0f, 1.2f}, {10.2f, -1.6f}), // the ball onto the sofa
      childDrag({17.0f, -1.5f}, {17.9f, -5.2f}),               // the toy tractor past the right edge
      childDrag({13.6f, -2.8f}, {8.0f, 3.0f})},                // Tom into the air
     {"Pie", "Blue Mug", "Lily", "Sam", "Folded Sweater", "Folded Overalls", "Ball", "Toy Tractor", "Tom"}},
    {"5.CowBarnScene",
     {childDrag({-6.6f, 1.6f}, {1.4f, -0.2f}), // a bottle onto the filling belt
      childDrag({-4.5f, 1.6f}, {1.4f, -0.2f}), // and a second while the first fills
      childWait(1.0), panToLeftEnd, childDrag({-7.8f, -3.2f}, {-5.4f, -1.5f}), // Daisy onto the stand
      childDrag({-10.4f, -4.3f}, {-8.0f, 3.0f}),                               // Bella into the air
      childDrag({-8.7f, 1.6f}, {-11.9f, 4.9f}),                                // a bottle past the left edge
      panToRightEnd, childWait(4.0)},
     {"Bottle 0", "Bottle 1", "Bottle 2", "Daisy", "Bella"}},
    {"6.HorseStableScene",
     {childTap({-5.5f, -2.9f}), // Star's stall opens
      childTapUi("Canvas/Character Bar Button"),
      childDrag({-0.5f, -8.0f}, {-5.0f, -0.5f}), // Lily out of the bar onto Star
      childTapUi("Canvas/Character Bar Button"), panToRightEnd,
      childDrag({13.3f, -1.2f}, {2.85f, 0.3f}),   // the saddle onto Snow, whose stall is shut
      childDrag({14.2f, 2.4f}, {8.0f, 4.5f}),     // hay into the air
      childDrag({10.2f, -3.0f}, {8.0f, 3.5f}),    // Tom into the air
      childDrag({13.3f, 2.4f}, {6.4f, -1.7f}),    // hay to the foal
      panToLeftEnd, childTap({-11.9f, -1.5f}),    // the pump runs
      childDrag({-9.48f, 0.3f}, {-10.4f, -0.6f}), // its handle pulled down
      childDrag({-13.1f, 0.6f}, {-10.5f, 4.6f})}, // the brush into the air
     {"Lily", "Saddle", "Hay 2", "Tom", "Hay 1", "Handle", "Brush"}},
    {"7.HenShedIndoor",
     {childTap({-3.5f, 0.7f}), childTap({-0.5f, 0.7f}), // both incubator doors open
      childDrag({3.05f, -2.75f}, {-6.75f, 0.8f}),       // three eggs into the spots
      childDrag({4.75f, -2.75f}, {-4.65f, 0.8f}), childDrag({6.45f, -2.75f}, {-2.55f, 0.8f}), panToRightEnd,
      childDrag({8.15f, -2.75f}, {9.5f, -5.2f}), // the last egg into the far corner
      panToLeftEnd, childTapUi("Canvas/Start Button"), childWait(10.0),
      childDrag({-6.75f, 0.8f}, {-3.0f, -3.5f})}, // a chick onto the floor
     {"Egg 3"}},
    {"8.HenShedOutdoorScene",
     {childDrag({-6.2f, -1.1f}, {-3.0f, 4.0f}), // Hetty into the air
      childDrag({3.6f, 0.3f}, {6.0f, -2.0f}),   // Rusty onto Rosa
      childDrag({-2.2f, -3.0f}, {0.4f, -1.6f}), // the grain sack onto the feeder
      childTapUi("Canvas/Character Bar Button"),
      childDrag({0.0f, -8.0f}, {-1.0f, -4.6f}), // Sam out of the bar
      childTapUi("Canvas/Character Bar Button"), panToLeftEnd,
      childDrag({-4.4f, -1.1f}, {-14.3f, -4.0f}), // Henny to the left edge, at the bottom
      panToRightEnd, childTap({10.8f, -2.5f}),    // the pen's gate opens
      childDrag({9.1f, -0.4f}, {14.3f, -4.0f}),   // a chick to the right edge, at the bottom
      childDrag({10.9f, -0.4f}, {5.0f, 4.5f}),    // one into the air
      childDrag({12.7f, -0.4f}, {6.66f, -1.6f})}, // and one into Rosa's hand
     {"Hetty", "Rusty", "Grain Sack", "Sam", "Henny", "Chick 0", "Chick 1", "Chick 2"}},
};

void PrintTo(const ChildAtPlay& play, std::ostream* out) {
    *out << play.scene;
}

// The centre of a canvas button in screen pixels, from its rectangle as the dump gives it: the
// canvas scales reference pixels by the screen's height.
Vec2 buttonCentre(const Json& opening, const char* path, const ScreenShape& shape) {
    const Json& rect = fieldsOf(objectAt(opening, path), "UiRect");
    const float scale = float(shape.height) / 1080.0f;
    const auto pair = [&](const char* key) {
        return Vec2(rect.at(key).at(0).get<float>(), rect.at(key).at(1).get<float>());
    };
    const Vec2 size = pair("size") * scale;
    return pair("anchor") * Vec2(float(shape.width), float(shape.height)) + pair("position") * scale -
           pair("pivot") * size + size * 0.5f;
}

struct ChildScript {
    Json events = Json::array();
    double t = 1.5; // the curtain is open by then
    std::vector<double> leftEnds;
    std::vector<double> rightEnds;

    // In milliseconds, so that the dumps' times match the script's.
    double now() const { return std::round(t * 1000.0) / 1000.0; }

    void world(const char* type, Vec2 at) {
        events.push_back({{"t", now()}, {"type", type}, {"finger", 0}, {"wx", at.x}, {"wy", at.y}});
    }
    void pixels(const char* type, Vec2 at) {
        events.push_back({{"t", now()}, {"type", type}, {"finger", 0}, {"x", at.x}, {"y", at.y}});
    }
    // Four swipes across the top of the screen, clear of the corner buttons, reach either end of
    // every scene.
    void pan(const ScreenShape& shape, bool toTheLeft) {
        const float y = 0.93f * float(shape.height);
        const float from = (toTheLeft ? 0.15f : 0.85f) * float(shape.width);
        const float to = (toTheLeft ? 0.85f : 0.15f) * float(shape.width);
        for (int swipe = 0; swipe < 4; ++swipe) {
            pixels("down", {from, y});
            for (int step = 1; step <= 10; ++step) {
                t += 0.03;
                pixels("move", {from + (to - from) * float(step) / 10.0f, y});
            }
            t += 0.1;
            pixels("up", {to, y});
            t += 0.3;
        }
        (toTheLeft ? leftEnds : rightEnds).push_back(now());
        t += 0.2;
    }
};

// How far the open bar raises its button, in screen pixels: the button's place with the panel
// showing above its place with the panel hidden, both in reference pixels.
float barButtonRise(const Json& opening, const ScreenShape& shape) {
    for (const Json& object : opening.at("objects"))
        if (const Json* bar = findFields(object, "CharacterBarController"))
            return (bar->at("ButtonYPositionWithShowingPanel").get<float>() -
                    bar->at("ButtonYPositionWithHiddenPanel").get<float>()) *
                   float(shape.height) / 1080.0f;
    return 0.0f;
}

Json childScriptFor(const ChildAtPlay& play, const ScreenShape& shape, const Json& opening,
                    ChildScript& script) {
    // The bar's button is tapped where it is: raised while the bar is open.
    constexpr const char* barButton = "Canvas/Character Bar Button";
    bool barOpen = false;
    for (const ChildGesture& gesture : play.gestures) {
        switch (gesture.kind) {
        case ChildGesture::Kind::Drag:
            script.world("down", gesture.from);
            for (int step = 1; step <= 8; ++step) {
                script.t += 0.05;
                script.world("move", gesture.from + (gesture.to - gesture.from) * float(step) / 8.0f);
            }
            script.t += 0.1;
            script.world("up", gesture.to);
            script.t += 1.2; // a fall, a hop or a dressing has ended by then
            break;
        case ChildGesture::Kind::Tap:
            script.world("down", gesture.from);
            script.t += 0.1;
            script.world("up", gesture.from);
            script.t += 0.8;
            break;
        case ChildGesture::Kind::TapUi: {
            Vec2 at = buttonCentre(opening, gesture.ui, shape);
            if (std::string_view(gesture.ui) == barButton) {
                if (barOpen)
                    at.y += barButtonRise(opening, shape);
                barOpen = !barOpen;
            }
            script.pixels("down", at);
            script.t += 0.1;
            script.pixels("up", at);
            script.t += 1.0; // the bar slides in or out
            break;
        }
        case ChildGesture::Kind::PanToLeftEnd:
        case ChildGesture::Kind::PanToRightEnd:
            script.pan(shape, gesture.kind == ChildGesture::Kind::PanToLeftEnd);
            break;
        case ChildGesture::Kind::Wait:
            script.t += gesture.seconds;
            break;
        }
    }
    script.pan(shape, true);
    script.pan(shape, false);
    return script.events;
}

bool isHandledByTheChild(const Json& object) {
    static const char* const kinds[] = {"Interactable", "CharacterManager", "ClothAttacherObjects",
                                        "AttacherObjects"};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const char* kind) { return findFields(object, kind) != nullptr; });
}

class ChildAtEveryShape : public ::testing::TestWithParam<std::tuple<ChildAtPlay, ScreenShape>> {};

TEST_P(ChildAtEveryShape, LosesNothingAndLogsNoWarning) {
    const auto& [play, shape] = GetParam();
    TemporaryFolder folder;
    const std::string screen = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const auto data = (folder.path() / "data").string();

    const auto openingFile = folder.path() / "opening.json";
    ASSERT_EQ(runFarmplay(folder, {"--headless", "--scene", play.scene, "--screen", screen, "--seconds",
                                   "0.1", "--dump", openingFile.string(), "--data-dir", data})
                  .status,
              0);
    const Json opening = Json::parse(contentsOf(openingFile));

    ChildScript script;
    const Json events = childScriptFor(play, shape, opening, script);
    const double seconds = script.t + 0.5;
    std::vector<std::string> arguments = {"--headless",
                                          "--scene",
                                          play.scene,
                                          "--screen",
                                          screen,
                                          "--seconds",
                                          std::to_string(seconds),
                                          "--input",
                                          folder.write("child.json", events.dump()).string(),
                                          "--data-dir",
                                          (folder.path() / "played").string()};
    const auto dumpFile = folder.path() / "dump.json";
    for (const std::vector<double>* ends : {&script.leftEnds, &script.rightEnds})
        for (double t : *ends)
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(t)});
    arguments.insert(arguments.end(), {"--dump", dumpFile.string()});
    const RunResult run = runFarmplay(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(contentsOf(dumpFile));

    for (const Json& line : dump.at("log"))
        EXPECT_EQ(line.at("level"), "info") << "logged: " << line.at("text");
    EXPECT_TRUE(dump.at("touchCore").at("selectedItem").is_null()) << "an item is still carried";

    // The camera's reach: everything its pans can show, the open character bar's strip included.
    const float size = fieldsOf(objectAt(dump, "Main Camera"), "Camera").at("orthographicSize").get<float>();
    const float halfWidth = size * float(shape.width) / float(shape.height);
    const auto cameraXAt = [&](double t) {
        return objectAt(dumpAt(dump, t), "Main Camera").at("position").at(0).get<float>();
    };
    const float leftmost = cameraXAt(script.leftEnds.back()) - halfWidth;
    const float rightmost = cameraXAt(script.rightEnds.back()) + halfWidth;
    EXPECT_LE(leftmost, rightmost);
    constexpr float barDrop = 3.2f; // how far the open bar lowers the camera
    const float bottom = -size - barDrop;
    const float top = size;

    std::map<std::string, const Json*> byPath;
    for (const Json& object : dump.at("objects"))
        byPath[object.at("path").get<std::string>()] = &object;
    const auto parentOf = [&](const Json& object) -> const Json* {
        return object.at("parent").is_null() ? nullptr : byPath[object.at("parent").get<std::string>()];
    };
    const auto shown = [&](const Json& object) {
        for (const Json* at = &object; at; at = parentOf(*at))
            if (!at->at("active").get<bool>())
                return false;
        return true;
    };

    int handled = 0;
    for (const Json& object : dump.at("objects")) {
        if (!isHandledByTheChild(object) || !shown(object))
            continue;
        ++handled;
        const std::string path = object.at("path").get<std::string>();
        SCOPED_TRACE(path);
        const float x = object.at("position").at(0).get<float>();
        const float y = object.at("position").at(1).get<float>();
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_TRUE(x >= leftmost && x <= rightmost)
            << "x " << x << " outside " << leftmost << " to " << rightmost;
        EXPECT_TRUE(y >= bottom && y <= top) << "y " << y;
        const float scale = std::abs(object.at("localScale").at(0).get<float>());
        EXPECT_TRUE(scale >= 0.05f && scale <= 3.0f) << "scale " << scale;
        for (const Json& renderer : object.at("renderers"))
            EXPECT_NE(renderer.at("layer"), "Drag_Layer");
        // Drawn above what it rests on: the nearest drawn object it hangs under, on the same layer.
        for (const Json* under = parentOf(object); under; under = parentOf(*under)) {
            if (under->at("renderers").empty())
                continue;
            for (const Json& mine : object.at("renderers"))
                for (const Json& theirs : under->at("renderers")) {
                    if (mine.at("layer") != theirs.at("layer"))
                        continue;
                    EXPECT_GT(mine.at("order").get<int>(), theirs.at("order").get<int>())
                        << "drawn behind " << under->at("path").get<std::string>();
                }
            break;
        }
    }
    EXPECT_GT(handled, 0);

    // The script aimed right: what it carried is no longer where the scene put it.
    const auto named = [](const Json& scene, const std::string& name) {
        std::vector<Vec2> places;
        for (const Json& object : scene.at("objects")) {
            const std::string path = object.at("path").get<std::string>();
            if (path == name || path.ends_with("/" + name))
                places.emplace_back(object.at("position").at(0).get<float>(),
                                    object.at("position").at(1).get<float>());
        }
        return places;
    };
    for (const char* name : play.moved) {
        SCOPED_TRACE(name);
        const std::vector<Vec2> before = named(opening, name);
        ASSERT_FALSE(before.empty());
        for (const Vec2 after : named(dump, name))
            EXPECT_GT(glm::distance(after, before.front()), 0.3f) << "never carried away";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ChildAtEveryShape,
                         ::testing::Combine(::testing::ValuesIn(childPlays),
                                            ::testing::ValuesIn(screenShapes)),
                         [](const auto& row) {
                             return caseName(std::get<0>(row.param).scene) + "_" +
                                    std::get<1>(row.param).name;
                         });

} // namespace
