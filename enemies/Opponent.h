#pragma once
// An enemy. Other parts of the game hold and call it (detectors, projectiles, groups, the player).
// Its behaviour (life, splitting, chasing, the contact with the player) comes with the enemy work.
#include "engine/core/Component.h"

class Opponent : public Component {};
