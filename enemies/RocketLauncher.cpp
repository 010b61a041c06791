/*
 * Fires through Weapon::Launch; the sound plays even when the pool gives no missile.
 */
#include "enemies/RocketLauncher.h"

#include "engine/audio/Audio.h"
#include "gamecore/GameConstants.h"

void RocketLauncher::Fire() {
    Launch(PoolTags::kMissile, kMissileScale, false);
    Audio::Play(Sounds::kMissileLaunch);
}
