#pragma once
// A particle effect: a simple emitter that, while it plays, sends out sprites at a rate, each
// living for a while, moving at a speed under gravity, its size and colour changing over its
// life. Stopping ends the emission; particles already out live out their life. Play and stop
// reach the effects on child objects too, as effects are built from several.

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace platform {

class ParticleSystem final : public Renderer {
public:
    // One cycle of emission, in seconds; a looping effect starts the next cycle at its end.
    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = false;
    // Particles a second while emitting.
    float rateOverTime = 10.0f;
    float startLifetime = 1.0f;
    // World units a second, along the emitter's up direction spread by `spreadDegrees`.
    float startSpeed = 1.0f;
    float spreadDegrees = 30.0f;
    // World units a second squared, downward.
    float gravity = 0.0f;
    float startSize = 0.2f;
    float endSize = 0.2f;
    Color startColor;
    Color endColor;
    std::shared_ptr<const Sprite> sprite;

    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    // True while emitting or while emitted particles still live.
    bool isAlive() const;
    bool isEmitting() const;
    int particleCount() const;

    Bounds bounds() const override;
};

} // namespace platform
