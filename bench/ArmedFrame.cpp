// A frame of play under fire: armed enemies shooting on their timers, the projectiles in flight (with
// their trails and smoke), a chasing crowd that the bullets and missiles pass through, the physics
// step with all their trigger bodies; and the heap allocations of such a frame, shots included.
#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"
#include "bench/ChasingCrowd.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/Bullet.h"
#include "enemies/CombatStats.h"
#include "enemies/EnemyGroup.h"
#include "enemies/Gun.h"
#include "enemies/GunOpponent.h"
#include "enemies/Missile.h"
#include "enemies/Opponent.h"
#include "enemies/RocketLauncher.h"
#include "enemies/RocketOpponent.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameStartedEvent.h"
#include "pools/Pool.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Each shooter fires every 3.5 s; with projectiles living 3 intervals, 20 shooters keep 60 in flight.
constexpr float kProjectileLife = 3.0f * 3.5f;

// A projectile template like the game's: a trigger box on the projectile layer and a kinematic body.
GameObject& ProjectileTemplate(Scene& templates, std::string_view name) {
    GameObject& go = templates.CreateObject(std::string(name));
    go.SetLayer(Layers::kProjectile);
    auto* box = go.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(0.3f);
    auto* body = go.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return go;
}

void MakePool(Engine& engine, Scene& templates) {
    GameObject& bullet = ProjectileTemplate(templates, PoolTags::kBullet);
    auto* trail = bullet.AddComponent<TrailRenderer>();
    trail->time = 0.14f;
    auto* b = bullet.AddComponent<Bullet>();
    b->trailRenderer = trail;
    b->timeBeforeDisappearing = kProjectileLife;
    GameObject& missile = ProjectileTemplate(templates, PoolTags::kMissile);
    missile.AddComponent<Missile>()->timeBeforeDisappearing = kProjectileLife;
    GameObject& smoke = templates.CreateObject("Smoke", &missile.transform());
    auto* exhaust = smoke.AddComponent<ParticleSystem>();
    exhaust->settings.looping = true;
    exhaust->settings.rateOverTime = 45.0f;
    exhaust->settings.maxParticles = 48;
    GameObject& poolObject = engine.CreateObject("Pool");
    poolObject.SetActive(false);
    // Enough copies for the steady state: a shot takes a free one and never makes a new one.
    poolObject.AddComponent<Pool>()->itemsToPool = {{&bullet, 48, true}, {&missile, 48, true}};
    poolObject.SetActive(true);
}

// An armed enemy of kind Armed holding a weapon of kind W whose fire point faces as the game's do.
template <class Armed, class W>
void MakeShooter(Engine& engine, Transform& group, const glm::vec3& at, float timerStart) {
    GameObject& go = engine.CreateObject("Shooter", &group);
    go.SetActive(false);
    go.SetLayer(Layers::kEnemy);
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>()->isTrigger = true;
    go.AddComponent<Rigidbody>()->useGravity = false;
    GameObject& weaponObject = engine.CreateObject("Weapon", &go.transform());
    weaponObject.SetLayer(Layers::kWeapon);
    weaponObject.transform().SetLocalPosition(glm::vec3(0.3f, 1.1f, 0.4f));
    auto* weaponCollider = weaponObject.AddComponent<BoxCollider>();
    auto* weaponBody = weaponObject.AddComponent<Rigidbody>();
    GameObject& muzzle = engine.CreateObject("FirePoint", &weaponObject.transform());
    const bool gun = std::is_same_v<W, Gun>;
    muzzle.transform().SetLocalEulerAngles(glm::vec3(0.0f, gun ? 180.0f : 0.0f, 0.0f));
    auto* flash = muzzle.AddComponent<ParticleSystem>();
    flash->settings.playOnAwake = false;
    flash->settings.duration = 0.05f;
    flash->settings.bursts = {ParticleBurst{0.0f, 10}};
    auto* weapon = weaponObject.AddComponent<W>();
    weapon->ownCollider = weaponCollider;
    weapon->ownRigidbody = weaponBody;
    weapon->firePoint = &muzzle.transform();
    weapon->fireParticles = flash;
    auto* armed = go.AddComponent<Armed>();
    if constexpr (std::is_same_v<Armed, GunOpponent>)
        armed->gun = weapon;
    else
        armed->rocketLauncher = weapon;
    go.SetActive(true);
    armed->SetCurrentTimeBeforeFiringAgain(timerStart);
}

// The engine both benchmarks play in: physics, the bus, the fight's counter and the world pool.
struct FireRange {
    FireRange() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.CreateEmptyScene("UnderFire");
        engine.CreateObject("Bus").AddComponent<EventManager>();
        engine.CreateObject("CombatStats").AddComponent<CombatStats>();
        MakePool(engine, *templates);
    }
    Engine engine;
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
};

void BM_ArmedFrame(benchmark::State& state) {
    const int shooters = static_cast<int>(state.range(0));
    const int crowd = static_cast<int>(state.range(1));
    FireRange range;
    Engine& engine = range.engine;
    // Far ahead: the crowd and the shooters keep their formation and every shot flies on for its
    // whole life, so that each measured frame does the same kind of work.
    GameObject& player = bench::FarPlayer(engine);
    EnemyGroup* group = &bench::ChasingCrowd(engine, crowd);
    GameObject& groupObject = group->gameObject();
    for (int i = 0; i < shooters; ++i) {
        // In a row ahead of the crowd, timers spread so that the shots come one after another.
        const glm::vec3 at(2.0f * static_cast<float>(i - shooters / 2), 0.0f, 6.0f);
        const float start = 3.5f * static_cast<float>(i) / static_cast<float>(shooters);
        if (i % 2 == 0)
            MakeShooter<GunOpponent, Gun>(engine, groupObject.transform(), at, start);
        else
            MakeShooter<RocketOpponent, RocketLauncher>(engine, groupObject.transform(), at, start);
    }
    group->Init();
    EventManager::Instance()->TriggerEvent(GameStartedEvent(&player.transform()));
    group->DetectPlayer();
    // Past one whole projectile life: the number in flight has settled.
    for (float t = 0.0f; t < kProjectileLife + 1.0f; t += kFrame)
        engine.Tick(kFrame);

    int inFlight = 0;
    engine.ActiveScene()->ForEachObject([&](GameObject& go) {
        inFlight += go.ActiveInHierarchy() && (go.GetComponent<Bullet>() || go.GetComponent<Missile>());
    });
    const int shotsBefore = CombatStats::Instance->shots;
    const size_t allocationsBefore = gAllocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        engine.Tick(kFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames);
    state.counters["in flight"] = inFlight;
    state.counters["shots"] = CombatStats::Instance->shots - shotsBefore;
}
BENCHMARK(BM_ArmedFrame)->Args({20, 300})->Unit(benchmark::kMicrosecond);

// One missile blast among enemies: the overlap query, a life point off each enemy inside the reach
// (each dies and returns to its pool), the effect taken from the pool. The enemies are stood up again
// between blasts, which is part of the measured time.
void BM_MissileBlast(benchmark::State& state) {
    const int inside = static_cast<int>(state.range(0));
    FireRange range;
    Engine& engine = range.engine;
    std::vector<Opponent*> enemies;
    for (int i = 0; i < inside; ++i) {
        GameObject& go = engine.CreateObject("Enemy");
        go.SetActive(false);
        go.SetLayer(Layers::kEnemy);
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(inside);
        go.transform().SetPosition(glm::vec3(2.5f * std::cos(a), 0.0f, 2.5f * std::sin(a)));
        go.AddComponent<BoxCollider>()->isTrigger = true;
        go.AddComponent<Rigidbody>()->useGravity = false;
        enemies.push_back(go.AddComponent<Opponent>());
        go.SetActive(true);
    }
    Pool& pool = *Pool::Instance;
    auto blast = [&] {
        GameObject* missile = pool.GetPooledObject(PoolTags::kMissile);
        missile->transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
        missile->SetActive(true);
        missile->GetComponent<Missile>()->Explode();
        for (Opponent* o : enemies) {
            o->life = 1;
            o->gameObject().SetActive(true);
        }
    };
    for (int i = 0; i < 5; ++i)
        blast();

    const size_t allocationsBefore = gAllocations.load();
    size_t blasts = 0;
    for (auto _ : state) {
        blast();
        ++blasts;
    }
    state.counters["allocs/blast"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(blasts);
}
BENCHMARK(BM_MissileBlast)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
