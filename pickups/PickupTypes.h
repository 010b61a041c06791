#pragma once
// Registers the pickup component types: the coin, its magnet zone and the floating "PlusOne" marker.
void RegisterPickupTypes();
