#pragma once
// The session object of the game scene: one play of one level. At creation it reads the stored level
// and coin total, fills the in-game display and has the spawner place the level; the first joystick
// deflection starts the play (none while a menu overlay such as the shop is open); it counts enemies, kills and coins, ends the play exactly once, stores
// the progress, reports to analytics, raises the end of play on the bus and runs the result screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gamecore/GameSession.h"

class Animator;
class GameFinishedEvent;
class Image;
class Level;
class LevelManager;
class Player;
class Slider;
class Text;
class TutorialLevel;

class GameManager final : public GameSession {
public:
    static Ref<GameManager> Instance;

    Ref<Player> player;
    Ref<Transform> playerTransform;
    Ref<GameObject> gamePanel;
    Ref<GameObject> innerPartGamePanel;
    Ref<GameObject> finishPanel;
    Ref<GameObject> lossMarker;  // shown under what touched the player when the play is lost
    // The loss panel's hint, and what it says instead when a bullet or a missile ended the play
    // (empty: the hint as the scene has it).
    Ref<Text> lossHintText;
    std::string bulletLossHint;
    std::string missileLossHint;
    Ref<LevelManager> levelManager;
    Ref<Text> currentLevelTextSlider;
    Ref<Text> nextLevelTextSlider;
    Ref<Animator> nextLevelImageAnimator;
    Ref<GameObject> victoryPanel;
    Ref<GameObject> losePanel;
    Ref<GameObject> victoryRuban;
    Ref<GameObject> continueButton;
    Ref<GameObject> retryButton;
    Ref<Text> sliderPercentageKilledText;
    Ref<Text> victoryRubanText;
    Ref<Text> percentageKillText;
    Ref<Text> coinsText;
    Ref<Text> newCoinsText;
    std::vector<Ref<GameObject>> stars;
    std::vector<Ref<Image>> starImages;
    std::vector<Ref<Animator>> starAnimators;
    Ref<Slider> levelSlider;
    Ref<GameObject> tutorialJoystickObject;
    Ref<GameObject> tutorialText;
    Ref<TutorialLevel> tutorialLevel;
    // Start before the first frame instead of waiting for the joystick.
    bool autoStart = false;

    Ref<Level> currentLevel;
    bool gameStarted = false;
    bool gameFinished = false;
    bool playerWon = false;
    int level = 0;
    std::string currentLevelString;
    int coins = 0;
    int amountCoinsWonThisLevel = 0;
    int amountEnemies = 0;
    int amountEnemiesKilled = 0;
    bool changingScene = false;

    void StartGame();
    void FinishGame(bool hasWon) override;
    // Shows lossMarker where the culprit stands and the hint for what it is, then loses the play.
    void LoseTo(const Transform& culprit) override;
    void AddAmountEnemies(int numberEnemies) override;
    void KillEnemy() override;
    // One more coin for this play, with a light haptic; after the end of play it is also added to the
    // stored total at once.
    void OnCoinPickedUp() override;
    void SetLevel(Level* newLevel);
    bool IsGameFinished() const override { return gameFinished; }
    // The result screen's continue and retry, and the pause panel's retry: reloads the game scene,
    // which places the stored level. A play left before its end keeps the coins it collected.
    void GoToNextLevel();

    // The level number as five digits ("{0:D5}": 7 gives 00007).
    static std::string FormatLevel(int level);
    // Kills over total in percent, computed in float and rounded down. With no enemies counted, a
    // kill counts as everything (100) and no kill as nothing (0), so no division by zero shows.
    static int KillPercentage(int killed, int total);
    // Stars for a play: 3 when every enemy died, else 2 above 65 %, 1 from 33 %, 0 below.
    static int StarsFor(int killed, int total);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // A quit during play keeps the coins collected in it too.
    void OnApplicationQuit() override;

private:
    void PrepareResultScreen();
    std::shared_ptr<GameFinishedEvent> FinishedEvent(bool hasWon);
    Routine ReportStart();
    Routine GameFinished(int oldGoldAmount, int newGoldAmount);
    Routine AddStars();
    Routine AddCoinsToTotal(int oldAmount, int newAmount);
    void StoreLateCoin();
    void KeepCollectedCoins();

    // The result screen shows the final coin total (counted up, or set after a loss).
    bool coinTotalShown = false;
    int coinsKept = 0;  // of this play's coins, those already added to the stored total before its end
    std::shared_ptr<GameFinishedEvent> finishedEvent;
};
