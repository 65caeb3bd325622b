#pragma once
// The engine vocabulary the game's behaviours are written in.

#include "platform/Engine.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Tweens.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <memory>

namespace farm {
using namespace platform;

using SoundClip = std::shared_ptr<const AudioClip>;
using AnimationClipAsset = std::shared_ptr<const AnimationClip>;
} // namespace farm
