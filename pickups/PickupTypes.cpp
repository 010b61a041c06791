#include "pickups/PickupTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "pickups/PlusOne.h"

void RegisterPickupTypes() {
    ComponentRegistry::Global().Register<PlusOne>("PlusOne");
}
