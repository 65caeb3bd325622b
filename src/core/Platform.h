#pragma once
// The engine's names the game's behaviours are written in, declared but not defined: a file
// includes the engine headers of what it uses, and a header that only holds a Ref, a pointer or a
// clip needs nothing more than this.

#include <memory>

namespace platform {
class Animator;
class AudioSource;
class Camera;
class Collider2D;
class GameObject;
class ParticleSystem;
class Physics2D;
class PolylineRenderer;
class SkinnedSpriteMesh;
class SpriteRenderer;
class Transform;
class Tween;
class UiButton;
class UiText;
struct AnimationClip;
struct AudioClip;
struct Sprite;
struct Template;
} // namespace platform

namespace farm {
using namespace platform;

using SoundClip = std::shared_ptr<const AudioClip>;
using AnimationClipAsset = std::shared_ptr<const AnimationClip>;
} // namespace farm
