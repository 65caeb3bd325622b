/*
 * Keeps a button locked until a video has been watched to its end. start() reads the saved flag
 * and either unlocks at once or makes the button open the popup, while update() keeps adAvailable
 * current for OnPressed. The video's result comes back through a callback to HandleShowResult,
 * which saves the flag and unlocks. Unlocking destroys this component, so it has to be the last
 * step.
 */
#include "rewards/RewardedVideo.h"

#include "flow/GoToNextSceneDirect.h"
#include "flow/SceneObjects.h"
#include "platform/Engine.h"
#include "platform/content/Preferences.h"
#include "platform/services/Services.h"

namespace farm {

using namespace platform;

namespace {
constexpr int unlockedValue = 1;
constexpr float noticeSeconds = 1.0f;

// Turns the service's enum into the codes HandleShowResult takes; a value outside the three cases
// counts as Failed, which gives no reward.
int resultCode(VideoResult result) {
    switch (result) {
    case VideoResult::Failed:
        return RewardedVideo::Failed;
    case VideoResult::Skipped:
        return RewardedVideo::Skipped;
    case VideoResult::Finished:
        return RewardedVideo::Finished;
    }
    return RewardedVideo::Failed;
}
} // namespace

void RewardedVideo::start() {
    myButton = getComponent<UiButton>();
    // The object's name is the key: two buttons of the same name share one unlock, and a renamed
    // one is locked again.
    if (engine().preferences().getInt(gameObject().name(), 0) == unlockedValue) {
        unlock();
        return;
    }
    if (UiButton* button = myButton.get())
        button->onClick.add(this, &RewardedVideo::ShowVideoAdPopUp);
}

void RewardedVideo::update() {
    const PlacementVideoAds* videos = services().placementVideo;
    if (myButton)
        adAvailable = videos && videos->isReady(placementId);
}

void RewardedVideo::ShowVideoAdPopUp() {
    if (GameObject* popup = VideoAdPopUp.get())
        engine().uiSystem().showPopup(*popup);
    setActiveIfAny(VideoAdPopUp, true);
    setAllActive(arrayOfButtonsToHide, false);
}

void RewardedVideo::OnNoButtonPressed() {
    if (GameObject* popup = VideoAdPopUp.get())
        engine().uiSystem().hidePopup(*popup);
    setActiveIfAny(VideoAdPopUp, false);
    setAllActive(arrayOfButtonsToHide, true);
}

void RewardedVideo::OnPressed() {
    log().info("Clicked");
    PlacementVideoAds* videos = services().placementVideo;
    if (adAvailable && videos) {
        // Closing the popup first brings the hidden buttons back whatever the result of the video
        // will be.
        OnNoButtonPressed();
        // The result may come after the scene has gone; then there is no button left to unlock.
        videos->show(placementId, [self = Ref<RewardedVideo>(this)](VideoResult result) {
            if (RewardedVideo* alive = self.get())
                alive->engine().guard().run(*alive, "video result",
                                            [&] { alive->HandleShowResult(resultCode(result)); });
        });
        return;
    }
    setActiveIfAny(nointernet, true);
    invoke("turnoffimage", noticeSeconds);
}

void RewardedVideo::turnoffimage() {
    setActiveIfAny(nointernet, false);
}

void RewardedVideo::HandleShowResult(int result) {
    switch (result) {
    case Failed:
        log().error(
            "---------------------------------Video failed to show-------------------------------------");
        break;
    case Skipped:
        log().warning("------------------------Video was skipped - Do NOT reward the "
                      "player-------------------------------");
        break;
    case Finished:
        log().info("-----------------------------Video completed - Offer a reward to the "
                   "player-----------------------");
        engine().preferences().setInt(gameObject().name(), unlockedValue);
        unlock();
        break;
    default:
        break;
    }
}

// Runs from start() for a remembered unlock and from HandleShowResult for a finished video, each
// time after myButton was fetched. The popup handler comes off so that a click no longer opens the
// offer beside the enabled GoToNextSceneDirect.
void RewardedVideo::unlock() {
    if (UiButton* button = myButton.get()) {
        button->interactable = true;
        button->onClick.remove(this, &RewardedVideo::ShowVideoAdPopUp);
    }
    if (auto* next = getComponent<GoToNextSceneDirect>())
        next->setEnabled(true);
    if (GameObject* icon = videoIcon.get())
        engine().destroy(*icon);
    engine().destroy(*this);
}

} // namespace farm
