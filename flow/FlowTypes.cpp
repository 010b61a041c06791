/*
 * Fills two name tables for the game flow: component types in the component registry, and member
 * functions in the button action table. Both link text to code, so the strings are a contract with
 * the data that uses them. Registration has to run before anything looks up one of these names.
 */
#include "flow/FlowTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ButtonActions.h"
#include "gamecore/EventManager.h"
#include "flow/FinishLine.h"
#include "flow/FinishLineDirecter.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelEscalation.h"
#include "flow/LevelManager.h"
#include "flow/GameSettings.h"
#include "flow/MainMenuScript.h"
#include "flow/PauseMenu.h"
#include "flow/TutorialLevel.h"
#include "flow/TutorialLevelStep.h"
#include "flow/VarnelChecker.h"

void RegisterFlowTypes() {
    // The bus delivers before every other per-frame step.
    ComponentRegistry::Global().Register<EventManager>("EventManager", -1000);
    // The game scene and the level templates name these.
    ComponentRegistry::Global().Register<GameManager>("GameManager");
    // No order is passed from here on, so this function ranks only EventManager explicitly; code
    // in these components should not count on running before or after one another because of their
    // place in this list.
    ComponentRegistry::Global().Register<LevelManager>("LevelManager");
    ComponentRegistry::Global().Register<Level>("Level");
    ComponentRegistry::Global().Register<LevelEscalation>("LevelEscalation");
    // GameManager picks between the two kinds of level by the stored number: 0 spawns the
    // tutorial, while 5 calls LevelManager::Init(4).
    ComponentRegistry::Global().Register<TutorialLevel>("TutorialLevel");
    ComponentRegistry::Global().Register<TutorialLevelStep>("TutorialLevelStep");
    ComponentRegistry::Global().Register<FinishLine>("FinishLine");
    ComponentRegistry::Global().Register<FinishLineDirecter>("FinishLineDirecter");
    ComponentRegistry::Global().Register<MainMenuScript>("MainMenuScript");
    ComponentRegistry::Global().Register<VarnelChecker>("VarnelChecker");
    ComponentRegistry::Global().Register<GameSettings>("GameSettings");
    ComponentRegistry::Global().Register<PauseMenu>("PauseMenu");
    // The result screen's continue and retry buttons.
    ButtonActions::Register<GameManager>("GoToNextLevel", &GameManager::GoToNextLevel);
    // The settings panel and the pause and quit panels.
    ButtonActions::Register<GameSettings>("ToggleSound", &GameSettings::ToggleSound);
    // The string is the lookup key and the pointer is what runs, so the member function can be
    // renamed freely, but a changed string cuts off whatever asks for the action by its old name.
    ButtonActions::Register<GameSettings>("ToggleMusic", &GameSettings::ToggleMusic);
    ButtonActions::Register<GameSettings>("ToggleHaptics", &GameSettings::ToggleHaptics);
    ButtonActions::Register<GameSettings>("ToggleAnalytics", &GameSettings::ToggleAnalytics);
    ButtonActions::Register<GameSettings>("ToggleQuality", &GameSettings::ToggleQuality);
    ButtonActions::Register<GameSettings>("RefreshSettings", &GameSettings::RefreshSettings);
    ButtonActions::Register<GameSettings>("OpenSettings", &GameSettings::OpenSettings);
    ButtonActions::Register<GameSettings>("CloseSettings", &GameSettings::CloseSettings);
    ButtonActions::Register<PauseMenu>("Pause", &PauseMenu::Pause);
    ButtonActions::Register<PauseMenu>("Resume", &PauseMenu::Resume);
    // This key belongs to the pause menu alone. The result screen retries through GoToNextLevel,
    // which reloads the scene at the stored level: after level 4, a win has stored 5 and the
    // reload calls Init(4), while a loss leaves 4 stored and calls Init(3) again.
    ButtonActions::Register<PauseMenu>("Retry", &PauseMenu::Retry);
    ButtonActions::Register<PauseMenu>("AskToQuit", &PauseMenu::AskToQuit);
    ButtonActions::Register<PauseMenu>("Quit", &PauseMenu::Quit);
    ButtonActions::Register<PauseMenu>("StayInGame", &PauseMenu::StayInGame);
}
