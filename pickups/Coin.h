#pragma once
// A reward coin. The finish line and the enemy groups hold them; the pickup behaviour (spin, fly to
// the player, count) comes with the pickups work.
#include "engine/core/Component.h"

class Coin : public Component {};
