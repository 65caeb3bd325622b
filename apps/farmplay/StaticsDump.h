#pragma once
// The game's process-wide state, which no scene object holds, for the dump: one entry per
// module of the game.
//   "touchCore": {"maxHeightFromCenter": 5.4, "selectedItem": null, "cameraStop": false}
//   "services": {"AdsManager": {"videoAdsID": "...", ..., "FirstTimeFlag": true},
//                "GameManager": {"texture": "600x360", "link": null, "boolyesno": ""}}

#include "platform/content/Json.h"

namespace farmplay {

platform::Json dumpStatics();

} // namespace farmplay
