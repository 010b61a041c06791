#pragma once
// Registers the pickup component types (the floating "PlusOne" marker).
void RegisterPickupTypes();
