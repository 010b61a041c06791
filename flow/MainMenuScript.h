#pragma once
// The menu over the game scene until the play starts: the coin total, the level caption and the
// level track (a row of numbered circles showing the current level among its neighbours).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Animator;
class LevelManager;
class Text;

class MainMenuScript final : public Component {
public:
    static Ref<MainMenuScript> Instance;

    Ref<GameObject> mainMenuPanel;
    Ref<Animator> startTextAnimator;
    Ref<Animator> stopTextAnimator;
    Ref<GameObject> upperBlock;
    Ref<Text> coinText;
    Ref<Text> levelText;
    std::vector<Ref<Text>> worldLevelTexts;
    std::vector<Ref<Animator>> worldLevelCircleAnimators;
    std::vector<Ref<Animator>> littleWorldLevelCircleAnimators;
    // Boss levels: a mark per circle (same order as the circles) and a caption beside the level
    // caption, shown where the spawner's template of the level is a boss level. All optional.
    Ref<LevelManager> levelManager;
    std::vector<Ref<GameObject>> bossMarks;
    Ref<GameObject> bossCaption;
    int level = 0;
    int coins = 0;

    // Hides the menu: at once for the tutorial, else after the start text animation.
    void StartGame(bool isTutorial);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Shows the level track's states again, after the panel was switched off and on (a panel's
    // animators start over when it comes back). Nothing on the tutorial, which has no track.
    void ShowTrack();

private:
    void PrepareLevelStructure();
    void MarkBossLevels(int firstShown);
    Routine StartTextAnimation();
};
