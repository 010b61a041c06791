#include "enemies/Gun.h"

#include "gamecore/GameConstants.h"

void Gun::Fire() {
    Launch(PoolTags::kBullet, kBulletScale, true);
}
