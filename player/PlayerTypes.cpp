#include "player/PlayerTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "player/CameraManager.h"
#include "player/Lightsaber.h"
#include "player/Player.h"

void RegisterPlayerTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Player>("Player");
    registry.Register<Lightsaber>("Lightsaber");
    // After every Update and after the animators' LateUpdate, so the camera sees the posed hand.
    registry.Register<CameraManager>("CameraManager", CameraManager::kExecutionOrder);
}
