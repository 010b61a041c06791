#include "flow/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "flow/FinishLineDirecter.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameStartedEvent.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/MainMenuScript.h"
#include "flow/MenuOverlay.h"
#include "flow/TutorialLevel.h"
#include "enemies/Bullet.h"
#include "enemies/Missile.h"
#include "player/FirstDetector.h"
#include "player/Player.h"
#include "sdk/varnel/Varnel.h"

Ref<GameManager> GameManager::Instance;

namespace {
constexpr const char* kLevelKey = "LevelTemporary";
constexpr const char* kCoinsKey = "CoinsTemporary";

void Show(const Ref<GameObject>& object, bool visible) {
    if (object)
        object->SetActive(visible);
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

// "+12": the coins won, written in place ("+" + std::to_string trips GCC 12's -Wrestrict at -O3,
// a false alarm in its inlined string insert).
std::string PlusCount(int count) {
    char text[16] = {'+'};
    const std::to_chars_result end = std::to_chars(text + 1, text + sizeof text, count);
    return std::string(text, end.ptr);
}
}  // namespace

void GameManager::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("player", player);
    v.Field("playerTransform", playerTransform);
    v.Field("gamePanel", gamePanel);
    v.Field("innerPartGamePanel", innerPartGamePanel);
    v.Field("finishPanel", finishPanel);
    v.Field("lossMarker", lossMarker);
    v.Field("lossHintText", lossHintText);
    v.Field("bulletLossHint", bulletLossHint);
    v.Field("missileLossHint", missileLossHint);
    v.Field("levelManager", levelManager);
    v.Field("currentLevelTextSlider", currentLevelTextSlider);
    v.Field("nextLevelTextSlider", nextLevelTextSlider);
    v.Field("nextLevelImageAnimator", nextLevelImageAnimator);
    v.Field("victoryPanel", victoryPanel);
    v.Field("losePanel", losePanel);
    v.Field("victoryRuban", victoryRuban);
    v.Field("continueButton", continueButton);
    v.Field("retryButton", retryButton);
    v.Field("sliderPercentageKilledText", sliderPercentageKilledText);
    v.Field("victoryRubanText", victoryRubanText);
    v.Field("percentageKillText", percentageKillText);
    v.Field("coinsText", coinsText);
    v.Field("newCoinsText", newCoinsText);
    v.Field("stars", stars);
    v.Field("starImages", starImages);
    v.Field("starAnimators", starAnimators);
    v.Field("levelSlider", levelSlider);
    v.Field("tutorialJoystickObject", tutorialJoystickObject);
    v.Field("tutorialText", tutorialText);
    v.Field("autoStart", autoStart);
}

std::string GameManager::FormatLevel(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, value < 0 ? "-%05lld" : "%05lld",
                  std::llabs(static_cast<long long>(value)));
    return buffer;
}

int GameManager::KillPercentage(int killed, int total) {
    if (total == 0)
        return killed > 0 ? 100 : 0;
    return static_cast<int>(std::floor(static_cast<float>(killed) / static_cast<float>(total) * 100.0f));
}

int GameManager::StarsFor(int killed, int total) {
    if (killed == total)
        return 3;
    const int p = KillPercentage(killed, total);
    if (p > 65)
        return 2;
    if (p >= 33)
        return 1;
    return 0;
}

void GameManager::Awake() {
    Instance = this;
    BecomeCurrent();
    Show(innerPartGamePanel, false);
    Show(finishPanel, false);
    Show(lossMarker, false);
    PrepareResultScreen();
    FinishedEvent(false);
    level = PlayerPrefs::GetInt(kLevelKey, 0, 0, std::numeric_limits<int>::max());
    coins = PlayerPrefs::GetInt(kCoinsKey, 0, 0, std::numeric_limits<int>::max());
    SetText(currentLevelTextSlider, std::to_string(level));
    SetText(nextLevelTextSlider, std::to_string(int64_t{level} + 1));
    SetText(victoryRubanText, level != 0 ? "LEVEL " + std::to_string(level) : "VICTORY");
    SetText(coinsText, std::to_string(coins));
    SetText(sliderPercentageKilledText, "0%");
    currentLevelString = FormatLevel(level);
    if (!levelManager)
        return;
    if (level != 0) {
        levelManager->Init(level - 1);
    } else {
        tutorialLevel = levelManager->SpawnTutorialLevel();
    }
}

// The result screen is first shown at the end of play; its animators are bound now so that showing
// it allocates nothing in that frame.
void GameManager::PrepareResultScreen() {
    if (!finishPanel)
        return;
    std::vector<Animator*> animators;
    finishPanel->GetComponentsInChildren(animators, true);
    for (Animator* animator : animators)
        animator->Prepare();
}

// Made once, at scene load: the end of play then raises it without allocating.
std::shared_ptr<GameFinishedEvent> GameManager::FinishedEvent(bool hasWon) {
    if (!finishedEvent)
        finishedEvent = std::make_shared<GameFinishedEvent>(hasWon);
    finishedEvent->hasWon = hasWon;
    return finishedEvent;
}

void GameManager::Start() {
    Audio::Music(MusicLoops::kMenuMusic);
    if (autoStart)
        StartGame();
}

void GameManager::Update() {
    if (gameStarted || MenuOverlay::Open())  // a key under the shop must not start the play
        return;
    const glm::vec3 input(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
    if (glm::dot(input, input) >= 1e-10f) {
        StartGame();
        gameStarted = true;
    }
}

void GameManager::StartGame() {
    if (MainMenuScript* menu = MainMenuScript::Instance.Get())
        menu->StartGame(static_cast<bool>(tutorialLevel));
    if (level != 0)
        Show(innerPartGamePanel, true);
    StartRoutine(ReportStart());
    Audio::Music(MusicLoops::kPlayMusic);
    if (EventManager* bus = EventManager::Instance()) {
        bus->QueueEvent(std::make_shared<GameStartedEvent>(playerTransform.Get()));
    }
}

Routine GameManager::ReportStart() {
    while (!Varnel::IsInitialized())
        co_await WaitForEndOfFrame();
    Varnel::ProgressionEvent(VarnelProgressionStatus::Start, "Level " + currentLevelString, 0);
}

void GameManager::FinishGame(bool hasWon) {
    if (gameFinished)
        return;
    gameFinished = true;
    playerWon = hasWon;
    Show(gamePanel, false);
    // The progress is stored before analytics hears of it: a run killed in between has then lost
    // nothing the report claims. The level and the coins saturate rather than wrap.
    if (hasWon && level < std::numeric_limits<int>::max())
        ++level;
    const int oldCoins = coins;
    coins = static_cast<int>(std::min<int64_t>(int64_t{coins} + amountCoinsWonThisLevel, std::numeric_limits<int>::max()));
    if (hasWon)
        PlayerPrefs::SetInt(kLevelKey, level);
    PlayerPrefs::SetInt(kCoinsKey, coins);
    // Written off the frame (an fsync here is a hitch at the moment of victory); the analytics SDK
    // holds the report below until the save is on disk, so it never claims progress a kill could
    // still lose.
    PlayerPrefs::Save();
    const std::string progression = "Level " + currentLevelString;
    if (Varnel::IsInitialized())
        Varnel::ProgressionEvent(hasWon ? VarnelProgressionStatus::Complete : VarnelProgressionStatus::Fail,
                                 progression, 0);
    if (hasWon) {
        Show(victoryPanel, true);
        Show(continueButton, true);
        Show(losePanel, false);
        Show(retryButton, false);
        Haptics::Play(HapticPattern::Success);
        Audio::Play(Sounds::kWinFanfare);
        SetText(percentageKillText,
                std::to_string(amountEnemiesKilled) + "/" + std::to_string(amountEnemies));
        SetText(newCoinsText, PlusCount(amountCoinsWonThisLevel));
    } else {
        Show(victoryPanel, false);
        Show(continueButton, false);
        Show(losePanel, true);
        Show(retryButton, true);
        Audio::Play(Sounds::kLoss);
    }
    if (EventManager* bus = EventManager::Instance())
        bus->QueueEvent(FinishedEvent(hasWon));
    StartRoutine(GameFinished(oldCoins, coins));
    Audio::Music(MusicLoops::kMenuMusic);
}

void GameManager::LoseTo(const Transform& culprit) {
    if (!gameFinished) {
        if (GameObject* marker = lossMarker.Get()) {
            const glm::vec3 at = culprit.Position();
            const float floor = player ? player->transform().Position().y : at.y;
            marker->transform().SetPosition(glm::vec3(at.x, floor, at.z));
            marker->SetActive(true);
        }
        const GameObject& what = culprit.gameObject();
        const std::string& hint = what.GetComponent<Bullet>()    ? bulletLossHint
                                  : what.GetComponent<Missile>() ? missileLossHint
                                                                 : std::string();
        if (Text* text = lossHintText.Get(); text && !hint.empty())
            text->text = hint;
    }
    FinishGame(false);
}

void GameManager::AddAmountEnemies(int numberEnemies) {
    amountEnemies += numberEnemies;
    if (levelSlider)
        levelSlider->maxValue = static_cast<float>(amountEnemies);
}

void GameManager::KillEnemy() {
    // After a loss the saber still in flight may fell enemies: the play is over, they do not count
    // (else the level reads "cleared" and opens its finish line behind the loss panel).
    if (changingScene || gameFinished)
        return;
    ++amountEnemiesKilled;
    if (levelSlider)
        levelSlider->SetValue(static_cast<float>(amountEnemiesKilled));
    SetText(sliderPercentageKilledText,
            std::to_string(KillPercentage(amountEnemiesKilled, amountEnemies)) + "%");
    if (tutorialLevel)
        tutorialLevel->UpdateEnemiesKilled();
    if (amountEnemiesKilled != amountEnemies)
        return;
    if (currentLevel) {
        currentLevel->Cleared();
        Transform* finish = currentLevel->GetFinishLineTransform();
        if (FinishLineDirecter* pointer = FinishLineDirecter::Instance.Get(); pointer && finish)
            pointer->Init(*finish);
    }
    if (player)
        player->EndGameSpeedUp();
    if (nextLevelImageAnimator)
        nextLevelImageAnimator->Play(AnimatorStates::kGrow, 0, 0.0f);
}

void GameManager::OnCoinPickedUp() {
    ++amountCoinsWonThisLevel;
    Haptics::Play(HapticPattern::LightImpact);
    if (gameFinished)
        StoreLateCoin();
}

// The total was stored when the play ended; a coin that was still flying to the player then is added
// to it as well, so that no coin the player saw collected is lost.
void GameManager::StoreLateCoin() {
    if (coins < std::numeric_limits<int>::max())
        ++coins;
    PlayerPrefs::SetInt(kCoinsKey, coins);
    PlayerPrefs::Save();
    if (playerWon)
        SetText(newCoinsText, PlusCount(amountCoinsWonThisLevel));
    if (coinTotalShown)
        SetText(coinsText, std::to_string(coins));
}

// A play left unfinished (retried from the pause, or quit) keeps the coins the player saw collected,
// as a loss does; they are added to the stored total once. A finished play stored them already.
void GameManager::KeepCollectedCoins() {
    if (gameFinished || amountCoinsWonThisLevel == coinsKept)
        return;
    const int more = amountCoinsWonThisLevel - coinsKept;
    coinsKept = amountCoinsWonThisLevel;
    coins = static_cast<int>(std::min<int64_t>(int64_t{coins} + more, std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(kCoinsKey, coins);
    PlayerPrefs::Save();
}

void GameManager::OnApplicationQuit() {
    KeepCollectedCoins();
}

void GameManager::SetLevel(Level* newLevel) {
    currentLevel = newLevel;
}

Routine GameManager::GameFinished(int oldGoldAmount, int newGoldAmount) {
    co_await WaitForSeconds(playerWon ? 1.0f : 0.5f);
    Show(finishPanel, true);
    if (playerWon)
        StartRoutine(AddStars());
    co_await WaitForSeconds(0.3f);
    if (playerWon) {
        StartRoutine(AddCoinsToTotal(oldGoldAmount, newGoldAmount));
    } else {
        // The current total: newGoldAmount plus any coin collected since.
        SetText(coinsText, std::to_string(std::max(newGoldAmount, coins)));
        coinTotalShown = true;
    }
}

Routine GameManager::AddStars() {
    const int numberStars = StarsFor(amountEnemiesKilled, amountEnemies);
    for (int i = 0; i < numberStars; ++i) {
        const auto index = static_cast<size_t>(i);
        if (index < starImages.size() && starImages[index])
            starImages[index]->color = glm::vec4(1.0f);
        if (index < starAnimators.size() && starAnimators[index])
            starAnimators[index]->Play(AnimatorStates::kUnlock, 0, 0.0f);
        Audio::Play(Sounds::kStarPop);
        co_await WaitForSeconds(0.4f);
    }
}

Routine GameManager::AddCoinsToTotal(int oldAmount, int newAmount) {
    // Counts on to coins collected while it counts (the total only grows).
    while (oldAmount < std::max(newAmount, coins)) {
        ++oldAmount;
        SetText(coinsText, std::to_string(oldAmount));
        Audio::Play(Sounds::kCoinTick);
        co_await WaitForSeconds(0.02f);
    }
    coinTotalShown = true;
}

void GameManager::GoToNextLevel() {
    KeepCollectedCoins();
    changingScene = true;
    if (FirstDetector* detector = FirstDetector::Instance.Get())
        detector->Stop();
    if (FinishLineDirecter* pointer = FinishLineDirecter::Instance.Get())
        pointer->Stop();
    Engine::Instance().LoadScene(0);
}
