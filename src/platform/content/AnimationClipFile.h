#pragma once
// An animation clip from its parsed file (the format is in docs/animation.md).

#include "platform/animation/AnimationClip.h"
#include "platform/content/JsonFwd.h"

#include <string>

namespace platform {

class Assets;

// A ContentError naming `label` (the file) and the entry at fault when the clip cannot be played
// as written. `name` is the clip's name when the file gives none; sprites load through `assets`.
AnimationClip readAnimationClip(const Json& description, const std::string& label, const std::string& name,
                                Assets& assets);

} // namespace platform
