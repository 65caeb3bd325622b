// The analytics wrapper's event ids and the game-wide holder of the promotion's answers.

#include "ServicesStage.h"

#include "services/Analytics.h"
#include "services/GameManager.h"

#include <gmock/gmock.h>

namespace {

using namespace services_stage;
using farm::Analytics;
using farm::GameManager;
using ::testing::ElementsAre;

// Checks the exact calls that the analytics wrapper passes to the recorder, and the life of the
// single GameManager. Design events are built as category, name and value joined by colons, while
// level events go out as progressions with the level as a number. GameManager is created on first
// access, keeps its values between accesses and starts over once the registry's statics are reset.
TEST_F(ServicesTest, LogEventJoinsCategoryNameAndTheShortestValueIntoOneDesignEvent) {
    struct Case {
        const char* category;
        const char* name;
        float value;
        const char* id;
    };
    // The value is written in the fewest digits that still identify the float: 0.1f becomes "0.1"
    // rather than "0.100000001", and 1.0f becomes "1". Colons inside a category or name are passed
    // through unescaped, so "a:b" and "c" give "a:b:c:0", and empty parts keep their separators.
    const Case cases[] = {
        {.category = "Image is Loaded",
         .name = "Image is Loaded",
         .value = 1.0f,
         .id = "Image is Loaded:Image is Loaded:1"},
        {.category = "The Game Link is ",
         .name = "https://x.test/a?b=1",
         .value = 1.0f,
         .id = "The Game Link is :https://x.test/a?b=1:1"},
        {.category = "half", .name = "way", .value = 0.5f, .id = "half:way:0.5"},
        {.category = "tenth", .name = "way", .value = 0.1f, .id = "tenth:way:0.1"},
        {.category = "below", .name = "zero", .value = -3.0f, .id = "below:zero:-3"},
        {.category = "large", .name = "value", .value = 1e20f, .id = "large:value:1e+20"},
        {.category = "a:b", .name = "c", .value = 0.0f, .id = "a:b:c:0"},
        {.category = "", .name = "", .value = 2.25f, .id = "::2.25"},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        Analytics::LogEvent(c.category, c.name, c.value);
        EXPECT_THAT(recorder.calls, ElementsAre(std::string("Analytics.designEvent(") + c.id + ")")) << c.id;
    }
}

TEST_F(ServicesTest, ScreensAreDesignEventsAndLevelsAreGamePlayProgressions) {
    Analytics::init();
    Analytics::LogScreen("Title Screen");
    Analytics::LogLevelStart(3);
    Analytics::LogLevelComplete(4);
    // A negative level is passed on unchanged, neither clamped nor dropped.
    Analytics::LogLevelFail(-1);
    EXPECT_THAT(recorder.calls,
                ElementsAre("Analytics.initialize()", "Analytics.designEvent(screenName:Title Screen)",
                            "Analytics.progressionEvent(Start, GamePlay, Level, 3)",
                            "Analytics.progressionEvent(Complete, GamePlay, Level, 4)",
                            "Analytics.progressionEvent(Fail, GamePlay, Level, -1)"));
}

TEST_F(ServicesTest, GameManagerIsMadeEmptyOnFirstAccessAndIsTheSameObjectAfter) {
    GameManager& first = GameManager::Instance();
    EXPECT_EQ(first.texture, nullptr);
    EXPECT_FALSE(first.link.has_value());
    EXPECT_EQ(first.boolyesno, "");

    first.link = "";
    first.boolyesno = "true";
    GameManager& again = GameManager::Instance();
    // Compares addresses, since equal contents alone would not show that both accesses reached one
    // object.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.link.has_value()); // an empty link that came is set
    EXPECT_EQ(again.boolyesno, "true");

    // A new launch starts empty again.
    world.registry().resetStatics();
    // Fetched anew after the reset instead of through the references taken above, which belong to
    // the earlier launch.
    EXPECT_FALSE(GameManager::Instance().link.has_value());
    EXPECT_EQ(GameManager::Instance().boolyesno, "");
}

} // namespace
