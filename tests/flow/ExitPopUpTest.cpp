// The quit confirmation and the privacy page: what the back key opens and when it does not, and
// the yes and no buttons.

#include "FlowStage.h"

#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"

#include <gmock/gmock.h>

namespace {

using namespace flow_stage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Logged when the back key opens the popup, so its count tells how often that happened.
const std::string exitLine = "Exit Button Pressed";

// The button finds its method by name when clicked; the target is written as an object's id and,
// after the colon, the component that owns the method.
Json callTo(const std::string& target, const std::string& method) {
    return {{"type", "UiButton"}, {"onClickCalls", {{{"target", target}, {"method", method}}}}};
}

// The id doubles as the object's name, so one word serves both the references in the scene and the
// lookups by name or path in the tests.
Json buttonCalling(const std::string& id, const std::string& target, const std::string& method) {
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "UiRect"}, {"size", {200, 80}}}, {{"type", "UiImage"}}, callTo(target, method)}}};
}

// The popup script sits on its own object, apart from the popup it switches, so it keeps polling
// the back key while the popup is inactive.
Json exitScene() {
    const Json popup = {{"type", "ExitPopUp"},
                        {"ExitPopBg", "#popup"},
                        {"blackTexture", "#black"},
                        {"arrayOfButtonsToHide", {"#a", "#b"}},
                        {"pp_Page", "#policy"},
                        {"buttonAudioSource", "#exit:AudioSource"},
                        {"buttonClickSound", "sounds/click.wav"}};
    // The page starts inactive, since an open page keeps the back key from opening the popup. It
    // hides the same two buttons as the popup does, so either one has to bring them back when it
    // closes.
    Json policy = plainObject("policy", false);
    policy["components"].push_back({{"type", "PrivacyPolicy"}, {"arrayOfButtonsToHide", {"#a", "#b"}}});
    // The popup is built without that false: it is the script that closes it by the end of the
    // first frame.
    Json exitPopup = plainObject("popup");
    exitPopup["children"] = {buttonCalling("yes", "#exit:ExitPopUp", "YesButton"),
                             buttonCalling("no", "#exit:ExitPopUp", "NoButton")};
    return sceneOf({{{"id", "exit"},
                     {"name", "Exit"},
                     {"components", {{{"type", "AudioSource"}, {"playOnStart", false}}, popup}}}},
                   {plainObject("a"), plainObject("b"), plainObject("black"), exitPopup, policy,
                    buttonCalling("openPolicy", "#policy:PrivacyPolicy", "OnEnablePolicy"),
                    buttonCalling("closePolicy", "#policy:PrivacyPolicy", "OnDisablePolicy")});
}

class ExitPopUpTest : public FlowTest {
protected:
    // The first frame runs here, so each test begins after the scripts have started and the popup
    // has been closed.
    void SetUp() override {
        world.openSceneText(exitScene().dump());
        world.step();
    }
    // A short press that is over after its frame; backKeyPress and backKeyRelease are used instead
    // where the key has to stay down over several frames.
    void backKey() {
        world.input().backKey();
        world.step();
    }
    // Popup and black texture must agree. If only one of them switched, both this and popupClosed
    // would be false.
    bool popupOpen() { return isActive("popup") && isActive("black"); }
    bool popupClosed() { return !isActive("popup") && !isActive("black"); }
    std::size_t clicks() { return world.engine().recordedAudio().timesStarted("click"); }
    // The yes and no buttons are children of the popup, so their path leads through it.
    void clickIn(const std::string& button) {
        world.find("Canvas/popup/" + button)->getComponent<UiButton>()->click();
    }
};

TEST_F(ExitPopUpTest, StartsClosedAndTheBackKeyOpensItOverTheHiddenButtons) {
    EXPECT_TRUE(popupClosed());
    backKey();
    EXPECT_TRUE(popupOpen());
    EXPECT_FALSE(isActive("a"));
    EXPECT_FALSE(isActive("b"));
    EXPECT_EQ(world.log().count(exitLine), 1u);
}

TEST_F(ExitPopUpTest, HoldingTheKeyOpensItInTheFirstFrameAndDoesNothingMore) {
    world.input().backKeyPress();
    world.step();
    EXPECT_TRUE(popupOpen());
    // Opening the popup has just hidden a and b, so the record is emptied; whatever appears in it
    // afterwards comes from the held key or its release.
    SwitchOffProbe::switchedOff.clear();
    world.step(10);
    world.input().backKeyRelease();
    world.step();
    // The script looks at the key being held, so eleven frames with the key down could have opened
    // it eleven times; an open popup is what stops the repeats.
    EXPECT_EQ(world.log().count(exitLine), 1u);
    EXPECT_THAT(SwitchOffProbe::switchedOff, IsEmpty());
}

TEST_F(ExitPopUpTest, TheBackKeyWhileItIsOpenChangesNothing) {
    backKey();
    SwitchOffProbe::switchedOff.clear();
    // The second press neither closes the popup nor hides the buttons again.
    backKey();
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(world.log().count(exitLine), 1u);
    EXPECT_THAT(SwitchOffProbe::switchedOff, IsEmpty());
}

TEST_F(ExitPopUpTest, TheBackKeyWhileThePrivacyPageIsOpenLeavesItClosed) {
    // Anything switched off while the scene started is dropped here, so the exact match below sees
    // only what opening the page hides, in list order.
    SwitchOffProbe::switchedOff.clear();
    click("openPolicy");
    EXPECT_TRUE(isActive("policy"));
    EXPECT_THAT(SwitchOffProbe::switchedOff, ElementsAre("a", "b"));
    backKey();
    EXPECT_TRUE(popupClosed());
    EXPECT_EQ(world.log().count(exitLine), 0u);

    click("closePolicy");
    EXPECT_FALSE(isActive("policy"));
    EXPECT_TRUE(isActive("a"));
    EXPECT_TRUE(isActive("b"));
    // The same key works once the page is closed, which shows that the earlier press was refused
    // because of the page and left nothing stuck.
    backKey();
    EXPECT_TRUE(popupOpen());
}

// The test is on the key being held: a key still held when the page closes opens the popup.
TEST_F(ExitPopUpTest, AKeyStillHeldWhenThePrivacyPageClosesOpensIt) {
    click("openPolicy");
    world.input().backKeyPress();
    world.step(3);
    EXPECT_TRUE(popupClosed());
    // The click closes the page between frames; the popup opens in the step after it, when the
    // script next finds the key down.
    click("closePolicy");
    world.step();
    EXPECT_TRUE(popupOpen());
    world.input().backKeyRelease();
    world.step();
    EXPECT_EQ(world.log().count(exitLine), 1u);
}

TEST_F(ExitPopUpTest, YesClicksAndQuits) {
    backKey();
    clickIn("yes");
    EXPECT_EQ(clicks(), 1u);
    // Quitting is only a request on the engine, so the test can go on and read it.
    EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(ExitPopUpTest, NoClicksClosesAndBringsTheButtonsBack) {
    backKey();
    clickIn("no");
    EXPECT_EQ(clicks(), 1u);
    EXPECT_FALSE(world.engine().quitRequested());
    // No frame is stepped after the click: the popup closes and the buttons return within the call
    // itself.
    EXPECT_TRUE(popupClosed());
    EXPECT_TRUE(isActive("a"));
    EXPECT_TRUE(isActive("b"));
    // And the key opens it again.
    backKey();
    EXPECT_TRUE(popupOpen());
}

} // namespace

namespace {

// Scene files and the runner reach these by name; a misspelt registration leaves a button dead.
TEST(PopupNamesTest, EveryFieldAndOperationIsRegisteredByItsName) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> methods;
    };
    const Case cases[] = {
        {"GoToNextSceneDirect",
         {"arrayOfButtonsToHide", "nextSceneName", "showAdNext", "isUseSaving"},
         {"GoToNextScene", "ShowAds"}},
        {"ExitPopUp",
         {"ExitPopBg", "blackTexture", "arrayOfButtonsToHide", "pp_Page", "buttonAudioSource",
          "buttonClickSound"},
         {"YesButton", "NoButton"}},
        {"PrivacyPolicy", {"arrayOfButtonsToHide"}, {"OnEnablePolicy", "OnDisablePolicy"}},
        {"RateUsScript",
         {"blackTexture", "rateUsPopUp", "isCounterBased", "afterHowMuchIteration"},
         {"ShowRateUsPopUp", "rateUsButton", "WillRateUsLaterButton", "HideRateUs"}},
        {"RewardedVideo",
         {"arrayOfButtonsToHide", "videoIcon", "VideoAdPopUp", "nointernet"},
         {"ShowVideoAdPopUp", "OnPressed", "OnNoButtonPressed", "turnoffimage", "HandleShowResult"}},
    };
    // The world is created for its registry of component types; no scene is opened.
    TestWorld launch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const platform::ComponentType* type = launch.registry().find(c.type);
        // The type is dereferenced below, so a missing one ends the whole test here, whereas a
        // missing field or method is reported and the rest are still checked.
        ASSERT_NE(type, nullptr);
        for (const char* field : c.fields)
            EXPECT_NE(type->findField(field), nullptr) << field;
        for (const char* method : c.methods)
            EXPECT_NE(type->findMethod(method), nullptr) << method;
    }
}

} // namespace
