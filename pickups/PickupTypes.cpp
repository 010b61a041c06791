#include "pickups/PickupTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "pickups/Coin.h"
#include "pickups/PlusOne.h"

void RegisterPickupTypes() {
    ComponentRegistry::Global().Register<PlusOne>("PlusOne");
    // Levels and finish lines lay out and reveal their coins already; the pickup itself comes later.
    ComponentRegistry::Global().Register<Coin>("Coin");
}
