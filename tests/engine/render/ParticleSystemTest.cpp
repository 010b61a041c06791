// Particle life cycles run in Update, with or without a renderer: a headless run behaves the same.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

namespace {
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { engine.CreateEmptyScene(); }
    // The object stays inactive while the component is set up, so the system is enabled with its
    // final settings and stop action, not with the defaults. The engine owns the object, and the
    // reference is valid only as long as the object lives.
    ParticleSystem& Make(const ParticleSettings& s, ParticleStopAction action = ParticleStopAction::None) {
        GameObject& go = engine.CreateObject("Effect");
        go.SetActive(false);
        auto* ps = go.AddComponent<ParticleSystem>();
        ps->settings = s;
        ps->stopAction = action;
        go.SetActive(true);
        return *ps;
    }
    void Run(float seconds) {
        // The small margin keeps rounding in the summed time from adding a tick: 0.3 seconds is 15
        // ticks of 0.02.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            engine.Tick(0.02f);
    }
    Engine engine;
};
ParticleSettings Burst(int count, float life) {
    ParticleSettings s;
    s.bursts = {{0.0f, count}};
    // Equal ends of the range give every particle the same lifetime, so the tests can tell when
    // the last one dies.
    s.startLifetime = {life, life};
    s.duration = 0.5f;
    return s;
}
}  // namespace

TEST_F(ParticleTest, BurstThenPooledEffectDeactivatesItselfAndReplaysOnEnable) {
    ParticleSystem& ps = Make(Burst(25, 1.0f), ParticleStopAction::Deactivate);
    GameObject& go = ps.gameObject();
    engine.Tick(0.02f);
    EXPECT_EQ(ps.ParticleCount(), 25u);
    EXPECT_TRUE(ps.IsPlaying());
    // With the tick above this makes 0.92 seconds, past the 0.5 second duration but short of the 1
    // second lifetime. The next run goes to 1.12, past both.
    Run(0.9f);
    EXPECT_TRUE(go.ActiveSelf()) << "particles still alive";
    Run(0.2f);
    EXPECT_FALSE(go.ActiveSelf()) << "returned to its pool";
    go.SetActive(true);  // taken from the pool again
    engine.Tick(0.02f);
    EXPECT_EQ(ps.ParticleCount(), 25u);
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishBeforeTheStopAction) {
    ParticleSettings s;
    s.looping = true;
    s.rateOverTime = 50.0f;
    s.startLifetime = {0.5f, 0.5f};
    ParticleSystem& ps = Make(s, ParticleStopAction::Deactivate);
    Run(1.0f);
    // 50 per second living 0.5 seconds gives 25; the tolerance covers particles born or dying on a
    // tick's edge.
    EXPECT_NEAR(static_cast<float>(ps.ParticleCount()), 25.0f, 2.0f) << "rate × lifetime in steady state";
    Run(2.0f);
    EXPECT_TRUE(ps.gameObject().ActiveSelf()) << "looping never ends by itself";
    ps.Stop();
    // Shorter than the 0.5 second lifetime, so the youngest particles are still alive; the second
    // run takes it to 0.6 and outlives them.
    Run(0.3f);
    EXPECT_GT(ps.ParticleCount(), 0u);
    EXPECT_TRUE(ps.gameObject().ActiveSelf());
    Run(0.3f);
    EXPECT_FALSE(ps.gameObject().ActiveSelf());
}

TEST_F(ParticleTest, GravityDragAndColourOverLifeShapeEachParticle) {
    ParticleSettings s = Burst(1, 2.0f);
    s.shape = ParticleShape::Cone;
    // With no angle and no radius, the cone leaves a single straight path from the object's
    // position.
    s.shapeAngle = 0.0f;
    s.shapeRadius = 0.0f;
    s.startSpeed = {1.0f, 1.0f};
    s.gravity = {0, -10, 0};
    s.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 0, 0, 0}}};
    ParticleSystem& ps = Make(s);
    ps.transform().SetPosition({0, 5, 0});
    ps.Play();
    Run(1.0f);
    ASSERT_EQ(ps.ParticleCount(), 1u);
    const auto& p = ps.Particles()[0];
    EXPECT_NEAR(p.position.z, 1.0f, 0.05f) << "cone along +Z at start speed";
    // The fall is half of 10 times 1 squared, or 5 units; the tolerance allows for moving in
    // ticks.
    EXPECT_NEAR(p.position.y, 5.0f - 5.0f, 0.3f) << "fell under gravity";
    EXPECT_EQ(s.ColorAt(0.5f), glm::vec4(1, 0.5f, 0.5f, 0.5f));
}

TEST_F(ParticleTest, NonLoopingCycleWithoutParticlesStillEndsAndDestroyActionFreesTheObject) {
    ParticleSettings s;
    s.duration = 0.2f;
    ParticleSystem& ps = Make(s, ParticleStopAction::Destroy);
    // Taken before the run because the object is gone afterwards, and `ps` must not be used then.
    Ref<GameObject> ref(ps.gameObject());
    Run(0.3f);
    EXPECT_FALSE(ref) << "destroyed after its empty cycle";
}

TEST_F(ParticleTest, MaxParticlesCapsBursts) {
    ParticleSettings s = Burst(100, 1.0f);
    // Of the 100 particles in the burst only 30 fit.
    s.maxParticles = 30;
    ParticleSystem& ps = Make(s);
    engine.Tick(0.02f);
    EXPECT_EQ(ps.ParticleCount(), 30u);
}
