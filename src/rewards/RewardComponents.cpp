/*
 * Binds RewardedVideo to its scene-file name, with the fields a scene fills in and the methods
 * reached by name; "turnoffimage" is also the string OnPressed passes to invoke, so the two
 * spellings belong together.
 */
#include "rewards/RewardComponents.h"

#include "rewards/RewardedVideo.h"

namespace farm {

void registerRewardComponents(platform::ComponentRegistry& registry) {
    registry.add<RewardedVideo>("RewardedVideo")
        .field("arrayOfButtonsToHide", &RewardedVideo::arrayOfButtonsToHide)
        .field("videoIcon", &RewardedVideo::videoIcon)
        .field("VideoAdPopUp", &RewardedVideo::VideoAdPopUp)
        .field("nointernet", &RewardedVideo::nointernet)
        .method("ShowVideoAdPopUp", &RewardedVideo::ShowVideoAdPopUp)
        .method("OnPressed", &RewardedVideo::OnPressed)
        .method("OnNoButtonPressed", &RewardedVideo::OnNoButtonPressed)
        .method("turnoffimage", &RewardedVideo::turnoffimage)
        .method("HandleShowResult", &RewardedVideo::HandleShowResult);
}

} // namespace farm
