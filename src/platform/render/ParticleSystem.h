#pragma once
// A particle effect: a simple emitter that, while it plays, sends out sprites at a rate, each
// living for a while, moving at a speed under gravity, its size and colour changing over its
// life. Stopping ends the emission; particles already out live out their life. Play and stop
// reach the effects on child objects too, as effects are built from several.
//
// Particles live in the world: once out they no longer follow the emitter. The effect steps in
// its update by the frame's game time, so it stands still at time scale 0 and while switched off;
// switching it off also clears its particles, as a fresh start on switching on expects.

#include "platform/base/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <span>
#include <vector>

namespace platform {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0.0f;
    float lifetime = 0.0f; // the effect's startLifetime when it was sent out
};

class ParticleSystem final : public Renderer {
public:
    ParticleSystem() : Renderer(RendererKind::Particles) {}

    // So that a huge rate cannot eat memory: while this many live, emission waits.
    static constexpr int maximumParticles = 1000;

    // One cycle of emission, in seconds; a looping effect starts the next cycle at its end.
    float duration = 1.0f;
    bool loop = true;
    // Plays each time the effect is switched on.
    bool playOnAwake = false;
    // Particles a second while emitting.
    float rateOverTime = 10.0f;
    float startLifetime = 1.0f;
    // World units a second, along the emitter's up direction, turned by up to half of
    // `spreadDegrees` either way (a fan that wide).
    float startSpeed = 1.0f;
    float spreadDegrees = 30.0f;
    // World units a second squared, downward.
    float gravity = 0.0f;
    // The drawn height in world units at birth and at death, linear in between; the width follows
    // the sprite's shape, a square without one.
    float startSize = 0.2f;
    float endSize = 0.2f;
    // Over life, linear; the sprite is tinted by it.
    Color startColor;
    Color endColor;
    // None draws flat squares.
    std::shared_ptr<const Sprite> sprite;

    // Starts a cycle unless already emitting; an effect switched off does not play.
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    // True while emitting or while emitted particles still live.
    bool isAlive() const;
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }

    // Oldest first.
    std::span<const Particle> particles() const { return particles_; }
    float sizeOf(const Particle& particle) const;
    Color colorOf(const Particle& particle) const;
    // The drawn width and height of a particle of this size.
    Vec2 drawnSize(float size) const;

    // The box of the live particles as drawn at their largest; a point at the emitter without any.
    Bounds bounds() const override;

    // Ages, moves and sends out particles over `seconds` of game time; done by update.
    void simulate(float seconds);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void emit(float seconds);
    void sendOut(int count);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    double cycleTime_ = 0.0;
    // Particles due but not yet sent out: the fraction a frame's rate leaves over.
    double owed_ = 0.0;
};

} // namespace platform
