#pragma once
// Registers the player's component types: Player, Lightsaber and CameraManager. The two enemy
// detectors that live beside them are registered with the enemy types (RegisterEnemyTypes).
void RegisterPlayerTypes();
