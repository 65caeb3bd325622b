#pragma once
// The game's process-wide state, which no scene object holds, for the dump: one entry per
// module of the game.
//   "touchCore": {"maxHeightFromCenter": 5.4, "selectedItem": null, "cameraStop": false}
//   "services": {"AdsManager": {"videoAdsID": "...", ..., "FirstTimeFlag": true},
//                "GameManager": {"texture": "600x360", "link": null, "boolyesno": ""}}
//   "flow": {"LoadingScene": {"SceneNumber": 2, "showVideoAd": false, "AdCount": 0, "bar": 0.4},
//            "ScreenFader": {"object": "Fader", "a": 0.2, "FadingDirection": -1}, ...}

#include "platform/content/Json.h"

namespace platform {
class Engine;
}

namespace farmplay {

platform::Json dumpStatics(const platform::Engine& engine);

} // namespace farmplay
