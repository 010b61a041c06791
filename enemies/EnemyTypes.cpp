#include "enemies/EnemyTypes.h"

#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "engine/core/ComponentRegistry.h"

void RegisterEnemyTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Opponent>("Opponent");
    registry.Register<EnemyGroup>("EnemyGroup");
}
