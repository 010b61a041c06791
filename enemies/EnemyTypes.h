#pragma once
// Registers the enemy component types (Opponent, EnemyGroup, the armed enemies, their weapons and
// projectiles, CombatStats).
void RegisterEnemyTypes();
