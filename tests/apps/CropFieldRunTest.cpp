// The crop field, headless, end to end: a child plants the four seed packets on the plots, the
// plants grow and let their vegetables out, she carries the carrot to the harvest crate, pans to
// the far side of the field and sweeps a patch of dirt away with the broom.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace testing_support;
using namespace apps_testing;

// The packets are let go at 1, 2, 3 and 4 s, the carrot at 6 s; the broom is held from 7.6 s
// over the first patch until 10 s.
constexpr double heldBroom = 9.0;

// The sprite's alpha: dumps write "#rrggbbaa", or [r, g, b, a] where bytes would round it.
float alphaOf(const Json& object) {
    const Json& colour = fieldsOf(object, "SpriteRenderer").at("color");
    if (colour.is_array())
        return colour.at(3).get<float>();
    return float(std::stoi(colour.get<std::string>().substr(7, 2), nullptr, 16)) / 255.0f;
}

class CropFieldRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TemporaryFolder;
        const auto dump = folder->path() / "dump.json";
        run = new RunResult(runFarmplay(
            *folder, {"--headless", "--scene", "3.CropFieldScene", "--seconds", "10.5", "--input",
                      (fixtures / "crop-field-harvest.json").string(), "--dump", dump.string(), "--dump-at",
                      std::to_string(heldBroom), "--data-dir", (folder->path() / "data").string()}));
        scene = new Json(run->status == 0 ? Json::parse(contentsOf(dump)) : Json::object());
    }
    static void TearDownTestSuite() {
        delete scene;
        delete run;
        delete folder;
    }
    const Json& end() { return *scene; }
    const Json& whileSweeping() { return scene->at("at").at(0); }

    static TemporaryFolder* folder;
    static RunResult* run;
    static Json* scene;
};

TemporaryFolder* CropFieldRun::folder = nullptr;
RunResult* CropFieldRun::run = nullptr;
Json* CropFieldRun::scene = nullptr;

TEST_F(CropFieldRun, TheFourPacketsAreBackOnTheShelfAndTheirPlantsGaveTheirVegetables) {
    ASSERT_EQ(run->status, 0) << run->err;
    for (const char* packet : {"Seed Shelf/Point 0/CabbageSeed", "Seed Shelf/Point 1/CarrotSeed",
                               "Seed Shelf/Point 2/CornSeed", "Seed Shelf/Point 3/WheatSeed"})
        EXPECT_TRUE(findObject(end(), packet)) << packet;
    for (const char* vegetable :
         {"Crop Field/Plot 0/Cabbage", "Crop Field/Plot 2/Corn", "Crop Field/Plot 7/Wheat"}) {
        EXPECT_TRUE(findObject(end(), vegetable)) << vegetable;
        EXPECT_EQ(fieldsOf(objectAt(end(), vegetable), "Interactable").at("isAllowToDrag"), true)
            << vegetable;
        // Out of its plant, the plant's grow clip no longer holds it small.
        EXPECT_EQ(objectAt(end(), vegetable).at("localScale"), Json::array({1.0, 1.0, 1.0})) << vegetable;
    }
    const auto& objects = end().at("objects");
    const long plants = std::count_if(objects.begin(), objects.end(), [](const Json& object) {
        const std::string path = object.at("path");
        return path.find("Plant") != std::string::npos;
    });
    EXPECT_EQ(plants, 0) << "every plant went after letting its vegetable out";
}

TEST_F(CropFieldRun, TheCarrotWasPulledOffItsPlotAndSitsOnTheCrate) {
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_FALSE(findObject(end(), "Crop Field/Plot 5/Carrot"));
    const Json& carrot = objectAt(end(), "Carrot");
    EXPECT_EQ(carrot.at("parent"), nullptr);
    EXPECT_NEAR(carrot.at("position").at(0).get<float>(), 6.0f, 1e-3f);
    EXPECT_NEAR(carrot.at("position").at(1).get<float>(), -4.0f, 1e-3f);
}

TEST_F(CropFieldRun, TheHeldBroomWobblesAndFadesThePatchUnderItsHeadUntilItIsGone) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& held = objectAt(whileSweeping(), "Broom");
    EXPECT_EQ(fieldsOf(held, "BroomScript").at("isMove"), true);
    const float wobble = held.at("eulerAngles").at(2).get<float>();
    EXPECT_GT(wobble, 0.0f);
    EXPECT_LE(wobble, 10.0f);
    const float fading = alphaOf(objectAt(whileSweeping(), "Dirt 0"));
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    EXPECT_EQ(alphaOf(objectAt(whileSweeping(), "Dirt 1")), 1.0f) << "not under the head";

    const Json& broom = objectAt(end(), "Broom");
    EXPECT_EQ(fieldsOf(broom, "BroomScript").at("isMove"), false);
    EXPECT_EQ(broom.at("eulerAngles"), Json::array({0.0, 0.0, 0.0})) << "snapped upright";
    EXPECT_EQ(alphaOf(objectAt(end(), "Dirt 0")), 0.0f);
    EXPECT_EQ(fieldsOf(broom, "BroomScript").at("arrayOfDirtToClean"),
              Json::array({"#dirt-1:SpriteRenderer", "#dirt-2:SpriteRenderer", "#dirt-3:SpriteRenderer",
                           "#dirt-4:SpriteRenderer"}));
}

TEST_F(CropFieldRun, OnlyThePacketsDropsAreLoggedAndNothingAboveInfo) {
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->err, "");
    int drops = 0;
    for (const Json& line : end().at("log")) {
        EXPECT_EQ(line.at("level"), "info") << line.at("text");
        drops += line.at("text") == "Object is dragged inside an area" ? 1 : 0;
    }
    EXPECT_EQ(drops, 4);
}

} // namespace
