#pragma once
// An animation as the animator plays it: its name (the name of the animator state that plays
// it), its length, how its time wraps, the curves it drives on the animator's object and its
// descendants, and the events that call methods by name. content/animations/*.json holds clips;
// docs/animation.md describes the file.

#include "platform/animation/AnimationCurve.h"
#include "platform/scene/MethodArgument.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Sprite;

// What a curve drives: one axis of a local transform value (Euler degrees for the rotation), one
// channel of a sprite renderer's colour, its sprite or the object's own active flag.
enum class AnimatedValue { LocalPosition, LocalRotation, LocalScale, Color, Sprite, Active };

struct ClipCurve {
    // From the animator's object, one child name a step ("Arm/Hand"); empty for the object itself.
    std::string path;
    AnimatedValue value = AnimatedValue::LocalPosition;
    int component = 0; // x, y, z of a vector; r, g, b, a of a colour
    // Stepped for sprites and active flags: a sprite key's value indexes `sprites`, an active
    // key's is 1 or 0.
    AnimationCurve curve;
    std::vector<std::shared_ptr<const Sprite>> sprites;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    MethodArgument argument;
};

struct AnimationClip {
    std::string path; // content path
    std::string name;
    float length = 0.0f;
    WrapMode wrap = WrapMode::Once;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events; // in time order; equal times in file order

    bool loops() const { return wrap == WrapMode::Loop || wrap == WrapMode::PingPong; }
};

} // namespace platform
