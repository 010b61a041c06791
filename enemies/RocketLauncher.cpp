#include "enemies/RocketLauncher.h"

#include "gamecore/GameConstants.h"

void RocketLauncher::Fire() {
    Launch(PoolTags::kMissile, kMissileScale, false);
}
