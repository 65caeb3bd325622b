#pragma once
// A growing plant on a plot. When its own data calls PickUpVegetable, the dirt fades, the
// vegetable comes out onto the plot ready to be dragged off, and the plant goes.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <vector>

namespace farm {

class VegetableController final : public Component {
public:
    std::vector<Ref<SpriteRenderer>> arrayOfDirt = std::vector<Ref<SpriteRenderer>>(2);
    // Carries an Interactable.
    Ref<GameObject> VegetableObject;

    void PickUpVegetable();

private:
    void hideDirt();
};

} // namespace farm
