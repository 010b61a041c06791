#include "player/PlayerTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "player/AimLine.h"
#include "player/BlockFader.h"
#include "player/CameraManager.h"
#include "player/FirstDetector.h"
#include "player/Lightsaber.h"
#include "player/Player.h"
#include "player/SwordHitOnCut.h"
#include "player/SecondDetector.h"

void RegisterPlayerTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Player>("Player");
    registry.Register<SwordHitOnCut>("SwordHitOnCut");
    // After the player's movement frame, whatever the order of the scene file: a frame's movement
    // never arms a saber that the same frame's catch brings back.
    registry.Register<Lightsaber>("Lightsaber", Lightsaber::kExecutionOrder);
    // After every Update and after the animators' LateUpdate, so the camera sees the posed hand.
    registry.Register<CameraManager>("CameraManager", CameraManager::kExecutionOrder);
    // The two enemy detectors that ride with the player.
    registry.Register<FirstDetector>("FirstDetector");
    registry.Register<SecondDetector>("SecondDetector");
    // The floor line of the next throw, after the saber's charge of the frame.
    registry.Register<AimLine>("AimLine", AimLine::kExecutionOrder);
    // Blocks between the camera and the player fade, once the camera has moved.
    registry.Register<BlockFader>("BlockFader", BlockFader::kExecutionOrder);
}
