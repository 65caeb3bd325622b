#pragma once
// The engine vocabulary the game's behaviours are written in.

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace farm {
using namespace platform;
} // namespace farm
