#pragma once
// The engine vocabulary the game's behaviours are written in.

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics2D.h"
#include "platform/Routine.h"
#include "platform/SkinnedSpriteMesh.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tweens.h"

#include <memory>

namespace farm {
using namespace platform;

using SoundClip = std::shared_ptr<const AudioClip>;
using AnimationClipAsset = std::shared_ptr<const AnimationClip>;
} // namespace farm
