#pragma once
// Registers the enemy component types (Opponent, EnemyGroup).
void RegisterEnemyTypes();
