// The horse stable's water pump, headless: a scripted child pans to it, pulls its handle down
// and in and holds it, then pulls it far out, past what the jointed arm can reach, and lets go
// and swipes. The dumps show the arm's target under her finger, the arm's tip on the target while
// it is in reach, the arm stretched straight toward it when it is not, every joint within its
// limits throughout, and the camera held still only while she holds the handle.

#include "FarmplayRun.h"
#include "TestWorld.h"

#include "platform/content/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
using namespace apps_testing;

const std::filesystem::path pumpScript = fixtures / "horse-stable-pump.json";

constexpr double pumpPanned = 3.1;       // the camera at the pump, nothing pressed yet
constexpr double handleHeld = 4.4;       // the first pull done, the finger still down
constexpr double handleStretched = 5.85; // the second pull done, the finger still down
constexpr double pumpSwiped = 7.2;

const char* const pumpBones[] = {"Arm 0", "Arm 0/Arm 1", "Arm 0/Arm 1/Arm 2"};
constexpr const char* pumpTip = "Arm 0/Arm 1/Arm 2/Tip";
constexpr const char* pumpHandle = "Arm 0/Arm 1/Arm 2/Tip/Handle";

Vec2 pumpXY(const Json& object) {
    return {object.at("position").at(0).get<float>(), object.at("position").at(1).get<float>()};
}

float turnOf(const Json& object) {
    return std::remainder(object.at("eulerAngles").at(2).get<float>(), 360.0f);
}

float degreesBetween(float a, float b) {
    return std::abs(std::remainder(a - b, 360.0f));
}

float directionOf(Vec2 v) {
    return glm::degrees(std::atan2(v.y, v.x));
}

// Where the finger was lifted, in world units, for each press of the script on the pump.
std::vector<Vec2> fingerLifts() {
    std::vector<Vec2> lifts;
    for (const Json& event : Json::parse(contentsOf(pumpScript)))
        if (event.at("type") == "up" && event.contains("wx"))
            lifts.emplace_back(event.at("wx").get<float>(), event.at("wy").get<float>());
    return lifts;
}

// The target of the script's `press`-th pull lies where the finger was lifted, less the handle's
// offset from the target at the press, which the scene before the press shows.
Vec2 expectTargetUnderTheFinger(const Json& beforePress, const Json& pulled, std::size_t press) {
    const std::vector<Vec2> lifts = fingerLifts();
    EXPECT_EQ(lifts.size(), 2u);
    const Vec2 lift = press < lifts.size() ? lifts[press] : Vec2(0.0f);
    const Vec2 offset =
        pumpXY(objectAt(beforePress, pumpHandle)) - pumpXY(objectAt(beforePress, "Handle Target"));
    const Vec2 target = pumpXY(objectAt(pulled, "Handle Target"));
    EXPECT_LT(glm::distance(target, lift - offset), 1e-3f);
    return target;
}

class HorseStablePumpRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TemporaryFolder;
        const auto file = folder->path() / "dump.json";
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              "6.HorseStableScene",
                                              "--seconds",
                                              "7.4",
                                              "--input",
                                              pumpScript.string(),
                                              "--dump",
                                              file.string(),
                                              "--data-dir",
                                              (folder->path() / "data").string()};
        for (double t : {pumpPanned, handleHeld, handleStretched, pumpSwiped})
            arguments.insert(arguments.end(), {"--dump-at", std::to_string(t)});
        run = new RunResult(runFarmplay(*folder, arguments));
        dump = new Json(Json::parse(contentsOf(file), nullptr, false));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dump;
        delete folder;
    }

    // The chain as the scene file gives it.
    static const Json& chain() { return fieldsOf(objectAt(*dump, "Handle Target"), "CCDSolver2D"); }

    static void expectJointsWithinLimits(const Json& scene) {
        const Json& limits = chain().at("limits");
        float parentTurn = 0.0f;
        for (std::size_t bone = 0; bone < std::size(pumpBones); ++bone) {
            const float turn = turnOf(objectAt(scene, pumpBones[bone]));
            const float local = std::remainder(turn - parentTurn, 360.0f);
            EXPECT_GE(local, limits.at(bone).at(0).get<float>() - 0.01f) << pumpBones[bone];
            EXPECT_LE(local, limits.at(bone).at(1).get<float>() + 0.01f) << pumpBones[bone];
            parentTurn = turn;
        }
    }

    static TemporaryFolder* folder;
    static RunResult* run;
    static Json* dump;
};

TemporaryFolder* HorseStablePumpRun::folder = nullptr;
RunResult* HorseStablePumpRun::run = nullptr;
Json* HorseStablePumpRun::dump = nullptr;

TEST_F(HorseStablePumpRun, TheArmsTipFollowsTheHandleToWhereTheFingerHoldsIt) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& before = dumpAt(*dump, pumpPanned);
    const Json& held = dumpAt(*dump, handleHeld);

    const Vec2 target = expectTargetUnderTheFinger(before, held, 0);
    EXPECT_GT(glm::distance(target, pumpXY(objectAt(before, "Handle Target"))), 1.0f) << "the pull moved it";

    const float root = glm::distance(target, pumpXY(objectAt(held, "Arm 0")));
    ASSERT_LT(root, 3 * 0.55f - 0.1f) << "the script should hold the handle within the arm's reach";
    EXPECT_LE(glm::distance(pumpXY(objectAt(held, pumpTip)), target),
              chain().at("tolerance").get<float>() + 1e-3f);
    expectJointsWithinLimits(held);

    // The handle turns to face the pump's hinge, so its grip points away from the pump.
    const Vec2 toHinge = pumpXY(objectAt(held, "Arm 0")) - pumpXY(objectAt(held, pumpHandle));
    EXPECT_LT(degreesBetween(turnOf(objectAt(held, pumpHandle)), directionOf(toHinge)), 2.0f);

    EXPECT_TRUE(held.at("touchCore").at("cameraStop").get<bool>());
    EXPECT_FLOAT_EQ(pumpXY(objectAt(held, "Main Camera")).x, pumpXY(objectAt(before, "Main Camera")).x);
}

TEST_F(HorseStablePumpRun, AHandlePulledOutOfReachStretchesTheArmStraightTowardIt) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& held = dumpAt(*dump, handleHeld);
    const Json& stretched = dumpAt(*dump, handleStretched);

    const Vec2 target = expectTargetUnderTheFinger(held, stretched, 1);

    const Vec2 root = pumpXY(objectAt(stretched, "Arm 0"));
    const Vec2 tip = pumpXY(objectAt(stretched, pumpTip));
    ASSERT_GT(glm::distance(target, root), 3 * 0.55f + 0.5f) << "the script should pull past the arm's reach";
    EXPECT_NEAR(glm::distance(tip, root), 3 * 0.55f, 1e-3f) << "stretched out";
    EXPECT_LT(degreesBetween(directionOf(tip - root), directionOf(target - root)), 0.5f);
    expectJointsWithinLimits(stretched);
}

TEST_F(HorseStablePumpRun, LettingGoOfTheHandleFreesTheCamera) {
    ASSERT_EQ(run->status, 0) << run->err;
    const Json& swiped = dumpAt(*dump, pumpSwiped);
    EXPECT_FALSE(swiped.at("touchCore").at("cameraStop").get<bool>());
    EXPECT_GT(pumpXY(objectAt(swiped, "Main Camera")).x -
                  pumpXY(objectAt(dumpAt(*dump, handleStretched), "Main Camera")).x,
              1.0f);
    for (const Json& line : dump->at("log"))
        EXPECT_EQ(line.at("level"), "info") << "logged: " << line.at("text");
}

} // namespace
