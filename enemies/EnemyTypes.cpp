/*
 * Adds the enemy components to the global registry, which ties each class to a string key.
 */
#include "enemies/EnemyTypes.h"

#include "enemies/Bullet.h"
#include "enemies/CombatStats.h"
#include "enemies/EnemyGroup.h"
#include "enemies/Gun.h"
#include "enemies/GunOpponent.h"
#include "enemies/Missile.h"
#include "enemies/Opponent.h"
#include "enemies/RocketLauncher.h"
#include "enemies/RocketOpponent.h"
#include "engine/core/ComponentRegistry.h"

void RegisterEnemyTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    // The key is the string, not the class: renaming a class leaves its key as it was until the
    // string is edited too.
    registry.Register<Opponent>("Opponent");
    registry.Register<EnemyGroup>("EnemyGroup");
    registry.Register<GunOpponent>("GunOpponent");
    registry.Register<RocketOpponent>("RocketOpponent");
    registry.Register<Gun>("Gun");
    registry.Register<RocketLauncher>("RocketLauncher");
    registry.Register<Bullet>("Bullet");
    registry.Register<Missile>("Missile");
    registry.Register<CombatStats>("CombatStats");
}
