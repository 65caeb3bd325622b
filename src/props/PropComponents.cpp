/*
 * Registers the four prop components under text names and ties each listed field name to the
 * member it stands for. The calls on one component are chained, and a member that is not listed
 * cannot be reached by name through this registration. The names are plain strings, so renaming a
 * member in code does not change the name that data must use.
 */
#include "props/PropComponents.h"

#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"

#include "props/LockerObject.h"
#include "props/ObjectGenerator.h"
#include "props/StateChangerObject.h"
#include "props/SwitcherObject.h"

namespace farm {

void registerPropComponents(platform::ComponentRegistry& registry) {
    // currentState, stop, defaultRotationY and the two bounds are left out: they are running
    // state, and LockerObject::start() sets all of them but stop, which begins false.
    registry.add<LockerObject>("LockerObject")
        .field("arrayOfAreaUnderConsidration", &LockerObject::arrayOfAreaUnderConsidration)
        .field("isToHideAlsoWhenClosed", &LockerObject::isToHideAlsoWhenClosed)
        .field("isWorkingIndependently", &LockerObject::isWorkingIndependently)
        .field("isAngleBased", &LockerObject::isAngleBased)
        .field("rotationAngleY", &LockerObject::rotationAngleY)
        .field("OpenStateImage", &LockerObject::OpenStateImage)
        .field("CloseStateImage", &LockerObject::CloseStateImage)
        .field("isColliderBased", &LockerObject::isColliderBased)
        .field("openingSound", &LockerObject::openingSound)
        .field("closingSound", &LockerObject::closingSound);

    registry.add<SwitcherObject>("SwitcherObject")
        .field("isParticleSystemBased", &SwitcherObject::isParticleSystemBased)
        .field("arrayOfToTurnOn", &SwitcherObject::arrayOfToTurnOn)
        .field("arrayOfParticleSystems", &SwitcherObject::arrayOfParticleSystems)
        .field("isParticleLoopBased", &SwitcherObject::isParticleLoopBased)
        .field("tappingSound", &SwitcherObject::tappingSound)
        .field("touchCount", &SwitcherObject::touchCount);

    // The field names repeat the members' spelling letter for letter, arrayOfAnimatioinClips
    // included; a corrected string would be a different name.
    registry.add<StateChangerObject>("StateChangerObject")
        .field("isSpriteBased", &StateChangerObject::isSpriteBased)
        .field("arrayOfSpritesToChangeWith", &StateChangerObject::arrayOfSpritesToChangeWith)
        .field("arrayOfAnimatioinClips", &StateChangerObject::arrayOfAnimatioinClips)
        .field("tappingSound", &StateChangerObject::tappingSound)
        .field("touchCount", &StateChangerObject::touchCount);

    // currentIndexToActive is listed, so a dispenser can begin part way: 2 with three held items
    // hands out the third first. A negative value is set to 0 at the first tap that hands out a
    // held item.
    registry.add<ObjectGenerator>("ObjectGenerator")
        .field("arrayOfObjectsHolding", &ObjectGenerator::arrayOfObjectsHolding)
        .field("isObjectToHideAutoAtStart", &ObjectGenerator::isObjectToHideAutoAtStart)
        .field("currentIndexToActive", &ObjectGenerator::currentIndexToActive)
        .field("instantiationPoint", &ObjectGenerator::instantiationPoint)
        .field("isGenerateInfinite", &ObjectGenerator::isGenerateInfinite)
        .field("isObjectPickWhenClick", &ObjectGenerator::isObjectPickWhenClick)
        .field("tappingSound", &ObjectGenerator::tappingSound);
}

} // namespace farm
