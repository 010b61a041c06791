/*
 * Forwards each query to the current physics world, looked up anew on every call, with a fixed
 * answer when there is none.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

int Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                           std::vector<Collider*>& out) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world, out keeps whatever it already held.
    return world ? world->OverlapSphere(center, radius, layerMask, out) : 0;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world, hit is left untouched.
    return world && world->Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask) {
    // Filled by the full overload and dropped; the caller only learns whether something was hit.
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

glm::vec3 Physics::Gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}
