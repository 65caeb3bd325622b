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

TEST_F(ServicesTest, LogEventJoinsCategoryNameAndTheShortestValueIntoOneDesignEvent) {
    struct Case {
        const char* category;
        const char* name;
        float value;
        const char* id;
    };
    // The three parts are joined with colons and nothing is escaped, so "a:b" with "c" gives the
    // same id as "a" with "b:c" would. Empty parts keep their colons, as in "::2.25". The value
    // takes the fewest digits that still give the same float: 0.1 and not 0.100000001, and 1
    // without a decimal point.
    const Case cases[] = {
        {"Image is Loaded", "Image is Loaded", 1.0f, "Image is Loaded:Image is Loaded:1"},
        {"The Game Link is ", "https://x.test/a?b=1", 1.0f, "The Game Link is :https://x.test/a?b=1:1"},
        {"half", "way", 0.5f, "half:way:0.5"},
        {"tenth", "way", 0.1f, "tenth:way:0.1"},
        {"below", "zero", -3.0f, "below:zero:-3"},
        {"large", "value", 1e20f, "large:value:1e+20"},
        {"a:b", "c", 0.0f, "a:b:c:0"},
        {"", "", 2.25f, "::2.25"},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        Analytics::LogEvent(c.category, c.name, c.value);
        EXPECT_THAT(recorder.calls, ElementsAre(std::string("Analytics.designEvent(") + c.id + ")")) << c.id;
    }
}

TEST_F(ServicesTest, ScreensAreDesignEventsAndLevelsAreGamePlayProgressions) {
    Analytics::init();
    // A screen has no value part: its id is only "screenName:" and the title.
    Analytics::LogScreen("Title Screen");
    Analytics::LogLevelStart(3);
    Analytics::LogLevelComplete(4);
    // Level numbers are passed on unchecked, so -1 arrives as it is.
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
    // An optional, so that "no link came" differs from "an empty link came"; the lines below
    // depend on that difference.
    EXPECT_FALSE(first.link.has_value());
    EXPECT_EQ(first.boolyesno, "");

    first.link = "";
    first.boolyesno = "true";
    GameManager& again = GameManager::Instance();
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.link.has_value()); // an empty link that came is set
    EXPECT_EQ(again.boolyesno, "true");

    // A new launch starts empty again.
    world.registry().resetStatics();
    // `Instance()` is asked anew after the reset; `first` and `again` were taken before it and are
    // not used any more.
    EXPECT_FALSE(GameManager::Instance().link.has_value());
    EXPECT_EQ(GameManager::Instance().boolyesno, "");
}

} // namespace
