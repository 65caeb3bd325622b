// The rewarded video: locked or unlocked from the stored entry at the first frame, the offer and
// its notice when no video is ready, the three results, and the button once unlocked.

#include "FlowStage.h"

#include "flow/GoToNextSceneDirect.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/content/Preferences.h"
#include "rewards/RewardedVideo.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using namespace flow_stage;
using farm::GoToNextSceneDirect;
using farm::RewardedVideo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives locked buttons through a scene, with the test recorder answering for the video service. A
// scene holds one group per button under the canvas, beside a shared object "a"; open() loads it
// and steps the first frame, where each button reads its stored entry. From there the tests click
// the UiButtons directly, hand a result to the callback the recorder kept, and look at which
// components and objects remain. Stored entries outlive a reopened scene, so tests that loop over
// cases delete them before each one.
Json offerButton(const std::string& id, const std::string& name, const std::string& owner,
                 const std::string& method) {
    // The click is sent to the RewardedVideo on the group's main button, not to a component of
    // this one: for the group "locked" the target reads "#locked-button:RewardedVideo".
    return {{"id", id},
            {"name", name},
            {"components",
             {{{"type", "UiRect"}, {"size", {200, 80}}},
              {{"type", "UiImage"}},
              {{"type", "UiButton"},
               {"onClickCalls", {{{"target", "#" + owner + ":RewardedVideo"}, {"method", method}}}}}}}};
}

// A group `id` holding a locked button named `name`, its "icon", its "offer" popup (with "watch"
// and "no") and its "notice"; the popup hides the object "a".
Json lockedButtonGroup(const std::string& id, const std::string& name) {
    // Starts disabled because the button starts locked; isLocked() and isUnlocked() read this flag
    // to tell whether a press may lead on to Sandbox.
    const Json next = {{"type", "GoToNextSceneDirect"},
                       {"enabled", false},
                       {"nextSceneName", "Sandbox"},
                       {"isUseSaving", false}};
    // References go by object id, so each id carries its group's prefix ("first-icon",
    // "second-icon") to keep two groups in one scene apart. Only "a" is shared by the groups.
    const Json reward = {{"type", "RewardedVideo"},
                         {"arrayOfButtonsToHide", {"#a"}},
                         {"videoIcon", "#" + id + "-icon"},
                         {"VideoAdPopUp", "#" + id + "-offer"},
                         {"nointernet", "#" + id + "-notice"}};
    // The id is unique but the name is reset to a plain one, because piece() finds objects by
    // their path of names, such as "Canvas/locked/offer/watch".
    Json icon = plainObject(id + "-icon");
    icon["name"] = "icon";
    // The offer and the notice start inactive, so finding either one active later is the effect of
    // a click.
    Json offer = plainObject(id + "-offer", false);
    offer["name"] = "offer";
    offer["children"] = {offerButton(id + "-watch", "watch", id + "-button", "OnPressed"),
                         offerButton(id + "-no", "no", id + "-button", "OnNoButtonPressed")};
    Json notice = plainObject(id + "-notice", false);
    notice["name"] = "notice";
    // The object name is what matters here: the unlocked state is stored under it, as the "Locked"
    // preference is for the default button.
    Json button = buttonObject(id + "-button", Json::array({next, reward}), name);
    return {{"name", id}, {"children", {button, icon, offer, notice}}};
}

// Each pair is a group id and the name of its button. Ids must differ within a scene, while names
// may repeat, which is how two buttons come to share one entry.
Json rewardScene(const std::vector<std::pair<std::string, std::string>>& buttons) {
    Json underCanvas = Json::array({plainObject("a")});
    for (const auto& [id, name] : buttons)
        underCanvas.push_back(lockedButtonGroup(id, name));
    return sceneOf(Json::array(), underCanvas);
}

// levelOf() compares whole lines, so these three texts must match the logged ones to the last
// dash.
const std::string failedLine =
    "---------------------------------Video failed to show-------------------------------------";
const std::string skippedLine =
    "------------------------Video was skipped - Do NOT reward the player-------------------------------";
const std::string finishedLine =
    "-----------------------------Video completed - Offer a reward to the player-----------------------";

class RewardedVideoTest : public FlowTest {
protected:
    // The step belongs to opening: the stored entry is read in the first frame, so a preference
    // has to be set before this call to have an effect on the buttons.
    void open(const std::vector<std::pair<std::string, std::string>>& buttons = {{"locked", "Locked"}}) {
        names_.clear();
        for (const auto& [id, name] : buttons)
            names_[id] = name;
        world.openSceneText(rewardScene(buttons).dump());
        world.step();
    }
    // Without this call no placement is ready, and a click on "watch" brings up the notice instead
    // of a video.
    void videoReady() {
        recorder.initialize("game", false);
        recorder.readyPlacements.insert("rewardedVideo");
        world.step();
    }
    // A piece of the group `id`: "icon", "offer", "offer/watch", "notice"; the button for "".
    GameObject* piece(const std::string& id, const std::string& which = "") {
        // The button is named differently from its group, so its name comes from names_: "locked"
        // alone gives "Canvas/locked/Locked". An id that was not passed to open() makes at()
        // throw.
        return world.find("Canvas/" + id + "/" + (which.empty() ? names_.at(id) : which));
    }
    // A piece that does not exist counts as inactive, so a false result does not tell a hidden
    // object from a removed one.
    bool pieceActive(const std::string& id, const std::string& which) {
        GameObject* found = piece(id, which);
        return found && found->activeSelf();
    }
    // All three signs have to agree. This is not the plain opposite of isUnlocked(): a button left
    // halfway, say with its icon gone but its component still there, fails both, which is why
    // tests check the two together.
    bool isLocked(const std::string& id) {
        GameObject& button = *piece(id);
        return button.getComponent<RewardedVideo>() != nullptr &&
               !button.getComponent<GoToNextSceneDirect>()->enabled() && piece(id, "icon");
    }
    bool isUnlocked(const std::string& id) {
        GameObject& button = *piece(id);
        return button.getComponent<RewardedVideo>() == nullptr &&
               button.getComponent<GoToNextSceneDirect>()->enabled() && !piece(id, "icon");
    }
    void press(const std::string& id) { piece(id)->getComponent<UiButton>()->click(); }
    void clickIn(const std::string& id, const std::string& button) {
        piece(id, "offer/" + button)->getComponent<UiButton>()->click();
    }
    // Presses the button, watches the video and reports this result.
    void watch(const std::string& id, platform::VideoResult result) {
        press(id);
        clickIn(id, "watch");
        // A failed assertion returns from this helper only, and the calling test runs on; it also
        // keeps back() from being called on an empty list.
        ASSERT_FALSE(recorder.videoResults.empty());
        // The latest callback belongs to the video just shown, since results of earlier videos
        // stay in the list.
        recorder.videoResults.back()(result);
        world.step();
    }
    // Gives the level of the first matching line, or nothing when it was not logged, so comparing
    // the result with a level also fails for a missing line.
    std::optional<platform::LogLevel> levelOf(const std::string& line) {
        for (const platform::LogLine& logged : world.log().lines)
            if (logged.text == line)
                return logged.level;
        return std::nullopt;
    }

private:
    std::map<std::string, std::string> names_;
};

TEST_F(RewardedVideoTest, TheStoredEntryDecidesAtTheFirstFrame) {
    struct Case {
        std::optional<int> stored;
        bool unlocked;
    };
    // Only a stored 1 unlocks. The 2 and -1 rows show that being non-zero is not enough, and the
    // first row that a missing entry reads as locked.
    const Case cases[] = {{std::nullopt, false}, {0, false}, {2, false}, {-1, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        world.engine().preferences().deleteAll();
        if (c.stored)
            world.engine().preferences().setInt("Locked", *c.stored);
        open();
        EXPECT_EQ(isUnlocked("locked"), c.unlocked);
        EXPECT_EQ(isLocked("locked"), !c.unlocked);

        press("locked");
        EXPECT_EQ(pieceActive("locked", "offer"), !c.unlocked) << "the offer opens on a locked button only";
        EXPECT_EQ(isActive("a"), c.unlocked);
        // The locked button gets the same 2.1 seconds as the unlocked one, so staying in "scene"
        // means that no change was under way, not that the check came too early.
        world.run(2.1f);
        EXPECT_EQ(world.scene().name(), c.unlocked ? "Sandbox" : "scene");
    }
}

TEST_F(RewardedVideoTest, TheOfferOpensOverHiddenButtonsAndNoClosesIt) {
    open();
    press("locked");
    EXPECT_TRUE(pieceActive("locked", "offer"));
    EXPECT_FALSE(isActive("a"));
    clickIn("locked", "no");
    EXPECT_FALSE(pieceActive("locked", "offer"));
    EXPECT_TRUE(isActive("a"));
    EXPECT_TRUE(isLocked("locked"));
}

TEST_F(RewardedVideoTest, WithNoVideoReadyTheNoticeShowsForOneSecondAndTheOfferStaysOpen) {
    open();
    press("locked");
    clickIn("locked", "watch");
    EXPECT_EQ(world.log().count("Clicked"), 1u);
    EXPECT_TRUE(pieceActive("locked", "notice"));
    EXPECT_TRUE(pieceActive("locked", "offer"));
    EXPECT_THAT(recorder.videoResults, IsEmpty());
    // The two runs bracket the one second: at 0.9 s the notice is still up, and at 1.05 s it is
    // gone.
    world.run(0.9f);
    EXPECT_TRUE(pieceActive("locked", "notice"));
    world.run(0.15f);
    EXPECT_FALSE(pieceActive("locked", "notice"));
    EXPECT_TRUE(pieceActive("locked", "offer"));
    EXPECT_TRUE(isLocked("locked"));
}

TEST_F(RewardedVideoTest, WatchingClosesTheOfferAndShowsTheRewardedPlacement) {
    open();
    videoReady();
    press("locked");
    // Drops the calls made while opening and getting ready, so the match below covers only what
    // the click on "watch" caused.
    recorder.calls.clear();
    clickIn("locked", "watch");
    EXPECT_FALSE(pieceActive("locked", "offer"));
    // The hidden object returns as soon as the offer closes, before any result has arrived.
    EXPECT_TRUE(isActive("a"));
    EXPECT_FALSE(pieceActive("locked", "notice"));
    EXPECT_THAT(recorder.callsTo("Kesto"), ElementsAre("Kesto.show(rewardedVideo)"));
}

TEST_F(RewardedVideoTest, OnlyAFinishedVideoUnlocks) {
    struct Case {
        platform::VideoResult result;
        const std::string& line;
        platform::LogLevel level;
        bool unlocks;
    };
    const Case cases[] = {
        {platform::VideoResult::Failed, failedLine, platform::LogLevel::Error, false},
        {platform::VideoResult::Skipped, skippedLine, platform::LogLevel::Warning, false},
        {platform::VideoResult::Finished, finishedLine, platform::LogLevel::Info, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        world.engine().preferences().deleteAll();
        world.log().lines.clear();
        open();
        videoReady();
        watch("locked", c.result);
        EXPECT_EQ(levelOf(c.line), c.level);
        EXPECT_EQ(isUnlocked("locked"), c.unlocks);
        EXPECT_EQ(isLocked("locked"), !c.unlocks);
        // A failed or skipped video must leave no entry at all, not even a 0.
        EXPECT_EQ(world.engine().preferences().hasKey("Locked"), c.unlocks);
    }
}

// Called by name, as a scene file or the runner does, the result takes the values 0 failed,
// 1 skipped and 2 finished.
TEST_F(RewardedVideoTest, TheResultByNameTakesFailedSkippedFinishedAsZeroOneTwo) {
    // Indexed by the numeric result, so the order of these lines is itself part of the
    // expectation.
    const std::string lines[] = {failedLine, skippedLine, finishedLine};
    for (int result = 0; result <= 2; ++result) {
        SCOPED_TRACE(result);
        world.engine().preferences().deleteAll();
        world.log().lines.clear();
        open();
        // No offer is opened and no video is shown first; the method must handle a result that
        // arrives on its own.
        EXPECT_TRUE(world.engine().callMethod("test", *piece("locked")->getComponent<RewardedVideo>(),
                                              "HandleShowResult", result));
        world.step();
        EXPECT_EQ(world.log().count(lines[result]), 1u);
        EXPECT_EQ(isUnlocked("locked"), result == RewardedVideo::Finished);
    }
}

TEST_F(RewardedVideoTest, AfterAFinishedVideoTheNextPressLeadsOn) {
    open();
    videoReady();
    watch("locked", platform::VideoResult::Finished);
    EXPECT_EQ(world.engine().preferences().getInt("Locked"), 1);
    EXPECT_FALSE(piece("locked", "icon"));

    press("locked");
    EXPECT_FALSE(pieceActive("locked", "offer"));
    world.run(2.1f);
    EXPECT_EQ(world.scene().name(), "Sandbox");
}

// The service may answer after the player has left the scene; nothing is left to unlock then.
TEST_F(RewardedVideoTest, AResultAfterTheSceneHasGoneChangesNothing) {
    open();
    videoReady();
    press("locked");
    clickIn("locked", "watch");
    // The callback is still held by the recorder after the scene that asked for it has been
    // replaced, so calling it below must not reach for the old button.
    world.openSceneText(sceneOf(Json::array(), Json::array()).dump(), "empty.json");
    world.step();
    recorder.videoResults.back()(platform::VideoResult::Finished);
    EXPECT_FALSE(world.engine().preferences().hasKey("Locked"));
    EXPECT_EQ(world.log().count(finishedLine), 0u);
}

TEST_F(RewardedVideoTest, ButtonsShareTheirEntryByObjectName) {
    struct Case {
        const char* what;
        std::string secondName;
        bool secondUnlockedOnReentry;
    };
    // The group ids differ in both cases, so only the name can link the buttons: with "Barn"
    // twice, the entry written by the first also unlocks the second.
    const Case cases[] = {{"different names", "Shed", false}, {"the same name", "Barn", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.engine().preferences().deleteAll();
        const std::vector<std::pair<std::string, std::string>> buttons = {{"first", "Barn"},
                                                                          {"second", c.secondName}};
        open(buttons);
        videoReady();
        watch("first", platform::VideoResult::Finished);
        EXPECT_TRUE(isUnlocked("first"));
        EXPECT_TRUE(isLocked("second")) << "the second reads its entry at its own first frame only";

        // Reopened without deleting the preferences, so both buttons now read what the first one
        // stored.
        open(buttons);
        EXPECT_TRUE(isUnlocked("first"));
        EXPECT_EQ(isUnlocked("second"), c.secondUnlockedOnReentry);
        EXPECT_EQ(isLocked("second"), !c.secondUnlockedOnReentry);
    }
}

} // namespace
