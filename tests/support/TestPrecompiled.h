#pragma once
// The heavy headers nearly every test includes, compiled once and shared by the test programs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/base/Math.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Json.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
