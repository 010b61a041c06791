#pragma once
// Registers the enemy component types (Opponent, EnemyGroup) and the player's two enemy detectors
// (FirstDetector, SecondDetector), whose code lives with the player.
void RegisterEnemyTypes();
