// Coins in a small physics scene: a session, a world pool with the pick-up effect, a player body on
// layer 8 and a coin with its magnet zone, as the coin template lays them out. Contacts come from the
// physics world, so what is tested is what a player running through the level meets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestFolder.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "pickups/Coin.h"
#include "pickups/CoinDrag.h"
#include "pools/Pool.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMagnetRadius = 3.5f;
constexpr float kRunSpeed = 7.0f;  // the player's running speed in the game's content
const glm::vec3 kFar(0.0f, 0.0f, -40.0f);

enum class EffectPool { WithEffect, WithoutEffect, None };

class CoinTest : public ::testing::Test {
protected:
    void SetUp() override { NewWorld(); }
    void TearDown() override { engine.reset(); }

    // A fresh engine with the session and the player far from everything.
    void NewWorld() {
        engine.reset();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.String()));
        engine->AddSystem(std::make_unique<PhysicsWorld>());
        engine->AddSystem(std::make_unique<Haptics>()).AddDevice(haptics = std::make_shared<RecordingHaptics>());
        engine->CreateEmptyScene("Play");
        session = engine->CreateObject("GameManager").AddComponent<GameManager>();
        player = &MakePlayer("Player");
    }

    void MakePool(EffectPool kind) {
        if (kind == EffectPool::None)
            return;
        GameObject& effect = templates->CreateObject(kind == EffectPool::WithEffect ? "CoinPickUp" : "SwordHit");
        GameObject& go = engine->CreateObject("Pool");
        go.SetActive(false);
        go.AddComponent<Pool>()->itemsToPool = {{&effect, 2, false}};
        go.SetActive(true);
    }

    GameObject& MakePlayer(const std::string& name) {
        GameObject& go = engine->CreateObject(name);
        go.SetLayer(8);
        auto* body = go.AddComponent<CapsuleCollider>();
        body->radius = 0.45f;
        body->height = 1.8f;
        body->center = glm::vec3(0.0f, 0.9f, 0.0f);
        auto* rb = go.AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        go.transform().SetPosition(kFar);
        return go;
    }

    // The coin template's parts: the coin's own trigger, an animator with "Idle", and a magnet zone
    // child reaching farther. Revealed (activated) at position.
    Coin& MakeCoin(const glm::vec3& position, bool withMagnet = true) {
        GameObject& go = engine->CreateObject("Coin");
        go.SetActive(false);
        go.SetLayer(15);
        go.transform().SetPosition(position);
        auto* trigger = go.AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.6f;
        trigger->center = glm::vec3(0.0f, 0.8f, 0.0f);
        auto* animator = go.AddComponent<Animator>();
        animator->controller = Controller();
        Coin* coin = go.AddComponent<Coin>();
        coin->ownAnimator = animator;
        if (withMagnet) {
            GameObject& magnet = engine->CreateObject("Magnet", &go.transform());
            magnet.SetLayer(15);
            auto* zone = magnet.AddComponent<SphereCollider>();
            zone->isTrigger = true;
            zone->radius = kMagnetRadius;
            magnet.AddComponent<CoinDrag>()->coin = coin;
        }
        go.SetActive(true);
        return *coin;
    }

    static std::shared_ptr<AnimatorController> Controller() {
        auto c = std::make_shared<AnimatorController>();
        AnimatorLayer layer;
        layer.name = "Base";
        for (const char* name : {"Hidden", "Idle"}) {
            AnimatorState state;
            state.name = name;
            layer.states.push_back(state);
        }
        c->layers.push_back(layer);
        return c;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Tick(kFrame);
    }
    int ActiveEffects() const {
        int n = 0;
        engine->ActiveScene()->ForEachObject([&](GameObject& go) {
            n += go.Name() == "CoinPickUp" && go.ActiveInHierarchy();
        });
        return n;
    }
    const GameObject* AnEffect() const {
        const GameObject* found = nullptr;
        engine->ActiveScene()->ForEachObject([&](GameObject& go) {
            if (go.Name() == "CoinPickUp" && go.ActiveInHierarchy())
                found = &go;
        });
        return found;
    }
    int LightImpacts() const {
        int n = 0;
        for (HapticPattern p : haptics->played)
            n += p == HapticPattern::LightImpact;
        return n;
    }
    static float Yaw(const Coin& c) { return c.transform().EulerAngles().y; }
    // The yaw difference a → b in (−180, 180].
    static float YawStep(float a, float b) { return std::remainder(b - a, 360.0f); }

    TestFolder dataDir{"boomblade-coins"};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
    std::shared_ptr<RecordingHaptics> haptics;
    GameManager* session = nullptr;
    GameObject* player = nullptr;
};

TEST_F(CoinTest, ACoinNeverApproachedSpinsWhereItAppearedAndPlaysIdle) {
    MakePool(EffectPool::WithEffect);
    Coin& coin = MakeCoin(glm::vec3(2.0f, 0.0f, 5.0f));
    EXPECT_NEAR(YawStep(Yaw(coin), -90.0f), 0.0f, 1e-3f) << "revealed facing yaw -90";
    EXPECT_TRUE(coin.ownAnimator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    float yaw = Yaw(coin);
    Frames(1);
    EXPECT_NEAR(YawStep(yaw, Yaw(coin)), 250.0f * kFrame, 1e-2f);
    Frames(119);
    EXPECT_EQ(coin.transform().Position(), glm::vec3(2.0f, 0.0f, 5.0f));
    EXPECT_NEAR(YawStep(-90.0f, Yaw(coin)), 140.0f, 0.1f) << "two seconds at 250 degrees per second: 500 = 360 + 140";
    EXPECT_TRUE(coin.gameObject().ActiveSelf());
    EXPECT_EQ(session->amountCoinsWonThisLevel, 0);

    // Hidden and revealed again, it starts over: facing -90, slow, not flying.
    coin.gameObject().SetActive(false);
    coin.gameObject().SetActive(true);
    EXPECT_NEAR(YawStep(Yaw(coin), -90.0f), 0.0f, 1e-3f);
    EXPECT_FALSE(coin.IsBeingDragged());
    EXPECT_FLOAT_EQ(coin.Speed(), Coin::kStartSpeed);
}

TEST_F(CoinTest, FlightSpeedGrowsBeforeTheMoveAndAimsHalfAUnitAboveThePlayer) {
    Coin& coin = MakeCoin(glm::vec3(0.0f, 0.0f, 0.0f), false);
    player->transform().SetPosition(glm::vec3(0.0f, 0.0f, 30.0f));
    coin.StartDrag(player->transform());
    Frames(1);
    const float first = Coin::kStartSpeed + 50.0f * kFrame;
    EXPECT_FLOAT_EQ(coin.Speed(), first);
    const glm::vec3 aim = glm::normalize(glm::vec3(0.0f, 0.5f, 30.0f));
    const glm::vec3 moved = coin.transform().Position();
    EXPECT_NEAR(glm::length(moved), first * kFrame, 1e-5f) << "the first move already uses the grown speed";
    EXPECT_NEAR(glm::dot(glm::normalize(moved), aim), 1.0f, 1e-5f);
    Frames(11);  // 0.2 s of flight
    EXPECT_NEAR(coin.Speed(), 10.1f, 1e-3f);
    Frames(18);  // 0.5 s
    EXPECT_NEAR(coin.Speed(), 25.1f, 1e-3f);
}

TEST_F(CoinTest, ACoinInTheMagnetZoneFollowsAPlayerWhoRunsAwayAndStillCatchesUp) {
    MakePool(EffectPool::WithEffect);
    Coin& coin = MakeCoin(glm::vec3(0.0f, 0.0f, 0.0f));
    Frames(2);
    // The player steps into the magnet zone, then runs straight away at full speed.
    player->transform().SetPosition(glm::vec3(0.0f, 0.0f, -kMagnetRadius + 0.2f));
    Frames(2);
    ASSERT_TRUE(coin.IsBeingDragged());
    glm::vec3 lastCoin = coin.transform().Position();
    int frames = 0;
    while (coin.gameObject().ActiveSelf() && frames < 300) {
        player->transform().SetPosition(player->transform().Position() + glm::vec3(0.0f, 0.0f, -kRunSpeed * kFrame));
        lastCoin = coin.transform().Position();
        Frames(1);
        ++frames;
    }
    ASSERT_FALSE(coin.gameObject().ActiveSelf()) << "the coin never caught up";
    EXPECT_LT(frames, 60) << "it catches up within a second";
    EXPECT_LT(lastCoin.z, -2.0f) << "it flew after the player";
    EXPECT_EQ(session->amountCoinsWonThisLevel, 1);
    EXPECT_EQ(ActiveEffects(), 1);
    EXPECT_EQ(LightImpacts(), 1);
}

// Collection by a direct touch, with or without a pick-up effect to show: the coin is counted once,
// whatever the pool can give, and touching it again changes nothing.
TEST_F(CoinTest, ADirectTouchCollectsAtOnceAndCountsOnceWhateverThePoolGives) {
    for (EffectPool kind : {EffectPool::WithEffect, EffectPool::WithoutEffect, EffectPool::None}) {
        SCOPED_TRACE(static_cast<int>(kind));
        NewWorld();
        MakePool(kind);
        const glm::vec3 at(3.0f, 0.0f, 4.0f);
        Coin& coin = MakeCoin(at, false);
        Frames(1);
        player->transform().SetPosition(at);
        Frames(2);
        EXPECT_FALSE(coin.gameObject().ActiveSelf());
        EXPECT_FALSE(coin.CanBePickedUp());
        EXPECT_EQ(session->amountCoinsWonThisLevel, 1);
        EXPECT_EQ(LightImpacts(), 1);
        EXPECT_EQ(ActiveEffects(), kind == EffectPool::WithEffect ? 1 : 0);
        if (const GameObject* effect = AnEffect()) {
            EXPECT_EQ(effect->transform().Position(), at) << "the effect plays where the coin was";
        }

        // Shown again (a reset level would do it): the player on it does not count it twice.
        player->transform().SetPosition(kFar);
        Frames(2);
        coin.gameObject().SetActive(true);
        player->transform().SetPosition(at);
        Frames(2);
        EXPECT_EQ(session->amountCoinsWonThisLevel, 1);
        EXPECT_EQ(LightImpacts(), 1);
    }
}

TEST_F(CoinTest, ReenteringTheMagnetZoneChangesNothing) {
    MakePool(EffectPool::WithEffect);
    Coin& coin = MakeCoin(glm::vec3(0.0f, 0.0f, 0.0f));
    GameObject& other = MakePlayer("OtherPlayer");
    Frames(1);
    player->transform().SetPosition(glm::vec3(0.0f, 0.0f, 3.2f));
    Frames(2);
    ASSERT_TRUE(coin.IsBeingDragged());
    // The player steps out and back in: the flight goes on, its speed not reset.
    player->transform().SetPosition(glm::vec3(0.0f, 0.0f, 20.0f));
    Frames(2);
    player->transform().SetPosition(coin.transform().Position() + glm::vec3(0.0f, 0.0f, 3.0f));
    float speed = coin.Speed();
    Frames(1);
    EXPECT_NEAR(coin.Speed(), speed + 50.0f * kFrame, 1e-4f);
    // The player far ahead, another body on layer 8 walks into the zone behind the coin: the coin
    // keeps flying at the player it caught first.
    player->transform().SetPosition(glm::vec3(0.0f, 0.0f, 25.0f));
    other.transform().SetPosition(coin.transform().Position() - glm::vec3(0.0f, 0.0f, 2.5f));
    Frames(1);
    const glm::vec3 before = coin.transform().Position();
    Frames(1);
    EXPECT_GT(coin.transform().Position().z, before.z) << "still flying at the first player";
    EXPECT_TRUE(coin.CanBePickedUp());
}

// The end of play stores the coin total; a coin still flying then is counted and stored too, and the
// result screen's "+N" and the counted-up total include it.
TEST_F(CoinTest, ACoinCollectedAfterTheEndOfPlayIsCountedAndStored) {
    MakePool(EffectPool::WithEffect);
    auto* newCoins = engine->CreateObject("NewCoins").AddComponent<Text>();
    auto* total = engine->CreateObject("Total").AddComponent<Text>();
    session->newCoinsText = newCoins;
    session->coinsText = total;
    const glm::vec3 at(0.0f, 0.0f, 6.0f);
    MakeCoin(at);
    MakeCoin(at + glm::vec3(2.0f, 0.0f, 0.0f));  // flies in
    Frames(1);
    session->OnCoinPickedUp();  // one coin before the end
    session->FinishGame(true);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 1);
    player->transform().SetPosition(at);
    Frames(120);
    EXPECT_EQ(session->amountCoinsWonThisLevel, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 3);
    EXPECT_EQ(newCoins->text, "+3");
    EXPECT_EQ(total->text, "3");
    ASSERT_TRUE(PlayerPrefs::Get()->WaitForSaves());  // saves are written off the frame
    const PlayerPrefs onDisk(dataDir.String());
    EXPECT_EQ(onDisk.Values().at("CoinsTemporary"), PrefValue(3)) << "saved to disk";
}

}  // namespace
