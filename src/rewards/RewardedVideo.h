#pragma once
// A locked next button: pressing it offers a video, and once one was watched to the end the
// GoToNextSceneDirect beside it takes the clicks, for good (remembered under the object's name).

#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace farm {

class RewardedVideo final : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> arrayOfButtonsToHide;
    platform::Ref<platform::GameObject> videoIcon;
    platform::Ref<platform::GameObject> VideoAdPopUp;
    // Shown for a second when no video is ready.
    platform::Ref<platform::GameObject> nointernet;

    // What the video service reports at the end of a video.
    static constexpr int Failed = 0;
    static constexpr int Skipped = 1;
    static constexpr int Finished = 2;

    void ShowVideoAdPopUp();
    void OnPressed();
    void OnNoButtonPressed();
    void turnoffimage();
    void HandleShowResult(int result);

protected:
    void start() override;
    void update() override;

private:
    void unlock();

    platform::Ref<platform::UiButton> myButton;
    std::string placementId = "rewardedVideo";
    bool adAvailable = false;
};

} // namespace farm
