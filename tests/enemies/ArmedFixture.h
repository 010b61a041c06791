#pragma once
// The enemy play scene with what the armed enemies need: pooled "Bullet" and "Missile" templates
// (trigger box, kinematic body, the projectile component) and the two effects "BulletReflect" and
// "RocketExplosion", a CombatStats counter, and builders for gun and rocket enemies holding their
// weapon in a hand, with a fire point, a muzzle flash and an aim glow.
#include "EnemyFixture.h"
#include "enemies/Bullet.h"
#include "enemies/CombatStats.h"
#include "enemies/GunOpponent.h"
#include "enemies/Missile.h"
#include "enemies/RocketOpponent.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

class ArmedFixture : public EnemyFixture {
protected:
    static constexpr float kWeaponMass = 2.0f;

    void SetUp() override {
        EnemyFixture::SetUp();
        GameObject& bullet = ProjectileTemplate("Bullet");
        auto* trail = bullet.AddComponent<TrailRenderer>();
        bullet.AddComponent<Bullet>()->trailRenderer = trail;
        ProjectileTemplate("Missile").AddComponent<Missile>();
        GameObject& reflect = templates->CreateObject("BulletReflect");
        GameObject& explosion = templates->CreateObject("RocketExplosion");
        // Lazily made, as many as asked for; a test that wants an empty pool clears the entry.
        pool->itemsToPool.push_back({&bullet, 0, true});
        pool->itemsToPool.push_back({templates->Find("Missile"), 0, true});
        pool->itemsToPool.push_back({&reflect, 0, true});
        pool->itemsToPool.push_back({&explosion, 0, true});
        stats = Make<CombatStats>("CombatStats", [](CombatStats&) {});
    }

    // A projectile template: a small trigger box (scaled at launch) and a kinematic body.
    GameObject& ProjectileTemplate(const std::string& name) {
        GameObject& go = templates->CreateObject(name);
        go.SetLayer(Layers::kProjectile);
        auto* box = go.AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(0.2f);
        auto* body = go.AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        return go;
    }

    // An armed enemy facing +z (turned by yaw degrees) with its weapon in a hand at (0.4, 1, 0.3).
    // The gun's fire point is turned half a turn (bullets leave along its backward axis), the
    // launcher's is not (missiles leave along its forward axis); firePitch tilts either.
    template <class Armed, class WeaponType>
    Armed& PlaceArmed(EnemyGroup* group, int life, const glm::vec3& position, float yaw, float firePitch,
                      bool gunLike) {
        GameObject& go = engine.CreateObject(gunLike ? "GunEnemy" : "RocketEnemy",
                                             group ? &group->transform() : nullptr);
        go.SetActive(false);
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
        GameObject& hand = engine.CreateObject("Hand", &go.transform());
        hand.transform().SetLocalPosition(glm::vec3(0.4f, 1.0f, 0.3f));
        GameObject& weaponObject = engine.CreateObject("Weapon", &hand.transform());
        weaponObject.SetLayer(Layers::kWeapon);
        auto* weaponCollider = weaponObject.AddComponent<BoxCollider>();
        weaponCollider->size = glm::vec3(0.2f, 0.3f, 0.6f);
        auto* weaponBody = weaponObject.AddComponent<Rigidbody>();
        weaponBody->mass = kWeaponMass;
        GameObject& muzzle = engine.CreateObject("FirePoint", &weaponObject.transform());
        muzzle.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 0.4f));
        muzzle.transform().SetLocalEulerAngles(glm::vec3(firePitch, gunLike ? 180.0f : 0.0f, 0.0f));
        auto* flash = muzzle.AddComponent<ParticleSystem>();
        flash->settings.playOnAwake = false;
        flash->settings.duration = 0.05f;
        GameObject& glow = engine.CreateObject("AimGlow", &muzzle.transform());
        glow.transform().SetLocalScale(glm::vec3(0.5f));
        auto* weapon = weaponObject.AddComponent<WeaponType>();
        weapon->ownCollider = weaponCollider;
        weapon->ownRigidbody = weaponBody;
        weapon->firePoint = &muzzle.transform();
        weapon->fireParticles = flash;
        weapon->aimGlow = &glow.transform();

        Opponent& base = Configure<Armed>(go, life);
        base.ownAnimator->controller = Controller({"Idle", "Run", "IdleFire"});
        auto& armed = static_cast<Armed&>(base);
        if constexpr (std::is_same_v<Armed, GunOpponent>)
            armed.gun = weapon;
        else
            armed.rocketLauncher = weapon;
        go.SetActive(true);
        return armed;
    }
    GunOpponent& PlaceGunEnemy(EnemyGroup* group, int life, const glm::vec3& position, float yaw = 0.0f,
                               float firePitch = 0.0f) {
        return PlaceArmed<GunOpponent, Gun>(group, life, position, yaw, firePitch, true);
    }
    RocketOpponent& PlaceRocketEnemy(EnemyGroup* group, int life, const glm::vec3& position, float yaw = 0.0f,
                                     float firePitch = 0.0f) {
        return PlaceArmed<RocketOpponent, RocketLauncher>(group, life, position, yaw, firePitch, false);
    }

    // Every active object carrying T.
    template <class T>
    std::vector<T*> Active() const {
        std::vector<T*> out;
        scene->ForEachObject([&](GameObject& go) {
            if (go.ActiveInHierarchy())
                go.GetComponents(out);
        });
        return out;
    }
    int ActiveNamed(const std::string& name) const {
        int n = 0;
        scene->ForEachObject([&](GameObject& go) { n += go.ActiveInHierarchy() && go.Name() == name; });
        return n;
    }
    // A projectile taken from the pool, placed and launched by hand (as a weapon would).
    template <class T>
    T& Launch(const char* tag, const glm::vec3& position, float yaw) {
        GameObject* go = pool->GetPooledObject(tag);
        EXPECT_NE(go, nullptr);
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
        go->SetActive(true);
        return *go->GetComponent<T>();
    }
    // Seconds of frames until the counted shots reach n (at most limit).
    float SecondsUntilShots(int n, float limit = 10.0f) {
        float t = 0.0f;
        while (stats->shots < n && t < limit) {
            Frames(1);
            t += kFrame;
        }
        return t;
    }
    // Drops the pool entry of a tag, so that a request for it returns nothing.
    void EmptyPoolOf(const std::string& tag) {
        std::erase_if(pool->itemsToPool, [&](const ObjectPoolItem& item) {
            return item.objectToPool && item.objectToPool->Name() == tag;
        });
    }

    CombatStats* stats = nullptr;
};
