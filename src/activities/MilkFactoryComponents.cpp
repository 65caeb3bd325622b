/*
 * Registers the milk factory's two components with the fields that data fills in. Neither lists a
 * method, since both subscribe their handlers to placing areas in code.
 */
#include "activities/ActivityComponents.h"
#include "platform/animation/Animator.h"

#include "activities/MilkBottlePacking.h"
#include "activities/MilkFactoryLogic.h"
#include "core/PlacingObjectData.h"
#include "platform/render/ParticleSystem.h"

namespace farm {

void registerMilkFactoryComponents(platform::ComponentRegistry& registry) {
    registry.add<MilkFactoryLogic>("MilkFactoryLogic")
        .field("cowPlacingArea", &MilkFactoryLogic::cowPlacingArea)
        .field("milkLayerInMachine", &MilkFactoryLogic::milkLayerInMachine)
        .field("drumMilkLayer", &MilkFactoryLogic::drumMilkLayer)
        .field("bottleBelt", &MilkFactoryLogic::bottleBelt)
        .field("MilkPS", &MilkFactoryLogic::MilkPS)
        .field("converyBeltSound", &MilkFactoryLogic::converyBeltSound)
        .field("fillingSound", &MilkFactoryLogic::fillingSound);

    // No placing area is listed here: this component takes the one on its own object, while
    // MilkFactoryLogic serves two areas and needs them given as fields.
    registry.add<MilkBottlePacking>("MilkBottlePacking")
        .field("MagicPS", &MilkBottlePacking::MagicPS)
        .field("beltAnimator", &MilkBottlePacking::beltAnimator)
        .field("packingSound", &MilkBottlePacking::packingSound);
}

} // namespace farm
