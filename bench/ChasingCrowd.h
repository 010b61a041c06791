#pragma once
// The scene the enemy benchmarks share: a player far ahead (at z = 10000, so that the crowd runs
// almost parallel and keeps its spacing of 2 units between boxes of 1 for the whole run, and every
// measured frame does the same work) and a group with a grid of basic enemies behind the origin.
#include <cmath>

#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "gamecore/GameConstants.h"

namespace bench {

inline GameObject& FarPlayer(Engine& engine) {
    GameObject& player = engine.CreateObject("Player");
    player.SetLayer(Layers::kPlayer);
    player.transform().SetPosition(glm::vec3(0, 0, 10000));
    player.AddComponent<BoxCollider>();
    player.AddComponent<Rigidbody>()->isKinematic = true;
    return player;
}

// A group object with count basic enemies (trigger box, body without gravity) under it.
inline EnemyGroup& ChasingCrowd(Engine& engine, int count) {
    GameObject& groupObject = engine.CreateObject("Group");
    auto* group = groupObject.AddComponent<EnemyGroup>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject& go = engine.CreateObject("Enemy", &groupObject.transform());
        go.SetActive(false);
        go.SetLayer(Layers::kEnemy);
        go.transform().SetPosition(glm::vec3(2.0f * static_cast<float>(i % side - side / 2), 0.0f,
                                             -2.0f * static_cast<float>(i / side)));
        go.AddComponent<BoxCollider>()->isTrigger = true;
        auto* body = go.AddComponent<Rigidbody>();
        body->useGravity = false;
        go.AddComponent<Opponent>()->ownRigidbody = body;
        go.SetActive(true);
    }
    return *group;
}

}  // namespace bench
