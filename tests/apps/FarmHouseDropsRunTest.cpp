// The farm house's drop targets, headless, on a 4:3, a 16:9 and a 20:9 screen: what a child lets
// go on a sofa that does not take it, on a character's chest, in mid-air over the table, into the
// toy box or on a character's knees ends on a surface, drawn over what it lies on and in front
// of who stands there, at its depth scale, and a touch there picks it up again.

#include "CaseName.h"
#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;

struct DropScreen {
    const char* name;
    int width;
    int height;
};

// The room is 36 units wide and the camera shows 10.8 of its height on any screen.
constexpr double roomHalfWidth = 18.0;
constexpr double viewHeight = 10.8;
// The floor's line: where things let go above the floor come to rest.
constexpr float floorY = -4.8f;

// A child's script in the screen's pixels, following the camera it pans.
class DropScript {
public:
    explicit DropScript(DropScreen screen) : screen_(screen) {}

    double halfView() const { return viewHeight * screen_.width / screen_.height / 2.0; }
    double leftmostCamera() const { return -roomHalfWidth + halfView(); }
    double rightmostCamera() const { return roomHalfWidth - halfView(); }

    // Down at `t`, five moves 0.05 s apart, up 0.1 s after the last; world points.
    DropScript& drag(double t, double fromX, double fromY, double toX, double toY) {
        touch(t, "down", fromX, fromY);
        for (int step = 1; step <= 5; ++step)
            touch(t + 0.05 * step, "move", fromX + (toX - fromX) * step / 5.0,
                  fromY + (toY - fromY) * step / 5.0);
        return touch(t + 0.35, "up", toX, toY);
    }
    DropScript& tap(double t, double x, double y) {
        return touch(t, "down", x, y).touch(t + 0.1, "up", x, y);
    }
    // A finger along the floor's front edge, where nothing lies, moves the camera to x.
    DropScript& panTo(double t, double x) {
        const double from = camera_ + (x - camera_) / 2.0, to = camera_ - (x - camera_) / 2.0;
        touch(t, "down", from, -5.2);
        for (int step = 1; step <= 10; ++step)
            touch(t + 0.03 * step, "move", from + (to - from) * step / 10.0, -5.2);
        touch(t + 0.4, "up", to, -5.2);
        camera_ = x;
        return *this;
    }
    const Json& json() const { return events_; }

private:
    DropScript& touch(double t, const char* type, double x, double y) {
        const double unit = screen_.height / viewHeight;
        events_.push_back({{"t", t},
                           {"type", type},
                           {"finger", 0},
                           {"x", screen_.width / 2.0 + unit * (x - camera_)},
                           {"y", screen_.height / 2.0 + unit * y}});
        return *this;
    }

    DropScreen screen_;
    double camera_ = 0.0;
    Json events_ = Json::array();
};

Vec3 worldVec(const Json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

Vec3 positionOf(const Json& scene, const std::string& path) {
    return worldVec(objectAt(scene, path).at("position"));
}

// The orders of the object's renderers and of those of everything switched on under it.
std::vector<int> ordersUnder(const Json& scene, const std::string& root) {
    std::vector<std::string> off;
    for (const Json& entry : scene.at("objects"))
        if (entry.at("active") == false)
            off.push_back(entry.at("path"));
    const auto under = [](const std::string& path, const std::string& top) {
        return path == top || path.starts_with(top + "/");
    };
    std::vector<int> orders;
    for (const Json& entry : scene.at("objects")) {
        const std::string& path = entry.at("path").get_ref<const std::string&>();
        if (!under(path, root) ||
            std::any_of(off.begin(), off.end(), [&](const std::string& top) { return under(path, top); }))
            continue;
        for (const Json& renderer : entry.at("renderers")) {
            EXPECT_EQ(renderer.at("layer"), "Default") << path;
            orders.push_back(renderer.at("order").get<int>());
        }
    }
    EXPECT_FALSE(orders.empty()) << root << " draws nothing";
    return orders;
}

int lowestUnder(const Json& scene, const std::string& root) {
    const std::vector<int> orders = ordersUnder(scene, root);
    return orders.empty() ? 0 : *std::min_element(orders.begin(), orders.end());
}

int highestUnder(const Json& scene, const std::string& root) {
    const std::vector<int> orders = ordersUnder(scene, root);
    return orders.empty() ? 0 : *std::max_element(orders.begin(), orders.end());
}

// The order of the object's own picture.
int ownOrder(const Json& scene, const std::string& path) {
    return objectAt(scene, path).at("renderers").at(0).at("order").get<int>();
}

// Let go above the floor, it has come down onto the floor's line at the depth scale of that height
// (0.9 at the horizon, 1 at y -5), with no parent.
void expectOnTheFloor(const Json& scene, const std::string& path) {
    SCOPED_TRACE(path + " on the floor");
    const Json& item = objectAt(scene, path);
    EXPECT_EQ(item.at("parent"), nullptr);
    EXPECT_NEAR(worldVec(item.at("position")).y, floorY, 1e-4f);
    EXPECT_NEAR(worldVec(item.at("localScale")).x, 0.9f + 0.1f * (-floorY / 5.0f), 1e-4f);
    EXPECT_NEAR(positionOf(scene, "Ground").y, floorY, 1e-4f) << "the floor's line";
}

class FarmHouseDropsTest : public ::testing::TestWithParam<DropScreen> {};

TEST_P(FarmHouseDropsTest, WhatIsLetGoStaysInSightAndInReach) {
    DropScript script(GetParam());
    const double left = script.leftmostCamera(), right = script.rightmostCamera();
    script.drag(1.5, 1.8, 0.0, 5.5, -4.2); // the red mug from the table to the floor
    script.panTo(2.2, right);
    script.drag(2.8, 5.5, -3.3, 10.2, 0.9);  // its foot onto the sofa's seat, which does not take it
    script.drag(3.6, 15.0, -1.0, 5.5, -4.2); // the teddy from the shelf to the floor
    script.panTo(4.4, 0.0);
    script.drag(5.0, 5.5, -3.3, -7.0, -2.8); // the teddy on along the floor
    script.panTo(5.8, left);
    script.tap(6.4, -9.6, -3.0);                // the toy box's door
    script.drag(6.8, -7.2, -3.3, -9.3, -1.8);   // the teddy into the toy box
    script.drag(7.6, -9.6, -0.4, -5.2, -2.6);   // the overalls from the rack onto Rosa's knees
    script.drag(8.6, -5.2, -4.5, -7.6, -0.2);   // the dress she took off, onto the rack's free hook
    script.drag(9.4, -13.4, -2.6, -11.5, -1.0); // an egg from the basket, let go in the air
    script.panTo(10.2, 0.0);
    script.drag(10.8, 0.0, 0.2, -5.2, 0.2); // the pie onto Rosa's chest
    script.drag(11.6, 6.2, -1.5, 0.0, 3.0); // Lily, let go high over the table

    TemporaryFolder folder;
    const auto dump = folder.path() / "dump.json";
    const std::string screen = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    std::vector<std::string> arguments =
        headlessArguments(folder, "4.FarmHouseScene", "12.7", script.json(), dump);
    arguments.insert(arguments.end(), {"--screen", screen});
    for (const char* t : {"4.3", "7.5", "8.55"})
        arguments.insert(arguments.end(), {"--dump-at", t});
    const RunResult run = runFarmplay(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const Json end = Json::parse(contentsOf(dump), nullptr, false);
    ASSERT_TRUE(end.is_object()) << "no readable dump";

    EXPECT_NEAR(positionOf(dumpAt(end, 4.3), "Main Camera").x, right, 1e-3)
        << "panned to the room's right end";
    EXPECT_NEAR(positionOf(dumpAt(end, 7.5), "Main Camera").x, left, 1e-3) << "panned to the room's left end";
    {
        SCOPED_TRACE("the red mug let go on the sofa");
        const Json& scene = dumpAt(end, 4.3);
        expectOnTheFloor(scene, "Red Mug");
        EXPECT_NEAR(positionOf(scene, "Red Mug").x, 10.2f, 1e-3f) << "in front of the sofa";
        EXPECT_GT(lowestUnder(scene, "Red Mug"), ownOrder(scene, "Sofa"));
    }
    {
        SCOPED_TRACE("the teddy put into the open toy box");
        const Json& scene = dumpAt(end, 7.5);
        EXPECT_EQ(objectAt(scene, "Toy Box/Door/Closed").at("active"), false);
        EXPECT_EQ(objectAt(scene, "Toy Box/Door/Open").at("active"), true);
        const std::string teddy = "Toy Box/Inside/Point 0/Teddy";
        EXPECT_TRUE(findObject(scene, teddy)) << "in the box";
        EXPECT_GT(lowestUnder(scene, teddy), ownOrder(scene, "Toy Box")) << "drawn inside the box";
    }
    {
        SCOPED_TRACE("the overalls let go on Rosa's knees");
        const Json& scene = dumpAt(end, 8.55);
        EXPECT_EQ(objectAt(scene, "Rosa/Overalls").at("active"), true);
        EXPECT_EQ(objectAt(scene, "Rosa/Dress").at("active"), false);
        EXPECT_EQ(fieldsOf(objectAt(scene, "Folded Overalls"), "SpriteRenderer").at("sprite"),
                  "art/characters/folded-dress.svg");
        expectOnTheFloor(scene, "Folded Overalls");
        EXPECT_NEAR(positionOf(scene, "Folded Overalls").x, -5.2f, 1e-3f) << "at her feet";
        EXPECT_GT(lowestUnder(scene, "Folded Overalls"), highestUnder(scene, "Rosa")) << "in front of her";
        EXPECT_TRUE(findObject(end, "Clothes Rack/Point 1/Folded Overalls")) << "taken up again from there";
    }
    {
        SCOPED_TRACE("the egg from the basket");
        expectOnTheFloor(end, "Egg 0");
        EXPECT_GT(lowestUnder(end, "Egg 0"), ownOrder(end, "Egg Basket")) << "in front of the basket";
    }
    {
        SCOPED_TRACE("the pie let go on Rosa's chest");
        std::string pie;
        for (const Json& entry : end.at("objects"))
            if (entry.at("path").get_ref<const std::string&>().ends_with("/Pie") || entry.at("path") == "Pie")
                pie = entry.at("path");
        ASSERT_FALSE(pie.empty());
        EXPECT_TRUE(pie == "Pie" || pie.starts_with("Rosa/")) << pie << ": on the floor or in her hand";
        int rosa = ownOrder(end, "Rosa");
        for (const char* part : {"Rosa/Legs", "Rosa/Overalls", "Rosa/SpriteMeshes"})
            rosa = std::max(rosa, highestUnder(end, part));
        EXPECT_GT(lowestUnder(end, pie), rosa) << "drawn over her";
    }
    {
        SCOPED_TRACE("Lily let go over the table");
        expectOnTheFloor(end, "Lily");
        EXPECT_GT(lowestUnder(end, "Lily"), ownOrder(end, "Table")) << "in front of the table";
    }
    for (const Json& line : end.at("log"))
        EXPECT_EQ(line.at("level"), "info") << line.at("text");
}

INSTANTIATE_TEST_SUITE_P(Screens, FarmHouseDropsTest,
                         ::testing::Values(DropScreen{"4:3", 1024, 768}, DropScreen{"16:9", 1920, 1080},
                                           DropScreen{"20:9", 2400, 1080}),
                         RowName());

} // namespace
