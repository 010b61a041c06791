#pragma once
// The physics system (over Bullet): owns the simulation, steps it at frame step 3 and reports
// trigger contacts after every step. Add one to the engine:
//   engine.AddSystem(std::make_unique<PhysicsWorld>());
// Colliders, rigid bodies and joints register themselves while enabled.
//
// One fixed step (FixedStep, 0.02 s by default, the engine accumulates and caps the steps):
//   1. sync: every collider takes its object's current world placement and scale; kinematic
//      bodies follow their transforms; dynamic bodies whose transform was moved by code teleport;
//   2. one Bullet step (collision detection at the synced poses, then integration);
//   3. dynamic bodies write their pose and velocities back (parents before children);
//   4. contact reports: pairs that stopped overlapping (OnTriggerExit) then pairs that started
//      (OnTriggerEnter), each list sorted by the colliders' registration order, so that a replay
//      sees the same calls in the same order.
// A collider that moved more than about half its own size since the previous step is swept
// along its path, so a fast hit box cannot jump over a trigger unreported.
//
// Queries (Raycast, OverlapSphere) sync the colliders first, so they see objects where code just
// put them. They include triggers unless told otherwise.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class Collider;
class Component;
class Joint;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, or nullptr (no engine, or none added).
    static PhysicsWorld* Current();
    // The world of a component's own engine (bodies join their engine's world, not the current one).
    static PhysicsWorld* Of(const Component& component);

    void FixedStep(float stepSeconds) override;
    void OnSceneUnloading(Scene& scene) override;
    // Makes room in the world's lists for every collider and body of the scene, active or not.
    void OnSceneLoaded(Scene& scene) override;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // The collision matrix (default: every pair interacts). Layers outside 0 … 31 are ignored.
    void SetLayersInteract(int layerA, int layerB, bool interact);
    bool LayersInteract(int layerA, int layerB) const;
    void ResetCollisionMatrix();

    // Closest collider hit by the ray within maxDistance (direction need not be unit length).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = LayerMask::kAll, bool includeTriggers = true);
    // Appends the colliders whose shape overlaps the sphere (touching counts), each once, in
    // registration order; returns how many were appended.
    int OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                      bool includeTriggers = true);
    // Brings every collider to its object's current placement now (queries do this themselves).
    void SyncTransforms();

    // Counters, for tests and benchmarks.
    size_t ColliderCount() const;
    size_t BodyCount() const;
    // Overlapping reported pairs after the last step.
    size_t ContactCount() const;

    // Registration, called by the components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    // A collider going away for good: its overlaps end now, and with tellOthers the components of the
    // colliders it overlapped receive OnTriggerExit with it at once.
    void ColliderDestroyed(Collider& collider, bool tellOthers = true);
    void Add(Rigidbody& body);
    // Disabling keeps a collider's entry and shape, and a body's entry and Bullet body, for when it is
    // enabled again (a pooled object comes back without rebuilding them); they go when it is destroyed.
    void Remove(Rigidbody& body);
    void RigidbodyDestroyed(Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
