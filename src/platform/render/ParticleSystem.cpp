/*
 * Each step ages and moves the live particles, removes those past their lifetime, and only then
 * has emit work out how many new ones are due and sendOut append them. New particles therefore
 * first move on the following step, and the places of dead ones are free before the cap is
 * applied. play and stop only switch emission, while disabling also clears the particles. Size,
 * colour and shape are derived from age and the current settings, so changing those affects
 * particles already out.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/base/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Rounding in a frame's share of the rate must not lose the particle that completes a whole.
constexpr double countTolerance = 1e-6;

Color mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

float lifeFraction(const Particle& particle) {
    return clamp01(particle.age / particle.lifetime);
}
} // namespace

void ParticleSystem::play(bool withChildren) {
    if (withChildren) {
        // Passing false keeps each effect from walking its own children again; this effect is
        // reached only as part of the list.
        for (ParticleSystem* effect : getComponentsInChildren<ParticleSystem>(true))
            effect->play(false);
        return;
    }
    if (emitting_ || !isActiveAndEnabled())
        return;
    emitting_ = true;
    cycleTime_ = 0.0;
    // A fraction left from an earlier run would bring the first particle early.
    owed_ = 0.0;
}

void ParticleSystem::stop(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* effect : getComponentsInChildren<ParticleSystem>(true))
            effect->stop(false);
        return;
    }
    emitting_ = false;
}

bool ParticleSystem::isAlive() const {
    return emitting_ || !particles_.empty();
}

float ParticleSystem::sizeOf(const Particle& particle) const {
    return std::max(0.0f, startSize + (endSize - startSize) * lifeFraction(particle));
}

Color ParticleSystem::colorOf(const Particle& particle) const {
    return mix(startColor, endColor, lifeFraction(particle));
}

Vec2 ParticleSystem::drawnSize(float size) const {
    if (!sprite || !(sprite->pixelSize.y > 0.0f))
        return {size, size};
    return {size * sprite->pixelSize.x / sprite->pixelSize.y, size};
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return {transform().worldPosition(), Vec3(0.0f)};
    Vec3 low = particles_.front().position, high = low;
    for (const Particle& particle : particles_) {
        low = glm::min(low, particle.position);
        high = glm::max(high, particle.position);
    }
    const Vec2 half = 0.5f * drawnSize(std::max({startSize, endSize, 0.0f}));
    return Bounds::fromMinMax(low - Vec3(half, 0.0f), high + Vec3(half, 0.0f));
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    if (playOnAwake)
        play(false);
}

void ParticleSystem::onDisable() {
    Renderer::onDisable();
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::update() {
    simulate(time().deltaTime());
}

void ParticleSystem::simulate(float seconds) {
    if (!(seconds > 0.0f))
        return;
    for (Particle& particle : particles_) {
        particle.age += seconds;
        particle.velocity.y -= gravity * seconds;
        particle.position += particle.velocity * seconds;
    }
    // Erasing keeps the order and sendOut appends, which is what keeps particles() oldest first.
    std::erase_if(particles_, [](const Particle& particle) { return !(particle.age < particle.lifetime); });
    if (emitting_)
        emit(seconds);
}

void ParticleSystem::emit(float seconds) {
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        emitting_ = false;
        return;
    }
    double emittingFor = seconds;
    // With 0.1 s left of a cycle that does not loop, a 0.25 s frame emits for 0.1 s and then
    // stops. The value can fall below 0 when duration is shortened during play.
    const double left = double(duration) - cycleTime_;
    const bool cycleEnds = !loop && emittingFor >= left;
    if (cycleEnds)
        emittingFor = std::max(0.0, left);
    // Wrapping keeps the time inside the cycle, so a loop switched off during play still stops at
    // the end of its current cycle.
    cycleTime_ = loop ? std::fmod(cycleTime_ + seconds, double(duration)) : cycleTime_ + emittingFor;

    const double rate = rateOverTime > 0.0f && std::isfinite(rateOverTime) ? double(rateOverTime) : 0.0;
    // At 10 a second, a frame of 0.25 s owes 2.5, sends 2 and keeps 0.5; the next owes 3.0 and
    // sends 3. The tolerance can round up past what is owed, hence the floor at 0 for the
    // remainder.
    owed_ += rate * emittingFor;
    const double due = std::floor(owed_ + countTolerance);
    owed_ = std::max(0.0, owed_ - due);
    // Whatever the cap keeps back is dropped, not saved up for a burst later.
    const double room = double(maximumParticles - particleCount());
    // The smaller is picked as a double, since a huge count due would not fit an int.
    sendOut(int(std::min(due, room)));
    if (cycleEnds)
        emitting_ = false;
}

void ParticleSystem::sendOut(int count) {
    if (count <= 0 || !(startLifetime > 0.0f))
        return;
    const Vec3 origin = transform().worldPosition();
    const Quat rotation = transform().worldRotation();
    const float halfSpread = 0.5f * std::clamp(spreadDegrees, 0.0f, 360.0f);
    Random& pick = random();
    for (int i = 0; i < count; ++i) {
        const float turn = glm::radians(pick.range(-halfSpread, halfSpread));
        const Vec3 direction =
            rotation * (glm::angleAxis(turn, Vec3(0.0f, 0.0f, 1.0f)) * Vec3(0.0f, 1.0f, 0.0f));
        particles_.push_back({origin, direction * startSpeed, 0.0f, startLifetime});
    }
}

} // namespace platform
