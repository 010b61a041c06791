/*
 * Fires by launching a scaled pooled bullet, then playing the shot.
 */
#include "enemies/Gun.h"

#include "engine/audio/Audio.h"
#include "gamecore/GameConstants.h"

void Gun::Fire() {
    Launch(PoolTags::kBullet, kBulletScale, true);
    Audio::Play(Sounds::kBulletShot);
}
