/*
 * Fills the menu over the game scene from stored preferences and plays it away when the play
 * starts. Awake reads the level and, unless it is 0, the coins, then lays out the track through
 * PrepareLevelStructure, which passes the number of the first circle on to MarkBossLevels.
 * ShowTrack repeats that layout from the level kept in memory, without reading the preferences
 * again. StartGame switches the panel off and, outside the tutorial, leaves the two text animators
 * to the StartTextAnimation routine.
 */
#include "flow/MainMenuScript.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "flow/LevelManager.h"
#include "gamecore/GameConstants.h"

Ref<MainMenuScript> MainMenuScript::Instance;

void MainMenuScript::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("mainMenuPanel", mainMenuPanel);
    v.Field("startTextAnimator", startTextAnimator);
    v.Field("stopTextAnimator", stopTextAnimator);
    v.Field("upperBlock", upperBlock);
    v.Field("coinText", coinText);
    v.Field("levelText", levelText);
    v.Field("worldLevelTexts", worldLevelTexts);
    v.Field("worldLevelCircleAnimators", worldLevelCircleAnimators);
    v.Field("littleWorldLevelCircleAnimators", littleWorldLevelCircleAnimators);
    v.Field("levelManager", levelManager);
    v.Field("bossMarks", bossMarks);
    v.Field("bossCaption", bossCaption);
}

void MainMenuScript::Awake() {
    Instance = this;
    level = PlayerPrefs::GetInt("LevelTemporary", 0, 0, std::numeric_limits<int>::max());
    // Level 0 leaves before the coins are read, so coins stays 0 and the track keeps the look the
    // scene gave it.
    if (level == 0) {
        if (upperBlock)
            upperBlock->SetActive(false);
        return;
    }
    PrepareLevelStructure();
    coins = PlayerPrefs::GetInt("CoinsTemporary", 0, 0, std::numeric_limits<int>::max());
    if (coinText)
        coinText->text = std::to_string(coins);
}

void MainMenuScript::ShowTrack() {
    if (level != 0)
        PrepareLevelStructure();
}

void MainMenuScript::PrepareLevelStructure() {
    if (levelText)
        levelText->text = "Level " + std::to_string(level);
    // The track pages through the levels n at a time. With 5 circles and level 7, pos is (6 % 5 +
    // 5) % 5 = 1, so the circles read 6 to 10 and the second is current. Adding n keeps pos from
    // going negative for a level below 1.
    const int n = static_cast<int>(worldLevelTexts.size());
    // The three lists must be as long as each other; a shorter one just leaves its circles alone.
    const int pos = n == 0 ? 0 : ((level - 1) % n + n) % n;
    // Comes before the return for an empty track, so the boss caption follows the level even
    // without circles.
    MarkBossLevels(level - pos);
    if (n == 0)
        return;
    const auto at = [](auto& list, int k) {
        return k < static_cast<int>(list.size()) ? list[k].Get() : nullptr;
    };
    for (int k = 0; k < n; ++k) {
        const long long shown = static_cast<long long>(level) + (k - pos);  // level may be the largest int
        if (Text* text = at(worldLevelTexts, k))
            text->text = std::to_string(shown);
        // Circles before the current one are finished in both lists; the current one changes only
        // its big circle, and later ones get just their number.
        if (k < pos) {
            if (Animator* big = at(worldLevelCircleAnimators, k))
                big->Play(AnimatorStates::kFinished);
            if (Animator* small = at(littleWorldLevelCircleAnimators, k))
                small->Play(AnimatorStates::kFinished);
        } else if (k == pos) {
            if (Animator* big = at(worldLevelCircleAnimators, k))
                big->Play(AnimatorStates::kOngoing);
        }
    }
}

void MainMenuScript::MarkBossLevels(int firstShown) {
    const LevelManager* spawner = levelManager.Get();
    // Without a level manager no level counts as a boss level, so the caption and marks are
    // switched off, not left as they were.
    const auto isBoss = [spawner](int stored) { return spawner && spawner->IsBossLevel(stored); };
    if (bossCaption)
        bossCaption->SetActive(isBoss(level));
    for (size_t k = 0; k < bossMarks.size(); ++k) {
        if (GameObject* mark = bossMarks[k].Get())
            mark->SetActive(isBoss(firstShown + static_cast<int>(k)));
    }
}

void MainMenuScript::Start() {
    if (stopTextAnimator)
        stopTextAnimator->Play(AnimatorStates::kHide, 0, 0.0f);
}

void MainMenuScript::StartGame(bool isTutorial) {
    if (mainMenuPanel)
        mainMenuPanel->SetActive(false);
    if (isTutorial) {
        if (startTextAnimator)
            startTextAnimator->gameObject().SetActive(false);
        if (stopTextAnimator)
            stopTextAnimator->gameObject().SetActive(false);
        return;
    }
    StartRoutine(StartTextAnimation());
}

Routine MainMenuScript::StartTextAnimation() {
    // The stop text has 1.5 seconds before both texts play kDisappear, and that state has 1 second
    // before the objects are switched off. The references are tested again after each wait, since
    // their objects may have gone meanwhile.
    if (stopTextAnimator)
        stopTextAnimator->Play(AnimatorStates::kAppear, 0, 0.0f);
    co_await WaitForSeconds(1.5f);
    if (startTextAnimator)
        startTextAnimator->Play(AnimatorStates::kDisappear, 0, 0.0f);
    if (stopTextAnimator)
        stopTextAnimator->Play(AnimatorStates::kDisappear, 0, 0.0f);
    co_await WaitForSeconds(1.0f);
    if (startTextAnimator)
        startTextAnimator->gameObject().SetActive(false);
    if (stopTextAnimator)
        stopTextAnimator->gameObject().SetActive(false);
}
