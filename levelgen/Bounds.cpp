/*
 * Finds footprint colliders by searching the object's subtree on each call, so no list is kept
 * that could go stale.
 */
#include "levelgen/Bounds.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace LevelGenerator::Scripts {

std::vector<Collider*> Bounds::Colliders() const {
    std::vector<Collider*> colliders;
    gameObject().GetComponentsInChildren(colliders);
    return colliders;
}

Collider* Bounds::FirstCollider() const {
    return gameObject().GetComponentInChildren<Collider>();
}

}  // namespace LevelGenerator::Scripts
