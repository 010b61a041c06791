#pragma once
// Registers the shop's components, button actions and catalogue kinds. Call once at start-up.
void RegisterShopTypes();
