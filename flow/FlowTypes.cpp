#include "flow/FlowTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ButtonActions.h"
#include "gamecore/EventManager.h"
#include "flow/FinishLine.h"
#include "flow/FinishLineDirecter.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/MainMenuScript.h"
#include "flow/TutorialLevel.h"
#include "flow/TutorialLevelStep.h"
#include "flow/VarnelChecker.h"

void RegisterFlowTypes() {
    // The bus delivers before every other per-frame step.
    ComponentRegistry::Global().Register<EventManager>("EventManager", -1000);
    // The game scene and the level templates name these.
    ComponentRegistry::Global().Register<GameManager>("GameManager");
    ComponentRegistry::Global().Register<LevelManager>("LevelManager");
    ComponentRegistry::Global().Register<Level>("Level");
    ComponentRegistry::Global().Register<TutorialLevel>("TutorialLevel");
    ComponentRegistry::Global().Register<TutorialLevelStep>("TutorialLevelStep");
    ComponentRegistry::Global().Register<FinishLine>("FinishLine");
    ComponentRegistry::Global().Register<FinishLineDirecter>("FinishLineDirecter");
    ComponentRegistry::Global().Register<MainMenuScript>("MainMenuScript");
    ComponentRegistry::Global().Register<VarnelChecker>("VarnelChecker");
    // The result screen's continue and retry buttons.
    ButtonActions::Register<GameManager>("GoToNextLevel", &GameManager::GoToNextLevel);
}
