/*
 * Supplies the particle half of SwitcherObject in two forms, chosen by FARM_WITHOUT_PARTICLES.
 * With particles, the effects are registered as a field and played or stopped together. Without
 * them, the same functions still exist, so callers need no conditions of their own.
 */
#include "props/SwitcherParticles.h"

#ifndef FARM_WITHOUT_PARTICLES

#include "platform/render/ParticleSystem.h"

namespace farm {

void addParticleSystemsField(platform::ComponentTypeBuilder<SwitcherObject>& switcher) {
    switcher.field("arrayOfParticleSystems", &SwitcherObject::arrayOfParticleSystems);
}

void SwitcherObject::PlayEffects() {
    for (const Ref<ParticleSystem>& effect : arrayOfParticleSystems)
        if (ParticleSystem* system = effect.get())
            system->play(true);
}

void SwitcherObject::StopEffects() {
    for (const Ref<ParticleSystem>& effect : arrayOfParticleSystems)
        if (ParticleSystem* system = effect.get())
            system->stop(true);
}

// Only the first effect sets the length, however long the others run.
float SwitcherObject::FirstEffectDuration() const {
    if (arrayOfParticleSystems.empty())
        return 0.0f;
    const ParticleSystem* first = arrayOfParticleSystems.front().get();
    return first ? first->duration : 0.0f;
}

} // namespace farm

#else

namespace farm {

// The field stays unregistered here, since this build has no particle type to bind it to.
void addParticleSystemsField(platform::ComponentTypeBuilder<SwitcherObject>&) {}

void SwitcherObject::PlayEffects() {
    log().error("Particle effects are not available");
}

void SwitcherObject::StopEffects() {
    log().error("Particle effects are not available");
}

// Zero makes the timed sound stop wait for no time.
float SwitcherObject::FirstEffectDuration() const {
    return 0.0f;
}

} // namespace farm

#endif
