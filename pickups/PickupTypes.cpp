/*
 * Enters the three pickup components in the global registry, each under a string equal to its
 * class name.
 */
#include "pickups/PickupTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "pickups/Coin.h"
#include "pickups/CoinDrag.h"
#include "pickups/PlusOne.h"

void RegisterPickupTypes() {
    ComponentRegistry::Global().Register<PlusOne>("PlusOne");
    ComponentRegistry::Global().Register<Coin>("Coin");
    ComponentRegistry::Global().Register<CoinDrag>("CoinDrag");
}
